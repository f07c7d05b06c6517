#include "app/screen_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#include <algorithm>

namespace app {

namespace {

QSize devicePixels(const QScreen *screen) { return screen->handle()->geometry().size(); }

// Qt has no public way to change a screen's scale once the application object exists, and
// before it exists the screens are not known. Its private per-screen factor is the one that
// QT_SCREEN_SCALE_FACTORS sets; it stands in place of the desktop's, under the global factor
// of QT_SCALE_FACTOR. A factor of 1 alone does not switch the per-screen factors on, so
// another value goes first.
void fitScreen(QScreen *screen, QSize window) {
  const qreal desktop = QHighDpiScaling::factor(screen);
  // The desktop's scale, lowered as far as the window needs to fit, but not below 1.
  const qreal fitted = std::max(qreal(1), std::min(desktop, fillingZoom(devicePixels(screen), window)));
  if (fitted >= desktop)
    return;
  const qreal global = QHighDpiScaling::factor(static_cast<const QScreen *>(nullptr));
  if (qFuzzyCompare(fitted / global, qreal(1)))
    QHighDpiScaling::setScreenFactor(screen, 2);
  QHighDpiScaling::setScreenFactor(screen, fitted / global);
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
  const qreal zoom = fillingZoom(devicePixels(screen), window) / QHighDpiScaling::factor(screen);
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
  const qreal ratio = QHighDpiScaling::factor(screen);
  const QSize device = devicePixels(screen);
  const QSize window = (QSizeF(size) * ratio).toSize();
  const QPoint offset((device.width() - window.width()) / 2, (device.height() - window.height()) / 2);
  return screen->geometry().topLeft() + QPoint(qRound(offset.x() / ratio), qRound(offset.y() / ratio));
}

} // namespace app
