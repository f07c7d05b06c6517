#pragma once
// The program's windows: which are open, opening one or bringing it forward, the settings
// dialog with its caller waiting, closing a window once the current handler has returned, and
// the end rule. Start-up makes one for the program; a test makes its own.

#include <QPointer>
#include <QWidget>

#include <vector>

class QDialog;

namespace app {

class Lifecycle;
class PrizeDraw;

// Base of the gift box and the stage. A plain Esc that no control used closes it, as the
// desktop's close command does; once closed it is deleted.
class ProgramWindow : public QWidget {
  Q_OBJECT
public:
  // Off the taskbar: owned by the invisible owner, which keeps the window's button off it.
  enum class Taskbar { Button, NoButton };
  ProgramWindow(Lifecycle &lifecycle, Taskbar taskbar, Qt::WindowFlags flags);

  Lifecycle &lifecycle() const { return m_lifecycle; }
  // The prize draw the window was made on.
  PrizeDraw &prizeDraw() const;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  Lifecycle &m_lifecycle;
};

class Lifecycle : public QObject {
  Q_OBJECT
public:
  explicit Lifecycle(PrizeDraw &draw);
  ~Lifecycle() override; // the windows still open go with it

  PrizeDraw &prizeDraw() const { return m_draw; }

  // The invisible owner window: never shown; it owns every window without a taskbar button
  // and the dialog.
  QWidget *invisibleOwner() { return &m_owner; }

  // The open window of kind W, or null. A window closed and not yet deleted is not open.
  template <class W> W *window() const {
    for (const QPointer<QWidget> &w : m_windows)
      if (auto *found = qobject_cast<W *>(w.data()); found && !found->isHidden())
        return found;
    return nullptr;
  }

  // Brings the open window of kind W forward (restoring it when minimised), or makes one,
  // W(Lifecycle &), and shows it. A window whose close is still queued is closed now and made
  // anew.
  template <class W> W *open() {
    if (W *open = window<W>()) {
      if (!isClosePending(open)) {
        bringForward(open);
        return open;
      }
      open->close();
    }
    auto *w = new W(*this);
    adopt(w);
    w->show();
    w->activateWindow();
    return w;
  }

  // Dialog mode: shows `dialog`, made with the invisible owner as its parent, window-modal,
  // and returns once it is gone. Until then every open window without parent is disabled
  // (the stage), while the owned ones (the gift box) stay usable. `caller` is the window whose
  // handler waits here; closed meanwhile, it is deleted only once the wait is over.
  void runDialog(QDialog *dialog, QWidget *caller);

  // Closes `window` once the handler running now has returned, behind what is already queued.
  // A window that is not open is a fatal error: the program closes only windows it has.
  void closeLater(QWidget *window);
  bool isClosePending(const QWidget *window) const;

  bool anyWindowOpen() const;

signals:
  // A window of the program has gone, by any path; with its object name.
  void windowGone(const QString &name);
  // The last window has gone: the end rule. Start-up ends the main loop on it.
  void allWindowsGone();

private:
  void adopt(QWidget *window);
  void bringForward(QWidget *window);
  QWidget *dialogOver(const QWidget *window) const;
  void focusWindowChanged();

  // One dialog in dialog mode and the windows it disabled, with the enabled state each had.
  struct OpenDialog {
    QPointer<QDialog> dialog;
    std::vector<std::pair<QPointer<QWidget>, bool>> disabled;
  };

  PrizeDraw &m_draw;
  QWidget m_owner;
  std::vector<QPointer<QWidget>> m_windows; // in the order they were opened
  std::vector<QPointer<QWidget>> m_closePending;
  std::vector<OpenDialog *> m_dialogs; // innermost last
};

} // namespace app
