#pragma once
// What the windows need of the window system beyond Qt: which one it is and its quirks,
// taskbar buttons and titles, the frame's size, the focus, the choice of window system and
// what to say when there is none, the screens' scale and the notification area's mouse
// actions. One implementation per system (linux/ for X11, Wayland and Qt's offscreen
// platform; windows/), picked in platform/CMakeLists.txt, and the screens' scale shared by
// both; nothing else in the program talks to X11, Wayland, D-Bus or Win32, or to Qt's private
// API.

#include <QMargins>

#include <functional>
#include <memory>

class QMenu;
class QObject;
class QScreen;
class QSize;
class QSystemTrayIcon;
class QWidget;

namespace platform {

// Which window system the windows are on, and which of its quirks the program works around.
struct WindowSystem {
  enum class Kind {
    X11,     // XWayland included
    Wayland, // native
    Windows,
    Other, // Qt's offscreen platform, or one the program does not know
  };
  Kind kind = Kind::Other;
  // The compositor answers a program's request to activate one of its windows with no more
  // than a mark on it (sway, as it comes, on its Wayland and its XWayland alike).
  bool activationOnlyMarks = false;
};

// Decided once, from Qt's platform and the session, the first time it is asked: ask only once
// the application object exists.
const WindowSystem &windowSystem();

// Before the application object exists: picks the window system to show the windows on, and
// sets what must precede it. False, once a line on the standard error has said what is missing,
// when there is no display at all.
bool prepareWindowSystem();

// The line for the standard error when the application object cannot connect to the display
// prepareWindowSystem() picked.
const char *displayFailedText();

// At the normal end, after the main loop, right before the application object is destroyed:
// lets the connection to the window system come to rest, so that Qt's teardown of it cannot
// hang. Nothing may run Qt's event loop after it.
void settleBeforeExit();

// Maps the Windows face names the windows use ("宋体", "楷体_GB2312", "楷体", "华文行楷") to the
// nearest fonts this system has, where it lacks them.
void installFontSubstitutions();

// Keeps a top-level window off the taskbar, on a window that exists natively but was never
// shown. Being owned by the invisible owner is what keeps it off where the window system
// honours ownership (Windows); elsewhere this says so explicitly.
void keepOffTaskbar(QWidget *window);

// The taskbar shows the window's own title, the empty one, not the program's name. Call it
// once the native window exists.
void showEmptyTitle(QWidget *window);

// The frame the window manager draws around a top-level window, in the screen's own pixels.
QMargins frameInDevicePixels(QWidget *window);

// Whether the window system has made `window` its active window: it has the keyboard focus,
// or the X11 window manager names it active though the window takes no focus itself.
bool isActiveWindow(QWidget *window);

// Puts a shown `window` on top with the keyboard focus, by the means the window system honours.
void bringToFront(QWidget *window);

// Whether an icon made now would be shown in a notification area, now or as soon as the area
// the icon speaks to appears.
bool notificationAreaAvailable();

// Calls `then` once, when a notification area that can show an icon appears. Nothing is
// called once `context` is gone.
void whenNotificationAreaAppears(QObject *context, std::function<void()> then);

// The program's scale on each screen, which Qt lets no program change in public once the
// application object exists, and before that the screens are not known. Qt's private
// per-screen factor does it (screen_factor.cpp).

// How many of `screen`'s own pixels a unit of the windows takes: the desktop's scale, or the
// one setScreenFactor() gave it.
qreal screenFactor(const QScreen *screen);

// Makes the scale on `screen` `factor` (1 or more), for every window on it from now on.
void setScreenFactor(QScreen *screen, qreal factor);

// The size of `screen` in its own pixels.
QSize screenSizeInDevicePixels(const QScreen *screen);

// The tray event types 1 to 3, by the mouse action on the icon.
enum class TrayEvent {
  LeftRelease = 1,
  LeftDoubleClick = 2,
  RightRelease = 3, // or the context-menu key
};

// The notification area's mouse actions on one icon, reported as tray events through
// `report`, directly from the area's own event; the caller queues them.
class TrayMouse {
public:
  virtual ~TrayMouse() = default;
  // The menu an area that draws its own menu shows (a StatusNotifier host).
  virtual void setMenu(QMenu *menu) = 0;
  // The icon is in a notification area now.
  virtual bool shown() const = 0;
};
std::unique_ptr<TrayMouse> watchTrayMouse(QSystemTrayIcon *icon, std::function<void(TrayEvent)> report);

} // namespace platform
