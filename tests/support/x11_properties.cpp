/*
 * Query helpers over the application's own XCB connection. Each one sends a request, waits for the
 * reply and frees it, and gives back an empty value (XCB_NONE, a null QPoint or QSize, a property
 * that does not exist) when no reply comes. The window-tree walks build on query_tree and
 * query_pointer, and movePointerOnto joins them with xdotool, retrying until the server confirms
 * where the pointer is. X11EventWatch listens to native events for as long as it lives;
 * syncWithWindowManager uses it to wait for the window manager's answer to a frame extents
 * request.
 */
#include "support/x11_properties.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace support {

X11EventWatch::X11EventWatch(std::uint8_t responseType, std::function<bool(const xcb_generic_event_t *)> matches)
    : m_responseType(responseType), m_matches(std::move(matches)) {
  // Installed here and removed in the destructor, so the object's lifetime bounds the listening.
  qApp->installNativeEventFilter(this);
}

X11EventWatch::~X11EventWatch() { qApp->removeNativeEventFilter(this); }

bool X11EventWatch::nativeEventFilter(const QByteArray &type, void *message, qintptr *) {
  const auto *event = static_cast<const xcb_generic_event_t *>(message);
  // The mask clears the high bit that marks events delivered by SendEvent, so both sent and
  // server-made events of the type count; once heard is true, matches is not called again.
  if (type == "xcb_generic_event_t" && (event->response_type & 0x7F) == m_responseType)
    heard = heard || m_matches(event);
  // Returning false leaves every event to Qt's normal handling.
  return false;
}

xcb_connection_t *x11Connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t x11Root() { return xcb_setup_roots_iterator(xcb_get_setup(x11Connection())).data->root; }

xcb_window_t xid(const QWidget *w) { return static_cast<xcb_window_t>(w->winId()); }

xcb_atom_t x11Atom(const char *name) {
  // only_if_exists is 0, so the server creates the atom if it does not exist yet.
  auto cookie = xcb_intern_atom(x11Connection(), 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(x11Connection(), cookie, nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

QList<quint32> X11Property::values() const {
  QList<quint32> out;
  // Reads the bytes in 4-byte groups in this machine's order; leftover bytes short of a group are
  // dropped, so 10 bytes give 2 values.
  for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
    quint32 v;
    std::memcpy(&v, bytes.constData() + i, 4);
    out << v;
  }
  return out;
}

X11Property windowProperty(xcb_window_t window, const char *name) {
  // Reads from offset 0 at most 1024 four-byte units (4096 bytes); a longer value is cut.
  auto cookie = xcb_get_property(x11Connection(), 0, window, x11Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  xcb_get_property_reply_t *reply = xcb_get_property_reply(x11Connection(), cookie, nullptr);
  X11Property p;
  // A reply type of NONE means the window has no such property.
  if (reply && reply->type != XCB_ATOM_NONE) {
    p.exists = true;
    p.type = reply->type;
    p.bytes =
        QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return p;
}

QList<quint32> stacking() { return windowProperty(x11Root(), "_NET_CLIENT_LIST_STACKING").values(); }

xcb_window_t inputFocus() {
  xcb_get_input_focus_reply_t *reply =
      xcb_get_input_focus_reply(x11Connection(), xcb_get_input_focus(x11Connection()), nullptr);
  const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_NONE};
  std::free(reply);
  return focus;
}

QPoint screenPosition(xcb_window_t window) {
  xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
      x11Connection(), xcb_translate_coordinates(x11Connection(), window, x11Root(), 0, 0), nullptr);
  // Translating the window's origin (0,0) into root coordinates gives its top-left on the screen.
  const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
  std::free(reply);
  return at;
}

namespace {

xcb_window_t parentOf(xcb_window_t window) {
  xcb_query_tree_reply_t *tree =
      xcb_query_tree_reply(x11Connection(), xcb_query_tree(x11Connection(), window), nullptr);
  // The root window's parent is XCB_NONE, which ends the walks upward.
  const xcb_window_t parent = tree ? tree->parent : xcb_window_t{XCB_NONE};
  std::free(tree);
  return parent;
}

// The innermost window under the pointer.
xcb_window_t windowUnderPointer() {
  xcb_window_t window = x11Root();
  // Descends from the root through query_pointer's child until no child holds the pointer.
  for (;;) {
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(x11Connection(), xcb_query_pointer(x11Connection(), window), nullptr);
    const xcb_window_t child = reply ? reply->child : xcb_window_t{XCB_NONE};
    std::free(reply);
    if (child == XCB_NONE)
      return window;
    window = child;
  }
}

bool pointerOver(xcb_window_t window) {
  // Walks upward from the innermost window, so a pointer over any descendant of window counts as
  // over it.
  for (xcb_window_t w = windowUnderPointer(); w != XCB_NONE; w = parentOf(w))
    if (w == window)
      return true;
  return false;
}

} // namespace

xcb_window_t topLevelOf(xcb_window_t window) {
  for (;;) {
    const xcb_window_t parent = parentOf(window);
    // The root itself, or a failed query, gives XCB_NONE.
    if (parent == XCB_NONE)
      return XCB_NONE;
    if (parent == x11Root())
      return window;
    window = parent;
  }
}

void xdotool(const QStringList &args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0); }

void movePointerOnto(const QWidget *window, const QPoint &local) {
  // Logical pixels become device pixels: at a ratio of 2, (10,5) becomes (20,10).
  movePointerOnto(xid(window), local * window->devicePixelRatio());
}

void movePointerOnto(xcb_window_t window, const QPoint &at) {
  QPoint global;
  // Where the window is is asked anew each time: a window manager may still be taking it into
  // its frame, a notification area still be placing it.
  const auto over = [&] {
    global = screenPosition(window) + at;
    // --sync makes xdotool return only once the pointer has moved; the position is then confirmed
    // through the server's own tree.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}) == 0 &&
           pointerOver(window);
  };
  if (QTest::qWaitFor(over, 5000))
    return;
  // QFAIL records the failure and returns from this function, naming both windows in hex.
  QFAIL(qPrintable(QStringLiteral("the pointer at %1,%2 is over window 0x%3, not over 0x%4")
                       .arg(global.x())
                       .arg(global.y())
                       .arg(windowUnderPointer(), 0, 16)
                       .arg(window, 0, 16)));
}

QSize deviceSize(xcb_window_t window) {
  xcb_get_geometry_reply_t *reply =
      xcb_get_geometry_reply(x11Connection(), xcb_get_geometry(x11Connection(), window), nullptr);
  const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
  std::free(reply);
  return size;
}

bool syncWithWindowManager() {
  QCoreApplication::processEvents(); // what this process has still to tell the server goes first
  xcb_connection_t *c = x11Connection();
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // A 1x1 input-only window that is never mapped; its event mask asks for PropertyNotify, which
  // arrives when the window manager sets _NET_FRAME_EXTENTS on it.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x11Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t extents = x11Atom("_NET_FRAME_EXTENTS");
  // The watch exists before the request goes out, so no answer can arrive unheard.
  X11EventWatch answer(XCB_PROPERTY_NOTIFY, [window, extents](const xcb_generic_event_t *event) {
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    return notify->window == window && notify->atom == extents;
  });
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = x11Atom("_NET_REQUEST_FRAME_EXTENTS");
  // Sent to the root with the substructure masks, the way EWMH client messages reach the window
  // manager.
  xcb_send_event(c, false, x11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&request));
  // The flush puts the request on the wire before the wait, which only processes incoming events.
  xcb_flush(c);
  const bool answered = QTest::qWaitFor([&answer] { return answer.heard; }, 10000);
  // The helper window is destroyed whether or not an answer came.
  xcb_destroy_window(c, window);
  xcb_flush(c);
  return answered;
}

} // namespace support
