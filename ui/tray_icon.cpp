#include "ui/tray_icon.h"

#include "ui/display_text.h"
#include "ui/icon_image.h"
#include "ui/platform_dbus.h"
#include "ui/platform_x11.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <utility>

namespace ui {

namespace {

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Where the icon can be shown now: on X11 always, since Qt docks it into an XEmbed
// notification area as soon as one appears, even long after start-up (a panel started after
// the program, or restarted); on Wayland once a StatusNotifier host is there.
bool notificationAreaPossible() {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    return true;
  return onWayland() && statusNotifierHostRegistered();
}

// The tray event of a mouse event on the docked icon window, or 0 for none. A release counts
// only over the icon, as a click would.
int embeddedTrayEvent(const QWidget *window, const QMouseEvent *mouse) {
  if (mouse->type() == QEvent::MouseButtonDblClick)
    return mouse->button() == Qt::LeftButton ? TrayLeftDoubleClick : 0;
  if (mouse->type() != QEvent::MouseButtonRelease || !window->rect().contains(mouse->position().toPoint()))
    return 0;
  if (mouse->button() == Qt::LeftButton)
    return TrayLeftRelease;
  return mouse->button() == Qt::RightButton ? TrayRightRelease : 0;
}

} // namespace

TrayIcon::TrayIcon(QObject *parent, std::function<void(int)> trayEvent)
    : QObject(parent), m_trayEvent(std::move(trayEvent)) {}

TrayIcon::~TrayIcon() { remove(); }

std::string TrayIcon::cutTip(const std::string &gbkTip) { return std::string(draw::gbkPrefix(gbkTip, 62)); }

void TrayIcon::setMenu(QMenu *menu) {
  m_menu = menu;
  if (m_icon && m_statusNotifier)
    m_icon->setContextMenu(menu);
}

void TrayIcon::set(const QByteArray &icoBytes, const std::string &gbkTip, const QImage &large) {
  const QImage image = trayImage(icoBytes);
  if (image.isNull()) {
    remove();
    return;
  }
  if (!m_icon) {
    if (!notificationAreaPossible()) {
      waitForHost(icoBytes, gbkTip, large);
      return; // nothing to report: the icon comes with the host, if one ever does
    }
    create();
  }
  QIcon icon(QPixmap::fromImage(image));
  if (!large.isNull())
    icon.addPixmap(QPixmap::fromImage(large));
  m_icon->setIcon(icon);
  m_icon->setToolTip(displayText(cutTip(gbkTip)));
  m_icon->show();
}

// On Wayland only a StatusNotifier host shows icons. A panel that starts after the program
// (autostart at login) gets the icon as soon as its host registers: the icon is made only
// then, since Qt settles the protocol when the first icon is made.
void TrayIcon::waitForHost(const QByteArray &icoBytes, const std::string &gbkTip, const QImage &large) {
  if (!onWayland())
    return;
  m_pending = Pending{icoBytes, gbkTip, large};
  if (m_waiting)
    return;
  m_waiting = true;
  whenStatusNotifierHostRegisters(this, [this] {
    m_waiting = false;
    if (const std::optional<Pending> p = std::exchange(m_pending, std::nullopt))
      set(p->icoBytes, p->gbkTip, p->large);
  });
}

void TrayIcon::create() {
  // Asked just before Qt asks the same, when the icon is made: both then agree on the protocol.
  m_statusNotifier = trayIconsUseStatusNotifier();
  m_icon = new QSystemTrayIcon(this);
  if (!m_statusNotifier) {
    // The docked window's own mouse events, seen before Qt's handling, which reports presses.
    qApp->installEventFilter(this);
    return;
  }
  // The host's Activate is its "open". Its right-click shows the exported menu by itself.
  connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger)
      post(TrayLeftDoubleClick);
  });
  if (m_menu)
    m_icon->setContextMenu(m_menu);
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) && isEmbeddedTrayWindow(watched)) {
    if (const int trayEvent = embeddedTrayEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event)))
      post(trayEvent);
  }
  return false; // Qt's own handling goes on
}

void TrayIcon::post(int type) {
  // After the notification area's event has been handled: a menu opened by the handler runs
  // its own loop, which must not sit inside Qt's mouse delivery or a D-Bus call.
  QMetaObject::invokeMethod(
      this,
      [this, type] {
        if (m_trayEvent)
          m_trayEvent(type);
      },
      Qt::QueuedConnection);
}

void TrayIcon::remove() {
  m_pending.reset();
  if (!m_icon)
    return;
  qApp->removeEventFilter(this);
  m_icon->hide();
  delete m_icon;
  m_icon = nullptr;
}

bool TrayIcon::shown() const {
  if (!m_icon || !m_icon->isVisible())
    return false;
  return m_statusNotifier || QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace ui
