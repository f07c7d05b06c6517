// The settings window over the stage on whatever compositor the environment names, driven from
// outside by the compositor's own pointer and keyboard: which of the program's windows has the
// keyboard focus as it changes, what reaches the count's edit box, and what "确定" stores.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/edit_box.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

using support::control;
using support::report;
using support::step;

QString roleOf(const QWindow *w) {
  if (!w)
    return QStringLiteral("none");
  const std::pair<const char *, QWidget *> windows[] = {{"gift", support::window<ui::GiftWindow>()},
                                                        {"draw", support::window<ui::DrawWindow>()},
                                                        {"settings", support::window<ui::SettingsWindow>()}};
  for (const auto &[role, window] : windows)
    if (window && window->windowHandle() == w)
      return QString::fromLatin1(role);
  return QStringLiteral("other");
}

} // namespace

// Reports "focus <role>" at every change of the focus window, "typed <text>" at every change
// of the count's edit box, and "count <n>" when "确定" is pressed; the settings window then
// closes and the program ends. "设置" is pressed once the stage is shown.
VOSTREL_SCENARIO(settingsOverTheStage) {
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                   [](QWindow *w) { report(QStringLiteral("focus ") + roleOf(w)); });
  step([] {
    support::window<ui::GiftWindow>()->openDrawWindow();
    support::reportWhenShown("stage", support::window<ui::DrawWindow>(), [](bool shown) {
      if (!shown) {
        support::window<ui::GiftWindow>()->closeProgram();
        return;
      }
      // Scheduled before the press: it runs inside the nested loop that "设置" starts.
      step([] {
        QWidget *settings = support::window<ui::SettingsWindow>();
        auto *count = control<ui::EditBox>(support::window<ui::SettingsWindow>(), "编辑框2");
        QObject::connect(count, &QLineEdit::textChanged,
                         [](const QString &text) { report(QStringLiteral("typed ") + text); });
        QObject::connect(
            control<QPushButton>(support::window<ui::SettingsWindow>(), "按钮1"), &QPushButton::clicked, [] {
              report(QStringLiteral("count %1").arg(support::window<ui::GiftWindow>()->prizeDraw().personCount()));
              support::closeWindow<ui::SettingsWindow>();
              support::window<ui::GiftWindow>()->closeProgram();
            });
        support::reportWhenShown("settings", settings, [](bool) {});
      });
      QTest::mouseClick(control<QPushButton>(support::window<ui::DrawWindow>(), "按钮3"), Qt::LeftButton);
    });
  });
}
