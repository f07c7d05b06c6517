// The program as a host meets it at the notification area, watched from inside: the tests
// drive the mouse or the StatusNotifier host from outside and read what the program did.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

using support::report;

QString rectText(const QRect &r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// "tray-icon none", or "tray-icon X Y W H" once a notification area holds the icon (a
// StatusNotifier host gives no geometry: "tray-icon 0 0 0 0").
QString trayFact() {
  auto *gift = ui::giftWindowSlot.as<ui::GiftWindow>();
  if (!gift || !gift->trayIcon() || !gift->trayIcon()->shown())
    return QStringLiteral("tray-icon none");
  const QRect r = gift->trayIcon()->systemIcon()->geometry();
  return QStringLiteral("tray-icon ") + (r.isValid() ? rectText(r) : QStringLiteral("0 0 0 0"));
}

// Every open pop-up once: "popup X Y W H", then "item TEXT X Y" with each item's centre.
void reportPopup(QMenu *menu) {
  report(QStringLiteral("popup ") + rectText(menu->geometry()));
  for (QAction *a : menu->actions())
    if (!a->isSeparator()) {
      const QPoint c = menu->mapToGlobal(menu->actionGeometry(a).center());
      report(QStringLiteral("item %1 %2 %3").arg(a->text()).arg(c.x()).arg(c.y()));
    }
}

} // namespace

// Reports the icon, the pop-up menus and the draw window as they change, until the program ends.
VOSTREL_SCENARIO(trayWatched) {
  QObject::connect(&app::lifecycle(), &app::Lifecycle::windowDestroyed,
                   [](const char *role) { report(QStringLiteral("destroyed ") + QString::fromLatin1(role)); });
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [] {
    static QString icon;
    static QMenu *popup = nullptr;
    static bool drawOpen = false;
    if (const QString now = trayFact(); now != icon)
      report(icon = now);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu && menu != popup && menu->isVisible())
      reportPopup(menu);
    if (!menu && popup)
      report(QStringLiteral("popup closed"));
    popup = menu && menu->isVisible() ? menu : nullptr;
    if (app::lifecycle().isLoaded(ui::drawWindowSlot) != drawOpen) {
      drawOpen = !drawOpen;
      report(drawOpen ? QStringLiteral("draw-open") : QStringLiteral("draw-closed"));
    }
  });
  poll->start(20);
}
