// Start-up on whatever display the environment names: which window system Qt took, and
// whether the windows reach the screen there.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace {

using support::report;
using support::step;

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

namespace {

// Whether `area` (logical) of the window, as painted, equals the same place of `picture`
// pixel for pixel, the picture taken at its own pixel size.
bool paintedFrom(QWidget *w, const QRect &area, const QString &picture) {
  const QImage shown = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage source = ui::decodeJpegResource(picture);
  const QRect place(area.topLeft() * shown.devicePixelRatio(), shown.size());
  return source.rect().contains(place) && source.copy(place).convertToFormat(QImage::Format_RGB32) == shown;
}

// The picture among `pictures` that the window's area is painted from, or "none".
QString paintedFromWhich(QWidget *w, const QRect &area, const QStringList &pictures) {
  for (const QString &p : pictures)
    if (paintedFrom(w, area, p))
      return p.section(QLatin1Char('/'), -1);
  return QStringLiteral("none");
}

} // namespace

// The gift box and a bare part of the stage, as painted at the screen's scale: which of the
// compiled-in pictures each is painted from, pixel for pixel.
VOSTREL_SCENARIO(picturesAtTheScreenScale) {
  step([] {
    QWidget *gift = ui::giftWindowSlot.window();
    ui::GiftWindow::openDrawWindow();
    QWidget *stage = ui::drawWindowSlot.window();
    report(QStringLiteral("ratio %1").arg(stage->devicePixelRatio()));
    const QRect bare(0, 270, 230, 320); // no control of the stage lies here
    report(QStringLiteral("gift from ") +
           paintedFromWhich(gift, gift->rect(), {":/assets/gift.jpg", ":/assets/gift@2x.jpg"}));
    report(QStringLiteral("stage from ") +
           paintedFromWhich(stage, bare, {":/assets/stage.jpg", ":/assets/stage@2x.jpg"}));
    ui::GiftWindow::closeProgram();
  });
}
