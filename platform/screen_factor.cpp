// The screens' scale through Qt's private high-DPI API, the same on every system. Its
// per-screen factor is the one QT_SCREEN_SCALE_FACTORS sets: it stands in place of the
// desktop's, under the global factor of QT_SCALE_FACTOR. Setting it leans on how Qt keeps it
// inside, which test_screen_factor checks on each Qt this builds against.

#include "platform/window_system.h"

#include <QScreen>
#include <QSize>
#include <QtGlobal>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#error "setScreenFactor() was checked against Qt 6.4 alone: run test_screen_factor on this Qt, then widen this range"
#endif

namespace platform {

qreal screenFactor(const QScreen *screen) { return QHighDpiScaling::factor(screen); }

// Qt uses the per-screen factors only once one of them has been set to a value other than 1,
// and keeps them on from then: a factor of 1 alone would leave the desktop's in place, so
// another value goes first.
void setScreenFactor(QScreen *screen, qreal factor) {
  const qreal global = QHighDpiScaling::factor(static_cast<const QScreen *>(nullptr));
  if (qFuzzyCompare(factor / global, qreal(1)))
    QHighDpiScaling::setScreenFactor(screen, 2);
  QHighDpiScaling::setScreenFactor(screen, factor / global);
}

QSize screenSizeInDevicePixels(const QScreen *screen) { return screen->handle()->geometry().size(); }

} // namespace platform
