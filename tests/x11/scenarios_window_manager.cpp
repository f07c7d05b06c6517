// The settings window under a real window manager, at whatever scale the environment gives:
// its outer frame as the screen shows it.
#include "support/scenarios.h"
#include "support/x11_properties.h"

#include "app/lifecycle.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

namespace {

using support::report;
using support::step;

} // namespace

// Reports "frame W H extents L R T B" in the screen's own pixels once the window manager's
// frame, with its title bar, and the window's size have held still for half a second (or
// after ten seconds).
VOSTREL_SCENARIO(settingsOuterFrame) {
  step([] {
    support::window<ui::GiftWindow>()->openDrawWindow();
    auto *poll = new QTimer(qApp);
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, stillFor = 0, last = QList<quint32>()]() mutable {
      QWidget *settings = support::window<ui::SettingsWindow>();
      if (!settings)
        return;
      const QList<quint32> extents = support::windowProperty(support::xid(settings), "_NET_FRAME_EXTENTS").values();
      const QSize client = support::deviceSize(support::xid(settings));
      QList<quint32> now = extents;
      now << quint32(client.width()) << quint32(client.height());
      // A busy window manager may publish empty extents first and its title bar later.
      stillFor = (extents.size() == 4 && extents[2] > 0 && now == last) ? stillFor + 1 : 0;
      last = now;
      if (stillFor < 25 && !deadline.hasExpired())
        return;
      poll->deleteLater();
      if (extents.size() != 4) {
        report(QStringLiteral("no frame extents"));
      } else {
        report(QStringLiteral("frame %1 %2 extents %3 %4 %5 %6")
                   .arg(client.width() + extents[0] + extents[1])
                   .arg(client.height() + extents[2] + extents[3])
                   .arg(extents[0])
                   .arg(extents[1])
                   .arg(extents[2])
                   .arg(extents[3]));
      }
      support::closeWindow<ui::SettingsWindow>();
      support::window<ui::GiftWindow>()->closeProgram();
    });
    poll->start(20);
    support::window<ui::DrawWindow>()->onSettingsClicked();
  });
}
