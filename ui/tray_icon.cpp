#include "ui/tray_icon.h"

#include "ui/display_text.h"
#include "ui/icon_image.h"
#include "ui/platform_dbus.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace ui {

TrayIcon::TrayIcon(QObject *parent, std::function<void(int)> trayEvent)
    : QObject(parent), m_trayEvent(std::move(trayEvent)) {}

TrayIcon::~TrayIcon() { remove(); }

std::string TrayIcon::cutTip(const std::string &gbkTip) { return std::string(draw::gbkPrefix(gbkTip, 62)); }

void TrayIcon::setMenu(QMenu *menu) {
  m_menu = menu;
  if (m_icon && m_statusNotifier)
    m_icon->setContextMenu(menu);
}

void TrayIcon::set(const QByteArray &icoBytes, const std::string &gbkTip) {
  const QImage image = trayImage(icoBytes);
  if (image.isNull()) {
    remove();
    return;
  }
  if (!m_icon) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
      return; // no notification area: no icon and nothing to report
    create();
  }
  m_icon->setIcon(QIcon(QPixmap::fromImage(image)));
  m_icon->setToolTip(displayText(cutTip(gbkTip)));
  m_icon->show();
}

void TrayIcon::create() {
  // Asked just after Qt has asked the same: both then agree on the protocol.
  m_statusNotifier = statusNotifierHostRegistered();
  m_icon = new QSystemTrayIcon(this);
  connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (m_statusNotifier) {
      // The host's Activate is its "open". Its right-click shows the exported menu by itself.
      if (reason == QSystemTrayIcon::Trigger)
        post(TrayLeftDoubleClick);
      return;
    }
    int type = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
      type = TrayLeftRelease;
      break;
    case QSystemTrayIcon::DoubleClick:
      type = TrayLeftDoubleClick;
      break;
    case QSystemTrayIcon::Context:
      type = TrayRightRelease;
      break;
    default:
      return; // presses, moves and the middle button are no tray events
    }
    if (m_trayEvent)
      m_trayEvent(type);
  });
  if (m_statusNotifier && m_menu)
    m_icon->setContextMenu(m_menu);
}

void TrayIcon::post(int type) {
  // After the host's call has been answered: a menu opened by the handler runs its own loop,
  // which must not hold up the D-Bus reply.
  QMetaObject::invokeMethod(
      this,
      [this, type] {
        if (m_trayEvent)
          m_trayEvent(type);
      },
      Qt::QueuedConnection);
}

void TrayIcon::remove() {
  if (!m_icon)
    return;
  m_icon->hide();
  delete m_icon;
  m_icon = nullptr;
}

bool TrayIcon::shown() const { return m_icon && m_icon->isVisible(); }

} // namespace ui
