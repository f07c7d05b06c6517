#include "app/lifecycle.h"

#include "app/fatal_error.h"
#include "platform/window_system.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace app {

namespace {

// A window disabled by a dialog takes no focus: Qt itself activates a window clicked under
// X11, which would take the focus from the dialog even though the window manager hands it on.
void takeFocus(ProgramWindow *window, bool takes) {
  if (QWindow *native = window->windowHandle())
    native->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
}

} // namespace

ProgramWindow::ProgramWindow(QWidget *owner, PrizeDraw &draw, Qt::WindowFlags flags)
    : QWidget(owner, flags | Qt::Window), m_draw(draw) {}

void ProgramWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_slot) {
    lifecycle().closeRequest(*m_slot);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ProgramWindow::closeEvent(QCloseEvent *event) {
  event->ignore();
  if (m_slot && m_slot->window() == this)
    lifecycle().closeRequest(*m_slot);
}

WindowSlot::WindowSlot(const char *role, bool ownedByInvisibleOwner, Factory make)
    : m_role(role), m_owned(ownedByInvisibleOwner), m_make(std::move(make)) {}

Lifecycle &Lifecycle::instance() {
  static Lifecycle *the = new Lifecycle; // lives to the end of the process, like the owner
  return *the;
}

QWidget *Lifecycle::invisibleOwner() {
  if (!m_owner) {
    m_owner = new QWidget(nullptr, Qt::Window);
    m_owner->setObjectName(QStringLiteral("invisibleOwner"));
    m_owner->setAttribute(Qt::WA_DontShowOnScreen);
    m_owner->winId(); // a native window, never mapped, for the owned windows to point at
  }
  return m_owner;
}

bool Lifecycle::anyWindowLoaded() const {
  for (const WindowSlot *s : m_slots)
    if (s->m_window)
      return true;
  return false;
}

bool Lifecycle::load(WindowSlot &w, bool dialogMode) {
  if (w.m_window && !w.m_marked) {
    if (w.m_window->isMinimized()) {
      w.m_window->showNormal();
    } else {
      w.m_window->raise();
      activate(w);
    }
    return true;
  }
  if (w.m_window && w.m_marked)
    carryOutDestruction(w);

  // Every slot ever loaded is known from then on, in the order of its first load.
  if (std::find(m_slots.begin(), m_slots.end(), &w) == m_slots.end())
    m_slots.push_back(&w);
  const bool owned = w.m_owned || dialogMode;
  ProgramWindow *window = m_draw ? w.m_make(owned ? invisibleOwner() : nullptr, *m_draw) : nullptr;
  if (!window)
    return false;
  window->m_slot = &w;
  w.m_window = window;
  w.m_marked = false;
  if (owned) {
    window->winId();
    platform::keepOffTaskbar(window);
  }

  window->created();
  if (w.m_window != window)
    return true; // the created event destroyed it again
  // Dialog mode disables every other loaded window with neither parent nor owner. They are
  // known before the dialog shows, so the window system learns whose dialog it is in time.
  const std::vector<WindowSlot *> toDisable = dialogMode ? windowsToDisable(w) : std::vector<WindowSlot *>{};
  if (!toDisable.empty())
    keepAbove(window, toDisable.front()->m_window);
  window->show();
  window->activateWindow();
  if (!dialogMode)
    return true;

  // Disable them, then wait here until this window is gone (or the quit request is next,
  // which stays queued).
  if (!toDisable.empty())
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Lifecycle::focusWindowChanged, Qt::UniqueConnection);
  for (WindowSlot *other : toDisable) {
    ProgramWindow *ow = other->m_window;
    w.m_disabledForMe.push_back({other, ow, ow->isEnabled()});
    ow->setEnabled(false);
    takeFocus(ow, false);
  }
  QEventLoop loop;
  w.m_dialogLoop = &loop;
  ++m_nestedDepth;
  if (w.m_window == window)
    loop.exec();
  --m_nestedDepth;
  if (w.m_dialogLoop == &loop)
    w.m_dialogLoop = nullptr;
  restoreDisabled(w);
  if (m_nestedDepth == 0) {
    // Windows destroyed while a dialog loop ran were only parked: a handler below us on the
    // stack may belong to one of them. Now that every nested loop has returned, they go once
    // the handler that started the outermost loop has returned too.
    for (const QPointer<ProgramWindow> &p : m_parked)
      if (p)
        p->deleteLater();
    m_parked.clear();
  }
  return true;
}

// A window that a dialog has disabled hands its activation on to that dialog, as a click on
// it does.
void Lifecycle::activate(WindowSlot &w) {
  if (ProgramWindow *dialog = dialogOver(w)) {
    platform::bringToFront(dialog);
    return;
  }
  w.m_window->activateWindow();
}

// The open dialog that disabled the window `w` holds now, if any.
ProgramWindow *Lifecycle::dialogOver(const WindowSlot &w) const {
  for (WindowSlot *dialog : m_slots)
    for (const WindowSlot::Disabled &d : dialog->m_disabledForMe)
      if (d.slot == &w && d.window && d.window == w.m_window && dialog->m_window)
        return dialog->m_window;
  return nullptr;
}

// A click on a window that a dialog has disabled leaves the dialog on top with the focus under
// X11 window managers and on Windows; some Wayland compositors make the clicked window active
// all the same. Whenever the window system has made a disabled window active, its dialog
// comes back.
void Lifecycle::focusWindowChanged() {
  for (WindowSlot *w : m_slots) {
    ProgramWindow *dialog = dialogOver(*w);
    if (dialog && dialog->isVisible() && platform::isActiveWindow(w->m_window)) {
      platform::bringToFront(dialog);
      return;
    }
  }
}

std::vector<WindowSlot *> Lifecycle::windowsToDisable(const WindowSlot &dialog) const {
  std::vector<WindowSlot *> found;
  for (WindowSlot *other : m_slots)
    if (other != &dialog && other->m_window && !other->m_window->parentWidget())
      found.push_back(other);
  return found;
}

// A dialog stays above the window it disables under any window manager only if the window
// system knows it belongs to that window: transient for it (the invisible owner stays its
// owner for the program's own rules) and modal to it. Then a click on the disabled window
// neither raises it over the dialog nor keeps the focus: Qt hands the focus on to the dialog.
// Qt's modality blocks only that window, which is disabled anyway; the gift window, owned by
// the invisible owner, stays usable.
void Lifecycle::keepAbove(ProgramWindow *dialog, ProgramWindow *disabled) {
  dialog->setWindowModality(Qt::WindowModal);
  dialog->winId();
  disabled->winId();
  dialog->windowHandle()->setTransientParent(disabled->windowHandle());
}

void Lifecycle::destroy(WindowSlot &w) {
  if (!w.m_window)
    fatalError(fatalMessage::kWindowNotLoaded);
  w.m_marked = true;
  // Queued behind what is already in the queue; carried out only if the window it was asked
  // for is still the slot's and still marked.
  QMetaObject::invokeMethod(
      this,
      [this, &w, window = QPointer<ProgramWindow>(w.m_window)] {
        if (w.m_marked && window && w.m_window == window)
          carryOutDestruction(w);
      },
      Qt::QueuedConnection);
}

void Lifecycle::closeRequest(WindowSlot &w) {
  if (!w.m_window)
    return;
  // A close request always succeeds: no window of this program has anything to confirm
  // first. The windows it disabled are enabled again, and it goes at once.
  restoreDisabled(w);
  carryOutDestruction(w);
}

void Lifecycle::postQuitRequest(int exitCode) {
  QMetaObject::invokeMethod(
      this, [this, exitCode] { quitRequested(exitCode); }, Qt::QueuedConnection);
}

void Lifecycle::quitRequested(int exitCode) {
  if (m_nestedDepth > 0) {
    // A nested loop never takes the quit request: it leaves, and the request waits for the
    // loop below it.
    for (WindowSlot *s : m_slots)
      if (s->m_dialogLoop) {
        s->m_dialogLoop->exit();
        s->m_dialogLoop = nullptr;
      }
    postQuitRequest(exitCode);
    return;
  }
  if (m_quitEndsLoop)
    QCoreApplication::exit(exitCode);
}

void Lifecycle::restoreDisabled(WindowSlot &w) {
  for (const WindowSlot::Disabled &d : w.m_disabledForMe)
    if (d.window && d.slot->m_window == d.window) {
      d.window->setEnabled(d.wasEnabled);
      takeFocus(d.window, true);
    }
  w.m_disabledForMe.clear();
}

void Lifecycle::carryOutDestruction(WindowSlot &w) {
  ProgramWindow *window = w.m_window;
  w.m_marked = false;
  restoreDisabled(w);
  w.m_window = nullptr;
  window->aboutToBeDestroyed();
  // Its controls go with it: no timer of a destroyed window may fire again.
  for (QTimer *t : window->findChildren<QTimer *>())
    t->stop();
  window->hide();
  if (w.m_dialogLoop) {
    w.m_dialogLoop->exit();
    w.m_dialogLoop = nullptr;
  }
  reap(window);
  emit windowDestroyed(w.m_role);
  applyEndRule();
}

void Lifecycle::reap(ProgramWindow *window) {
  window->m_slot = nullptr;
  if (m_nestedDepth > 0)
    m_parked.emplace_back(window);
  else
    window->deleteLater();
}

void Lifecycle::applyEndRule() {
  if (m_loopRunning && !anyWindowLoaded()) {
    ++m_quitRequests;
    postQuitRequest(0);
  }
}

void Lifecycle::resetForTest() {
  m_loopRunning = false;
  m_quitRequests = 0;
  m_quitEndsLoop = false;
}

} // namespace app
