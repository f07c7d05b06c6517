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
  for (const app::WindowSlot *slot : {&ui::giftWindowSlot, &ui::drawWindowSlot, &ui::settingsWindowSlot})
    if (slot->window() && slot->window()->windowHandle() == w)
      return QString::fromLatin1(slot->role());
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
    ui::GiftWindow::openDrawWindow();
    support::reportWhenShown("stage", ui::drawWindowSlot.window(), [](bool shown) {
      if (!shown) {
        ui::GiftWindow::closeProgram();
        return;
      }
      // Scheduled before the press: it runs inside the nested loop that "设置" starts.
      step([] {
        QWidget *settings = ui::settingsWindowSlot.window();
        auto *count = control<ui::EditBox>(ui::settingsWindowSlot, "编辑框2");
        QObject::connect(count, &QLineEdit::textChanged,
                         [](const QString &text) { report(QStringLiteral("typed ") + text); });
        QObject::connect(control<QPushButton>(ui::settingsWindowSlot, "按钮1"), &QPushButton::clicked, [] {
          report(QStringLiteral("count %1").arg(ui::giftWindowSlot.window()->prizeDraw().personCount()));
          app::lifecycle().closeRequest(ui::settingsWindowSlot);
          ui::GiftWindow::closeProgram();
        });
        support::reportWhenShown("settings", settings, [](bool) {});
      });
      QTest::mouseClick(control<QPushButton>(ui::drawWindowSlot, "按钮3"), Qt::LeftButton);
    });
  });
}
