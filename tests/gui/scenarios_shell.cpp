// Start-up and where the windows land, the end rule and the fatal error, seen from outside the
// process.
#include "support/program_fixture.h"
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/startup.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

using support::report;
using support::step;

QString rectText(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void pressEsc(QWidget *w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// Chooses `item` in the pop-up menu that the next step finds open.
void chooseFromPopup(const QString &item) {
  step([item] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      report(QStringLiteral("no-popup"));
      return;
    }
    for (QAction *a : menu->actions())
      if (a->text() == item) {
        a->trigger();
        menu->close();
      }
  });
}

} // namespace

// Where the gift box lands, with the program as start-up leaves it; then where the draw window
// opens from it (its outer edge too), and "关闭程序".
VOSTREL_SCENARIO(windowPlacement) {
  report(QStringLiteral("gift ") + rectText(support::window<ui::GiftWindow>()->geometry()));
  const app::PrizeDraw &draw = support::window<ui::GiftWindow>()->prizeDraw();
  report(QStringLiteral("person-count %1 pending %2").arg(draw.personCount()).arg(draw.pendingNumber()));
  step([] { support::window<ui::GiftWindow>()->openDrawWindow(); });
  step([] {
    if (const QWidget *w = support::window<ui::DrawWindow>()) {
      report(QStringLiteral("draw ") + rectText(w->geometry()));
      report(QStringLiteral("draw frame ") + rectText(w->frameGeometry()));
    } else {
      report(QStringLiteral("draw absent"));
    }
    support::window<ui::GiftWindow>()->closeProgram();
  });
}

VOSTREL_SCENARIO(escOnGiftAlone) {
  step([] { pressEsc(support::window<ui::GiftWindow>()); });
}

VOSTREL_SCENARIO(escOnGiftWithDrawOpen) {
  step([] { support::window<ui::GiftWindow>()->openDrawWindow(); });
  step([] { pressEsc(support::window<ui::GiftWindow>()); });
  step([&lifecycle] {
    report(QStringLiteral("gift-loaded %1 draw-loaded %2 open %3")
               .arg(support::window<ui::GiftWindow>() != nullptr)
               .arg(support::window<ui::DrawWindow>() != nullptr)
               .arg(lifecycle.anyWindowOpen()));
    support::closeWindow<ui::DrawWindow>();
  });
}

// "关闭程序" chosen from the pop-up that a right-click on the gift box opens.
VOSTREL_SCENARIO(closeProgramFromMenu) {
  step([] { support::window<ui::GiftWindow>()->openDrawWindow(); });
  step([] {
    chooseFromPopup(QString::fromUtf8("关闭程序"));
    QWidget *gift = support::window<ui::GiftWindow>();
    const QPoint local(10, 20);
    QMouseEvent release(QEvent::MouseButtonRelease, local, gift->mapToGlobal(local), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(gift, &release);
    report(QStringLiteral("menu-closed draw-loaded %1").arg(support::window<ui::DrawWindow>() != nullptr));
  });
  QObject::connect(&lifecycle, &app::Lifecycle::windowGone,
                   [](const QString &name) { report(QStringLiteral("destroyed ") + name); });
}

VOSTREL_SCENARIO(fatalOnDestroyingUnloadedWindow) {
  support::answerMessageBoxes();
  step([&lifecycle] { lifecycle.closeLater(support::window<ui::SettingsWindow>()); });
}

namespace {
const support::ScenarioRegistration startWindowFails(
    "startWindowFails", [](app::Lifecycle &) {},
    [](app::StartupOptions &options) {
      options.openStartWindow = [](app::Lifecycle &) -> QWidget * { return nullptr; };
      // The box comes up inside start-up, before any scenario step could run.
      options.beforeLoad = [] { support::answerMessageBoxes(); };
    });
} // namespace

// An allocation that cannot be had, anywhere in the program, ends through the fatal error.
VOSTREL_SCENARIO(memoryExhausted) {
  support::answerMessageBoxes();
  step([] {
    volatile std::size_t huge = std::size_t{1} << 62; // beyond what malloc will ever grant
    // A direct call: a new-expression whose result goes unused may be optimised away.
    void *p = ::operator new(huge);
    report(QStringLiteral("allocated %1").arg(p != nullptr));
    ::operator delete(p);
  });
}
