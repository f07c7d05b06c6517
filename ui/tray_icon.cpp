#include "ui/tray_icon.h"

#include "app/code_page_text.h"
#include "draw/gbk.h"
#include "platform/window_system.h"
#include "ui/icon_image.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <utility>

namespace ui {

TrayIcon::TrayIcon(QObject *parent, std::function<void(TrayEvent)> trayEvent)
    : QObject(parent), m_trayEvent(std::move(trayEvent)) {}

TrayIcon::~TrayIcon() { remove(); }

// The notification area's limit is counted in the code page's bytes, so the tip is cut there.
QString TrayIcon::cutTip(const QString &tip) { return app::fromCodePage(draw::gbkPrefix(app::toCodePage(tip), 62)); }

void TrayIcon::setMenu(QMenu *menu) {
  m_menu = menu;
  if (m_mouse)
    m_mouse->setMenu(menu);
}

void TrayIcon::set(const QByteArray &icoBytes, const QString &tip, const QImage &large) {
  const QImage image = trayImage(icoBytes);
  if (image.isNull()) {
    remove();
    return;
  }
  if (!m_icon) {
    if (!platform::notificationAreaAvailable()) {
      waitForArea(icoBytes, tip, large);
      return; // nothing to report: the icon comes with the host, if one ever does
    }
    create();
  }
  QIcon icon(QPixmap::fromImage(image));
  if (!large.isNull())
    icon.addPixmap(QPixmap::fromImage(large));
  m_icon->setIcon(icon);
  m_icon->setToolTip(cutTip(tip));
  m_icon->show();
  for (const Message &m : std::exchange(m_messages, {}))
    showMessage(m.title, m.text, m.warning);
}

void TrayIcon::showMessage(const QString &title, const QString &text, bool warning) {
  if (!m_icon || !m_icon->isVisible()) {
    m_messages.push_back({title, text, warning});
    return;
  }
  // Long enough to read a few lines; a desktop that keeps messages keeps it longer.
  constexpr int kShownMs = 15000;
  m_icon->showMessage(title, text, warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, kShownMs);
}

// A notification area that appears after the program (a panel started at login after it)
// gets the icon as soon as it is there: the icon is made only then, since Qt settles the
// protocol it speaks when the first icon is made.
void TrayIcon::waitForArea(const QByteArray &icoBytes, const QString &tip, const QImage &large) {
  m_pending = Pending{icoBytes, tip, large};
  if (m_waiting)
    return;
  m_waiting = true;
  platform::whenNotificationAreaAppears(this, [this] {
    m_waiting = false;
    if (const std::optional<Pending> p = std::exchange(m_pending, std::nullopt))
      set(p->icoBytes, p->tip, p->large);
  });
}

void TrayIcon::create() {
  m_icon = new QSystemTrayIcon(this);
  m_mouse = platform::watchTrayMouse(m_icon, [this](TrayEvent type) { post(type); });
  if (m_menu)
    m_mouse->setMenu(m_menu);
}

void TrayIcon::post(TrayEvent type) {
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
  m_mouse.reset();
  m_icon->hide();
  delete m_icon;
  m_icon = nullptr;
}

bool TrayIcon::shown() const { return m_mouse && m_mouse->shown(); }

} // namespace ui
