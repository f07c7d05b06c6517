// The notification area under X11 and Wayland. Two kinds answer an icon. An XEmbed one
// (_NET_SYSTEM_TRAY) docks a window of ours and leaves the mouse to us: its mouse events are
// the icon's mouse actions. A StatusNotifier host (over D-Bus) draws the icon itself and has no
// double-click: its activation, the host's click, is that protocol's "open", reported as a left
// double-click; its right-click shows the menu the icon exports.

#include "platform/window_system.h"

#include "status_notifier.h"
#include "xcb.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// The notification areas of either kind speak to X11 and Wayland programs alike.
bool onX11OrWayland() {
  const WindowSystem::Kind kind = windowSystem().kind;
  return kind == WindowSystem::Kind::X11 || kind == WindowSystem::Kind::Wayland;
}

// Qt's own class for the docked icon window, in Qt 5 and Qt 6 alike. Qt makes it anew
// whenever the notification area appears or restarts.
bool isEmbeddedTrayWindow(const QObject *object) {
  return object && object->isWidgetType() && object->inherits("QSystemTrayIconSys");
}

// The tray event of a mouse event on the docked icon window, if it is one. A release counts
// only over the icon, as a click would.
std::optional<TrayEvent> embeddedTrayEvent(const QWidget *window, const QMouseEvent *mouse) {
  if (mouse->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
    return TrayEvent::LeftDoubleClick;
  if (mouse->type() != QEvent::MouseButtonRelease || !window->rect().contains(mouse->position().toPoint()))
    return std::nullopt;
  if (mouse->button() == Qt::LeftButton)
    return TrayEvent::LeftRelease;
  if (mouse->button() == Qt::RightButton)
    return TrayEvent::RightRelease;
  return std::nullopt;
}

class X11TrayMouse final : public QObject, public TrayMouse {
public:
  X11TrayMouse(QSystemTrayIcon *icon, std::function<void(TrayEvent)> report)
      : m_icon(icon), m_report(std::move(report)), m_statusNotifier(trayIconsUseStatusNotifier()) {
    // Asked just before Qt asks the same, when the icon is made: both then agree on the
    // protocol.
    if (!m_statusNotifier) {
      // The docked window's own mouse events, seen before Qt's handling, which reports presses.
      qApp->installEventFilter(this);
      return;
    }
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger)
        m_report(TrayEvent::LeftDoubleClick);
    });
  }

  void setMenu(QMenu *menu) override {
    if (m_statusNotifier)
      m_icon->setContextMenu(menu);
  }

  bool shown() const override {
    return m_icon->isVisible() && (m_statusNotifier || QSystemTrayIcon::isSystemTrayAvailable());
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) && isEmbeddedTrayWindow(watched))
      if (const auto trayEvent = embeddedTrayEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event)))
        m_report(*trayEvent);
    return false; // Qt's own handling goes on
  }

private:
  QSystemTrayIcon *m_icon;
  std::function<void(TrayEvent)> m_report;
  bool m_statusNotifier;
};

// The selection an XEmbed notification area of the default screen owns: the screen is the
// number after the point in DISPLAY (":0.1"), 0 without one, as Qt takes it.
xcb_atom_t embeddedTraySelection(xcb_connection_t *c) {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype colon = display.lastIndexOf(':');
  const qsizetype point = display.indexOf('.', colon < 0 ? 0 : colon);
  const int screen = point < 0 ? 0 : display.mid(point + 1).toInt();
  return internAtom(c, QByteArray("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)).constData());
}

bool embeddedTrayPresent() {
  if (!onX11())
    return false;
  xcb_connection_t *c = x11Connection();
  xcb_get_selection_owner_reply_t *reply =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, embeddedTraySelection(c)), nullptr);
  const bool present = reply && reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return present;
}

// Waits for the first notification area of either kind: an XEmbed one announces itself to
// every client with a MANAGER message on the root window, a StatusNotifier host registers on
// the session bus. Calls its function once and then goes, with what it listened to.
class AreaWaiter : public QObject, public QAbstractNativeEventFilter {
public:
  AreaWaiter(QObject *context, std::function<void()> then) : QObject(context), m_then(std::move(then)) {
    whenStatusNotifierHostRegisters(this, [this] { arrived(); });
    if (onX11()) {
      xcb_connection_t *c = x11Connection();
      m_manager = internAtom(c, "MANAGER");
      m_selection = embeddedTraySelection(c);
      qApp->installNativeEventFilter(this);
    }
  }
  ~AreaWaiter() override { qApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
      const auto *client = static_cast<const xcb_client_message_event_t *>(message);
      if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection)
        QMetaObject::invokeMethod(
            this, [this] { arrived(); }, Qt::QueuedConnection);
    }
    return false; // Qt docks its icons on the same message
  }

private:
  void arrived() {
    if (m_done)
      return;
    m_done = true;
    deleteLater();
    m_then();
  }

  std::function<void()> m_then;
  xcb_atom_t m_manager = XCB_ATOM_NONE;
  xcb_atom_t m_selection = XCB_ATOM_NONE;
  bool m_done = false;
};

} // namespace

// Where an area of either kind is there now. Qt settles the protocol its icons speak when the
// first icon is made and keeps it for the rest of the run, so with none there yet the icon
// waits: made now, it would speak XEmbed and never show at a StatusNotifier panel that comes
// later. On Wayland only a StatusNotifier host shows icons.
bool notificationAreaAvailable() {
  if (!onX11OrWayland())
    return false;
  return statusNotifierHostRegistered() || embeddedTrayPresent();
}

void whenNotificationAreaAppears(QObject *context, std::function<void()> then) {
  if (onX11OrWayland())
    new AreaWaiter(context, std::move(then));
}

std::unique_ptr<TrayMouse> watchTrayMouse(QSystemTrayIcon *icon, std::function<void(TrayEvent)> report) {
  return std::make_unique<X11TrayMouse>(icon, std::move(report));
}

} // namespace platform
