#include "platform/window_system.h"

#include "xcb.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform {

// Qt names its platform plugins "xcb" for X11 and "wayland" (or "wayland-egl" and the like)
// for Wayland. SWAYSOCK, which sway puts in the environment of its session, tells that it is
// sway, on Wayland and on its XWayland alike. sway's focus_on_window_activation is "urgent"
// unless its configuration says otherwise: it marks a window whose activation a program asks
// for (X11's _NET_ACTIVE_WINDOW, Wayland's xdg-activation) and leaves the focus where it is.
const WindowSystem &windowSystem() {
  static const WindowSystem decided = [] {
    Q_ASSERT_X(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), "platform::windowSystem",
               "asked before the application object exists");
    const QString name = QGuiApplication::platformName();
    WindowSystem w;
    if (name == QLatin1String("xcb"))
      w.kind = WindowSystem::Kind::X11;
    else if (name.startsWith(QLatin1String("wayland")))
      w.kind = WindowSystem::Kind::Wayland;
    w.activationOnlyMarks = w.kind != WindowSystem::Kind::Other && !qEnvironmentVariableIsEmpty("SWAYSOCK");
    return w;
  }();
  return decided;
}

bool onX11() { return windowSystem().kind == WindowSystem::Kind::X11; }

xcb_connection_t *x11Connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t internAtom(xcb_connection_t *c, const char *name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

namespace {

// Adds states to _NET_WM_STATE of a window not yet mapped; Qt merges its own states into
// what is already there when it maps the window.
void addStates(QWidget *window, std::initializer_list<const char *> names) {
  if (!onX11())
    return;
  xcb_connection_t *c = x11Connection();
  const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
  std::vector<xcb_atom_t> atoms;
  for (const char *name : names)
    atoms.push_back(internAtom(c, name));
  if (state == XCB_ATOM_NONE || std::find(atoms.begin(), atoms.end(), XCB_ATOM_NONE) != atoms.end())
    return;
  xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(c);
}

// The `count` 32-bit values of a window's property of `type`; none when it is missing or holds
// another number of them.
std::optional<std::vector<uint32_t>> property32(xcb_connection_t *c, xcb_window_t window, const char *name,
                                                xcb_atom_t type, uint32_t count) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, internAtom(c, name), type, 0, count);
  xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
  std::optional<std::vector<uint32_t>> values;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == int(4 * count)) {
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
    values.emplace(v, v + count);
  }
  free(reply);
  return values;
}

} // namespace

void keepOffTaskbar(QWidget *window) { addStates(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}); }

void showEmptyTitle(QWidget *window) {
  if (!onX11())
    return;
  xcb_connection_t *c = x11Connection();
  const xcb_atom_t name = internAtom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
  if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
    return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), name, utf8, 8, 0, "");
  xcb_flush(c);
}

QMargins frameInDevicePixels(QWidget *window) {
  const QMargins scaled = window->windowHandle() && window->windowHandle()->handle()
                              ? window->windowHandle()->handle()->frameMargins()
                              : QMargins();
  if (!onX11())
    return scaled;
  const auto v = property32(x11Connection(), static_cast<xcb_window_t>(window->winId()), "_NET_FRAME_EXTENTS",
                            XCB_ATOM_CARDINAL, 4);
  if (!v)
    return scaled;
  const std::vector<uint32_t> &e = *v; // left, right, top, bottom
  return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

// On Wayland Qt makes the window with the keyboard focus its focus window, whatever blocks it.
// On X11 Qt hands the focus of a blocked window on to the dialog before it counts, so a window
// manager that made the blocked window active shows only in _NET_ACTIVE_WINDOW.
bool isActiveWindow(QWidget *window) {
  if (window->windowHandle() && window->windowHandle() == QGuiApplication::focusWindow())
    return true;
  if (!onX11())
    return false;
  xcb_connection_t *c = x11Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const auto active = property32(c, root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
  return active && active->front() == window->winId();
}

// A click on a window that a dialog has disabled leaves the dialog on top with the focus under
// X11 window managers. Some Wayland compositors make the clicked window active all the same:
// sway raises it over the dialog, KWin keeps the dialog above without the focus; the dialog
// is brought to the front again. Where the compositor only marks a window that asks for the
// focus, the window is shown anew: a window that appears gets the top and the focus there.
void bringToFront(QWidget *window) {
  if (windowSystem().activationOnlyMarks) {
    window->hide();
    window->show();
    return;
  }
  window->raise();
  window->activateWindow();
}

// The user's QT_QPA_PLATFORM wins. Otherwise X11 wherever there is an X display, XWayland
// included: the gift box and the stage live by their places, and Wayland lets no program
// place its own windows. Native Wayland only where there is no X display; with both, Wayland
// is the second choice should the X server not answer.
//
// On Wayland the windows paint in software, but Qt's Wayland plugin finds out whether it may
// draw window frames by starting its EGL integration, which loads Mesa's drivers and LLVM
// (about 50 MB resident, and a one-time allocation that is never freed). Without that
// integration Qt draws no frames either; the stage and the gift box have none, and compositors
// that draw frames themselves (sway, KWin) still frame the settings window.
bool prepareWindowSystem() {
  if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    return true;
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (x11)
    qputenv("QT_QPA_PLATFORM", wayland ? "xcb;wayland" : "xcb");
  else if (wayland)
    qputenv("QT_QPA_PLATFORM", "wayland");
  else
    std::fputs("vostrel: no display to show its windows on: it needs an X11 display (DISPLAY) or a Wayland "
               "display (WAYLAND_DISPLAY)\n",
               stderr);
  return x11 || wayland;
}

const char *displayFailedText() {
  return "vostrel: cannot open the display: it needs a running X server (DISPLAY) or Wayland compositor "
         "(WAYLAND_DISPLAY, with Debian's qt6-wayland)\n";
}

// Qt 6.4's Wayland client reads the display in an event thread; the main thread arms each of
// its reads (wl_display_prepare_read) and wakes it. Qt stops that thread on its way out, and a
// thread stopped after it was woken but before it ran leaves its read armed and never done.
// libwayland then holds back every other reader for it: the thread that reads the frame
// callbacks' queue, once the compositor sends anything more, waits in wl_display_read_events
// for ever, and Qt waits for that thread. A round trip from the main thread cannot end before
// an armed read has been done, and with no event loop after it nothing arms another.
void settleBeforeExit() {
  if (windowSystem().kind != WindowSystem::Kind::Wayland)
    return;
  auto *display = static_cast<wl_display *>(
      QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
  if (display)
    wl_display_roundtrip(display);
}

} // namespace platform
