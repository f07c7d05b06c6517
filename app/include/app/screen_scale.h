#pragma once
// The program's scale on each screen. The stage is a fixed 1024x768 picture: at the desktop's
// own scale it can be larger than a scaled laptop screen (150% on 1920x1080 would make it
// 1536x1152), and larger than a small projector at any scale (800x600). Each screen's scale is
// lowered just as far as the largest window needs to fit it. Qt scales the windows down to a
// scale of 1; below that each window draws itself smaller by its own zoom (windowZoom), since
// Qt's painter never paints below a device pixel ratio of 1.

#include <QPoint>
#include <QSize>

class QScreen;

namespace app {

// Sets every screen's scale, now and for screens that come later, so that `window` fits each
// as far as a scale of 1 allows; windowZoom makes up the rest.
// Call it once the application object exists, before the first window.
void fitScreensTo(QSize window);

// The zoom the windows on `screen` draw themselves at, on top of the screen's scale: 1 where
// `window` fits the screen, less where the screen is smaller than it even at scale 1.
qreal windowZoom(const QScreen *screen, QSize window);

// The zoom at which `window` fills `area` (both in the program's units) in one direction and
// fits it in the other, keeping its shape.
qreal fillingZoom(QSize area, QSize window);

// Where a window of `size` is centred on `screen` (the primary one when null), in the
// program's units. The divisions cut toward zero, also on a screen smaller than the window;
// they are made in the screen's own pixels, which a scale that does not divide them leaves
// exact.
QPoint centredOn(const QScreen *screen, QSize size);

} // namespace app
