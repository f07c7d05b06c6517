// The program as a host meets it at the notification area, watched from inside: the tests
// drive the mouse or the StatusNotifier host from outside and read what the program did.
#include "support/program_fixture.h"
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

using support::report;

QString rectText(const QRect &r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Qt's own window for the icon in an XEmbed notification area; Qt makes it anew whenever an
// area appears.
QWidget *dockedIconWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->inherits("QSystemTrayIconSys"))
      return w;
  return nullptr;
}

// "tray-icon none", or "tray-icon X Y W H" once a notification area holds the icon (a
// StatusNotifier host gives no geometry: "tray-icon 0 0 0 0").
QString trayFact() {
  auto *gift = support::window<ui::GiftWindow>();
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

// Reports what changed since the last call: the icon ("tray-icon ..."), the docked icon's X
// window ("tray-window ID"), the pop-up menus and the draw window.
void reportChanges() {
  static QString icon;
  static WId iconWindow = 0;
  static QMenu *popup = nullptr;
  static bool drawOpen = false;
  if (const QString now = trayFact(); now != icon)
    report(icon = now);
  if (const QWidget *docked = dockedIconWindow(); docked && docked->winId() != iconWindow)
    report(QStringLiteral("tray-window %1").arg(iconWindow = docked->winId()));
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  if (menu && menu != popup && menu->isVisible())
    reportPopup(menu);
  if (!menu && popup)
    report(QStringLiteral("popup closed"));
  popup = menu && menu->isVisible() ? menu : nullptr;
  if ((support::window<ui::DrawWindow>() != nullptr) != drawOpen) {
    drawOpen = !drawOpen;
    report(drawOpen ? QStringLiteral("draw-open") : QStringLiteral("draw-closed"));
  }
}

// Reports each mouse button that comes to the docked icon or to a pop-up menu once the program
// has handled it: "handled press right icon", "handled release right menu", ... What the
// program queued in answer has run by then (two turns of the event queue), and what changed is
// reported before it.
class HandledClicks : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    const char *target = qobject_cast<QMenu *>(watched) ? "menu" : dockedIconWindow() == watched ? "icon" : nullptr;
    if (!target)
      return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    const QString fact = QStringLiteral("handled %1 %2 %3")
                             .arg(type == QEvent::MouseButtonPress     ? "press"
                                  : type == QEvent::MouseButtonRelease ? "release"
                                                                       : "double-click")
                             .arg(button == Qt::LeftButton    ? "left"
                                  : button == Qt::RightButton ? "right"
                                                              : "other")
                             .arg(QLatin1String(target));
    QMetaObject::invokeMethod(
        qApp,
        [fact] {
          QMetaObject::invokeMethod(
              qApp,
              [fact] {
                reportChanges();
                report(fact);
              },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return false;
  }
};

} // namespace

// Reports the icon, the pop-up menus and the draw window as they change, and the mouse buttons
// the program has handled, until the program ends.
VOSTREL_SCENARIO(trayWatched) {
  QObject::connect(&lifecycle, &app::Lifecycle::windowGone,
                   [](const QString &name) { report(QStringLiteral("destroyed ") + name); });
  qApp->installEventFilter(new HandledClicks(qApp));
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [] { reportChanges(); });
  poll->start(20);
}
