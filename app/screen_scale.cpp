/*
 * Fits the program's scale to each screen so a fixed-size window fits it. fitScreensTo sets each
 * screen's scale through the platform layer, now and as screens appear. windowZoom gives the
 * further shrink a window still needs, and centredOn places a window using the screen's device
 * pixels and its scale.
 */
#include "app/screen_scale.h"

#include "platform/window_system.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace app {

namespace {

// The desktop's scale, lowered as far as the window needs to fit, but not below 1.
void fitScreen(QScreen *screen, QSize window) {
  const qreal desktop = platform::screenFactor(screen);
  // For example, desktop 1.5 on 1920x1080 with a 1024x768 window: the filling zoom is min(1.875,
  // 1.406) = 1.406, below 1.5, so 1.406 is set.
  const qreal fitted =
      std::max(qreal(1), std::min(desktop, fillingZoom(platform::screenSizeInDevicePixels(screen), window)));
  if (fitted < desktop)
    platform::setScreenFactor(screen, fitted);
}

} // namespace

void fitScreensTo(QSize window) {
  for (QScreen *screen : QGuiApplication::screens())
    fitScreen(screen, window);
  QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [window](QScreen *screen) { fitScreen(screen, window); });
}

qreal windowZoom(const QScreen *screen, QSize window) {
  if (!screen)
    return 1;
  // In the screen's own pixels: its size in the program's units is rounded.
  const qreal zoom = fillingZoom(platform::screenSizeInDevicePixels(screen), window) / platform::screenFactor(screen);
  // Ratios within 1e-9 below 1 count as 1, so rounding alone never shrinks a window.
  return zoom < 1 - 1e-9 ? zoom : 1;
}

qreal fillingZoom(QSize area, QSize window) {
  return std::min(qreal(area.width()) / window.width(), qreal(area.height()) / window.height());
}

QPoint centredOn(const QScreen *screen, QSize size) {
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {};
  const qreal ratio = platform::screenFactor(screen);
  const QSize device = platform::screenSizeInDevicePixels(screen);
  const QSize window = (QSizeF(size) * ratio).toSize();
  const QPoint offset((device.width() - window.width()) / 2, (device.height() - window.height()) / 2);
  return screen->geometry().topLeft() + QPoint(qRound(offset.x() / ratio), qRound(offset.y() / ratio));
}

} // namespace app
