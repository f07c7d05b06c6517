#pragma once
// Reading what a window manager publishes, for tests on a real X server: properties of
// windows and of the root window, the input focus and the window under the pointer. Uses the
// program's own connection. The pointer itself is driven by xdotool, as a host's mouse.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

class QPoint;
class QWidget;

namespace support {

xcb_connection_t *x11Connection();
xcb_window_t x11Root();
xcb_window_t xid(const QWidget *w);
xcb_atom_t x11Atom(const char *name);

struct X11Property {
  bool exists = false;
  xcb_atom_t type = XCB_ATOM_NONE;
  QByteArray bytes;
  QList<quint32> values() const; // a 32-bit property: atoms, windows, cardinals
};
X11Property windowProperty(xcb_window_t window, const char *name);

// The window manager's stacking order, bottom first (_NET_CLIENT_LIST_STACKING).
QList<quint32> stacking();
xcb_window_t inputFocus();
// Where a window's top-left corner is on the screen as the server has it, in its pixels; Qt's
// own idea of it can lag behind a busy window manager.
QPoint screenPosition(xcb_window_t window);
// The top-level window that holds a given window: a managed window's frame, the notification
// area that docked an icon, or the window itself.
xcb_window_t topLevelOf(xcb_window_t window);
// Runs xdotool with these arguments; a failed run fails the test.
void xdotool(const QStringList &args);
// Moves the pointer to a point of a window, where the server has the window, until the server
// has the pointer over that window itself, again while the window moves (a notification area
// may still be laying out an icon it docked): a click that lands on the bare desktop, or beside
// an icon, would test nothing. A pointer that does not get there within 5 s fails the test.
// The point is in the window's logical pixels for a widget, in the screen's for an X window.
void movePointerOnto(const QWidget *window, const QPoint &local);
void movePointerOnto(xcb_window_t window, const QPoint &at);

// Hears X events of one type as this process's event handling meets them, while it lives:
// `heard` holds from the first one that `matches` accepts.
class X11EventWatch : public QAbstractNativeEventFilter {
public:
  X11EventWatch(std::uint8_t responseType, std::function<bool(const xcb_generic_event_t *)> matches);
  ~X11EventWatch() override;
  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;
  bool heard = false;

private:
  std::uint8_t m_responseType;
  std::function<bool(const xcb_generic_event_t *)> m_matches;
};

// The size of a window's client area in the screen's own pixels.
QSize deviceSize(xcb_window_t window);

// Waits until the window manager has handled everything the server gave it before this call
// (a host's click with what it decided on it) and this process has handled every event that
// came of that: the window manager answers a frame extents request for a window of ours, and
// the answer reaches us behind those events. False when no answer comes within 10 s.
bool syncWithWindowManager();

} // namespace support
