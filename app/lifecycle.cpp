#include "app/lifecycle.h"

#include "app/fatal_error.h"
#include "platform/window_system.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// A window disabled by a dialog takes no focus: Qt itself activates a window clicked under
// X11, which would take the focus from the dialog even though the window manager hands it on.
void takeFocus(QWidget *window, bool takes) {
  if (QWindow *native = window->windowHandle())
    native->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
}

// A dialog stays above the window it disables under any window manager only if the window
// system knows it belongs to that window: transient for it (the invisible owner stays its
// owner for the program's own rules) and modal to it. Then a click on the disabled window
// neither raises it over the dialog nor keeps the focus: Qt hands the focus on to the dialog.
// Qt's window modality follows the transient parent, so it blocks only that window, which is
// disabled anyway; the gift box, owned by the invisible owner, stays usable.
void keepAbove(QDialog *dialog, QWidget *disabled) {
  dialog->winId();
  disabled->winId();
  dialog->windowHandle()->setTransientParent(disabled->windowHandle());
}

} // namespace

ProgramWindow::ProgramWindow(Lifecycle &lifecycle, Taskbar taskbar, Qt::WindowFlags flags)
    : QWidget(taskbar == Taskbar::NoButton ? lifecycle.invisibleOwner() : nullptr, flags | Qt::Window),
      m_lifecycle(lifecycle) {
  setAttribute(Qt::WA_DeleteOnClose);
}

PrizeDraw &ProgramWindow::prizeDraw() const { return m_lifecycle.prizeDraw(); }

void ProgramWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

Lifecycle::Lifecycle(PrizeDraw &draw) : m_draw(draw), m_owner(nullptr, Qt::Window) {
  m_owner.setObjectName(QStringLiteral("invisibleOwner"));
  m_owner.setAttribute(Qt::WA_DontShowOnScreen);
  m_owner.winId(); // a native window, never mapped, for the owned windows to point at
}

Lifecycle::~Lifecycle() {
  // The windows still open go with it, unannounced: the program is ending or the test is over.
  const std::vector<QPointer<QWidget>> windows = std::exchange(m_windows, {});
  for (const QPointer<QWidget> &w : windows)
    if (w) {
      disconnect(w, nullptr, this, nullptr);
      delete w.data();
    }
}

bool Lifecycle::anyWindowOpen() const {
  return std::any_of(m_windows.begin(), m_windows.end(), [](const QPointer<QWidget> &w) { return !w.isNull(); });
}

// Known from now on until it is deleted; its going is announced, and the last one's going
// ends the program.
void Lifecycle::adopt(QWidget *window) {
  m_windows.emplace_back(window);
  if (window->parentWidget() == &m_owner) {
    window->winId();
    platform::keepOffTaskbar(window);
  }
  // A widget announces its going before its pointers are cleared, so it is looked for by address.
  connect(window, &QObject::destroyed, this, [this, name = window->objectName()](QObject *gone) {
    const auto goneOrNull = [gone](const QPointer<QWidget> &w) { return w.isNull() || w.data() == gone; };
    std::erase_if(m_windows, goneOrNull);
    std::erase_if(m_closePending, goneOrNull);
    emit windowGone(name);
    if (!anyWindowOpen())
      emit allWindowsGone();
  });
}

void Lifecycle::bringForward(QWidget *window) {
  if (window->isMinimized()) {
    window->showNormal();
    return;
  }
  window->raise();
  // A window that a dialog has disabled hands its activation on to that dialog, as a click on
  // it does.
  if (QWidget *dialog = dialogOver(window))
    platform::bringToFront(dialog);
  else
    window->activateWindow();
}

// The open dialog that disabled `window`, if any.
QWidget *Lifecycle::dialogOver(const QWidget *window) const {
  for (const OpenDialog *d : m_dialogs)
    for (const auto &[disabled, wasEnabled] : d->disabled)
      if (disabled == window && d->dialog && d->dialog->isVisible())
        return d->dialog;
  return nullptr;
}

// A click on a window that a dialog has disabled leaves the dialog on top with the focus under
// X11 window managers and on Windows; some Wayland compositors make the clicked window active
// all the same. Whenever the window system has made a disabled window active, its dialog
// comes back.
void Lifecycle::focusWindowChanged() {
  for (const QPointer<QWidget> &w : m_windows)
    if (QWidget *dialog = w ? dialogOver(w) : nullptr; dialog && platform::isActiveWindow(w)) {
      platform::bringToFront(dialog);
      return;
    }
}

void Lifecycle::runDialog(QDialog *dialog, QWidget *caller) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  OpenDialog open{dialog, {}};
  for (const QPointer<QWidget> &w : m_windows)
    if (w && !w->isHidden() && !w->parentWidget())
      open.disabled.emplace_back(w, w->isEnabled());
  adopt(dialog);
  // The window system learns whose dialog it is before the dialog shows.
  if (!open.disabled.empty())
    keepAbove(dialog, open.disabled.front().first);
  dialog->show();
  dialog->activateWindow();
  for (const auto &[w, wasEnabled] : open.disabled) {
    w->setEnabled(false);
    takeFocus(w, false);
  }
  if (!open.disabled.empty())
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Lifecycle::focusWindowChanged, Qt::UniqueConnection);

  // The caller's handler is on the stack below the dialog's loop: closed meanwhile (关闭程序
  // from the gift box), the caller must outlive the wait, or the handler would return into a
  // deleted window. Qt would delete it inside the dialog's loop, so its deletion waits here.
  QPointer<QWidget> waiting(caller);
  const bool deletesOnClose = caller && caller->testAttribute(Qt::WA_DeleteOnClose);
  if (caller)
    caller->setAttribute(Qt::WA_DeleteOnClose, false);
  m_dialogs.push_back(&open);
  // Waits for the dialog to finish (a close of any kind; it then deletes itself). Not
  // QDialog::exec(): under sway, on Wayland and on XWayland alike, a dialog waited for in
  // exec()'s loop is never exposed, while in a plain loop it is (test_compositors).
  QEventLoop loop;
  connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit); // deleted without finishing
  loop.exec();
  m_dialogs.pop_back();

  for (const auto &[w, wasEnabled] : open.disabled)
    if (w) {
      w->setEnabled(wasEnabled);
      takeFocus(w, true);
    }
  if (waiting && deletesOnClose) {
    if (waiting->isHidden())
      waiting->deleteLater();
    else
      waiting->setAttribute(Qt::WA_DeleteOnClose);
  }
}

void Lifecycle::closeLater(QWidget *window) {
  if (!window)
    fatalError(fatalMessage::kWindowNotLoaded);
  m_closePending.emplace_back(window);
  // Carried out only if the window is still open and its close still pending: a window closed
  // meanwhile, or closed and made anew, stays as it is.
  QMetaObject::invokeMethod(
      this,
      [this, window = QPointer<QWidget>(window)] {
        if (isClosePending(window))
          window->close();
      },
      Qt::QueuedConnection);
}

bool Lifecycle::isClosePending(const QWidget *window) const {
  return window && !window->isHidden() &&
         std::find(m_closePending.begin(), m_closePending.end(), window) != m_closePending.end();
}

} // namespace app
