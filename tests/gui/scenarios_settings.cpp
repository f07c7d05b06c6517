// The settings window inside the whole program: "关闭程序" while it is open takes the draw
// window and the gift window away, and the program ends only when the settings window closes.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "draw/winner_list.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using support::control;
using support::report;
using support::step;

template <class W> int loaded() { return support::window<W>() ? 1 : 0; }

// Opens the draw window, presses its "设置", and inside the settings window's nested loop runs
// "关闭程序" from the gift window; `closeSettings` then closes the settings window.
void closeProgramWhileSettingsOpen(app::Lifecycle &lifecycle, std::function<void()> closeSettings) {
  // How often the end rule has asked the main loop to end.
  auto ends = std::make_shared<int>(0);
  QObject::connect(&lifecycle, &app::Lifecycle::allWindowsGone, [ends] { ++*ends; });
  step([closeSettings, ends] {
    support::window<ui::GiftWindow>()->openDrawWindow();
    QPushButton *set = control<QPushButton>(support::window<ui::DrawWindow>(), "按钮3");
    if (!set) {
      report(QStringLiteral("no-set-button"));
      support::window<ui::GiftWindow>()->closeProgram();
      return;
    }
    // Scheduled before the click: it runs inside the nested loop that "设置" starts.
    step([closeSettings, ends] {
      report(QStringLiteral("settings-open draw-enabled %1 gift-enabled %2")
                 .arg(support::window<ui::DrawWindow>()->isEnabled() ? 1 : 0)
                 .arg(support::window<ui::GiftWindow>()->isEnabled() ? 1 : 0));
      const std::string runDirectory = support::window<ui::GiftWindow>()->prizeDraw().runDirectory();
      support::window<ui::GiftWindow>()->closeProgram();
      step([closeSettings, runDirectory, ends] {
        const QString list = QString::fromStdString(draw::winnerListPath(runDirectory));
        report(QStringLiteral("after-close-program draw %1 gift %2 settings %3 list %4 quit %5")
                   .arg(loaded<ui::DrawWindow>())
                   .arg(loaded<ui::GiftWindow>())
                   .arg(loaded<ui::SettingsWindow>())
                   .arg(QFile::exists(list) ? 1 : 0)
                   .arg(*ends));
        closeSettings();
      });
    });
    QTest::mouseClick(set, Qt::LeftButton);
    report(QStringLiteral("set-handler-returned settings %1").arg(loaded<ui::SettingsWindow>()));
  });
}

} // namespace

VOSTREL_SCENARIO(settingsOutlivesCloseProgramClosedByCloseBox) {
  closeProgramWhileSettingsOpen(lifecycle, [] {
    report(QStringLiteral("closed-by close box"));
    support::window<ui::SettingsWindow>()->close();
  });
}

VOSTREL_SCENARIO(settingsOutlivesCloseProgramClosedByQuit) {
  closeProgramWhileSettingsOpen(lifecycle, [] {
    report(QStringLiteral("closed-by quit"));
    QTest::mouseClick(control<QPushButton>(support::window<ui::SettingsWindow>(), "按钮3"), Qt::LeftButton);
  });
}
