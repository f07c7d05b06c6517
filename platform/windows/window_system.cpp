// Win32: the windows without a taskbar button are owned by the invisible owner window, which
// is all Windows needs to keep them off the taskbar; the notification area is always there and
// Qt puts the icon back itself when Explorer restarts (its TaskbarCreated message).

#include "platform/window_system.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <windows.h>

namespace platform {

// Qt's Windows platform is "windows"; the tests run on its offscreen one.
const WindowSystem &windowSystem() {
  static const WindowSystem decided = [] {
    Q_ASSERT_X(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), "platform::windowSystem",
               "asked before the application object exists");
    WindowSystem w;
    if (QGuiApplication::platformName() == QLatin1String("windows"))
      w.kind = WindowSystem::Kind::Windows;
    return w;
  }();
  return decided;
}

bool prepareWindowSystem() { return true; }

const char *displayFailedText() { return "vostrel: cannot start Qt's Windows platform\n"; }

void settleBeforeExit() {}

void keepOffTaskbar(QWidget *) {}

// Qt gives a window with an empty title the program's name, which the taskbar button would
// show; the window's own title is the empty one. Only a window of Qt's Windows platform has an
// HWND for its id (on the offscreen platform the id is a counter, which may name another
// program's window).
void showEmptyTitle(QWidget *window) {
  if (windowSystem().kind == WindowSystem::Kind::Windows)
    SetWindowTextW(reinterpret_cast<HWND>(window->winId()), L"");
}

QMargins frameInDevicePixels(QWidget *window) {
  return window->windowHandle() && window->windowHandle()->handle() ? window->windowHandle()->handle()->frameMargins()
                                                                    : QMargins();
}

// The faces are Windows' own. "华文行楷" comes with Office, not with every Windows, and
// "楷体_GB2312" only with the oldest: where one is missing, Kai ("楷体") stands in, and Song
// ("宋体"), which every Windows has, where Kai is missing too.
void installFontSubstitutions() {
  const QStringList kai{QString::fromUtf8("楷体"), QStringLiteral("KaiTi"), QString::fromUtf8("宋体"),
                        QStringLiteral("SimSun")};
  QFont::insertSubstitutions(QString::fromUtf8("华文行楷"), kai);
  QFont::insertSubstitutions(QString::fromUtf8("楷体_GB2312"), kai);
}

// Windows never activates a disabled window: a click on it activates its enabled owned window.
bool isActiveWindow(QWidget *window) {
  return window->windowHandle() && window->windowHandle() == QGuiApplication::focusWindow();
}

void bringToFront(QWidget *window) {
  window->raise();
  window->activateWindow();
}

bool notificationAreaAvailable() { return true; }

void whenNotificationAreaAppears(QObject *, std::function<void()>) {}

namespace {

// Qt reports the icon's left release as Trigger (and leaves out the release that ends a
// double-click), the double-click as DoubleClick, and the right release or the context-menu
// key as Context.
class WindowsTrayMouse final : public QObject, public TrayMouse {
public:
  WindowsTrayMouse(QSystemTrayIcon *icon, std::function<void(TrayEvent)> report) : m_icon(icon) {
    connect(icon, &QSystemTrayIcon::activated, this, [report](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger)
        report(TrayEvent::LeftRelease);
      else if (reason == QSystemTrayIcon::DoubleClick)
        report(TrayEvent::LeftDoubleClick);
      else if (reason == QSystemTrayIcon::Context)
        report(TrayEvent::RightRelease);
    });
  }
  // The program shows its own menu at the right release.
  void setMenu(QMenu *) override {}
  bool shown() const override { return m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

private:
  QSystemTrayIcon *m_icon;
};

} // namespace

std::unique_ptr<TrayMouse> watchTrayMouse(QSystemTrayIcon *icon, std::function<void(TrayEvent)> report) {
  return std::make_unique<WindowsTrayMouse>(icon, std::move(report));
}

} // namespace platform
