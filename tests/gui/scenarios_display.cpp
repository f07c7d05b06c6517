// Start-up on whatever display the environment names: which window system Qt took, and
// whether the windows reach the screen there.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace {

using support::report;

// Reports "<name> shown" once the display shows the window (Qt says it is exposed), or
// "<name> never shown" after ten seconds; then goes on with `next`.
void reportWhenShown(const char *name, QWidget *w, std::function<void()> next) {
  auto *poll = new QTimer(qApp);
  const QDeadlineTimer deadline(10000);
  QObject::connect(poll, &QTimer::timeout, [=] {
    const bool shown = w->windowHandle() && w->windowHandle()->isExposed();
    if (!shown && !deadline.hasExpired())
      return;
    poll->deleteLater();
    report(QString::fromLatin1(name) + (shown ? QStringLiteral(" shown") : QStringLiteral(" never shown")));
    next();
  });
  poll->start(20);
}

} // namespace

VOSTREL_SCENARIO(windowsReachTheDisplay) {
  report(QStringLiteral("platform ") + QGuiApplication::platformName());
  reportWhenShown("gift", ui::giftWindowSlot.window(), [] {
    ui::GiftWindow::openDrawWindow();
    reportWhenShown("draw", ui::drawWindowSlot.window(), [] { ui::GiftWindow::closeProgram(); });
  });
}
