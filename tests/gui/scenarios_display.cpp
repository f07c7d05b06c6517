// Start-up on whatever display the environment names: which window system Qt took, and
// whether the windows reach the screen there.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"
#include "ui/settings_window.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <functional>

namespace {

using support::report;
using support::reportWhenShown;
using support::step;

// The GPU driver libraries mapped into this process, by file name, or "none" (Linux).
QString gpuDriversLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return QStringLiteral("unknown");
  QStringList found;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
    if ((file.startsWith(QLatin1String("libEGL_")) || file.contains(QLatin1String("_dri.so")) ||
         file.startsWith(QLatin1String("libLLVM"))) &&
        !found.contains(file))
      found << file;
  }
  return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1Char(' '));
}

} // namespace

VOSTREL_SCENARIO(windowsReachTheDisplay) {
  report(QStringLiteral("platform ") + QGuiApplication::platformName());
  reportWhenShown("gift", ui::giftWindowSlot.window(), [](bool) {
    ui::GiftWindow::openDrawWindow();
    reportWhenShown("draw", ui::drawWindowSlot.window(), [](bool) {
      // The windows paint in software: on Wayland no GPU driver (Mesa's EGL, its DRI driver and
      // LLVM, some 50 MB) has any business in the process.
      if (QGuiApplication::platformName() == QLatin1String("wayland"))
        report(QStringLiteral("GPU drivers ") + gpuDriversLoaded());
      ui::GiftWindow::closeProgram();
    });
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

namespace {

// The picture among `pictures` nearest to what the window's area shows, each taken at the
// area's place and brought to the size shown: at a scale that is no whole number neither
// matches pixel for pixel, but the one painted from stays far nearer than the other.
QString nearestPicture(QWidget *w, const QRect &area, const QStringList &pictures) {
  const QImage shown = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  QString nearest = QStringLiteral("none");
  qint64 least = -1;
  for (const QString &p : pictures) {
    const QImage source = ui::decodeJpegResource(p);
    const qreal ratio = qreal(source.width()) / w->width();
    const QRect place(area.topLeft() * ratio, area.size() * ratio);
    const QImage seen = source.copy(place)
                            .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = seen.pixel(x, y);
        difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
      }
    if (least < 0 || difference < least) {
      least = difference;
      nearest = p.section(QLatin1Char('/'), -1);
    }
  }
  return nearest;
}

// A window's outer frame as the window system has it, in the screen's own pixels.
QString nativeGeometry(const char *name, QWidget *w) {
  const QPlatformWindow *native = w->windowHandle()->handle();
  const QRect g = native->geometry().marginsAdded(native->frameMargins());
  return QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

} // namespace

// The windows on a scaled screen, in its own pixels: the program's scale, the stage and the
// settings window centred, the gift box at the right, and the picture the stage is painted from.
VOSTREL_SCENARIO(windowsOnAScaledScreen) {
  step([] {
    QWidget *gift = ui::giftWindowSlot.window();
    ui::GiftWindow::openDrawWindow();
    QWidget *stage = ui::drawWindowSlot.window();
    report(QStringLiteral("ratio %1").arg(stage->devicePixelRatio()));
    report(nativeGeometry("stage", stage));
    report(nativeGeometry("gift", gift));
    report(QStringLiteral("stage from ") +
           nearestPicture(stage, QRect(0, 270, 230, 320), {":/assets/stage.jpg", ":/assets/stage@2x.jpg"}));
    // Runs inside the settings window's nested loop.
    step([] {
      report(nativeGeometry("settings", ui::settingsWindowSlot.window()));
      QTest::mouseClick(support::control<QPushButton>(ui::settingsWindowSlot, "按钮3"), Qt::LeftButton);
      step([] { ui::GiftWindow::closeProgram(); });
    });
    QTest::mouseClick(support::control<QPushButton>(ui::drawWindowSlot, "按钮3"), Qt::LeftButton);
  });
}
