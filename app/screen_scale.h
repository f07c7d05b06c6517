#pragma once
// The program's scale on each screen. The stage is a fixed 1024x768 picture: at the desktop's
// own scale it can be larger than a scaled laptop screen (150% on 1920x1080 would make it
// 1536x1152), so each screen's scale is lowered just as far as the largest window needs to fit
// it, never below 1, and the pictures are drawn at that scale.

#include <QPoint>
#include <QSize>

class QScreen;

namespace app {

// The desktop's scale, lowered only as far as `window` (in the program's units) needs to fit a
// screen of `screen` device pixels, and never below 1.
qreal fittingScale(qreal desktopScale, QSize screen, QSize window);

// Sets every screen's scale, now and for screens that come later, so that `window` fits each.
// Call it once the application object exists, before the first window.
void fitScreensTo(QSize window);

// Where a window of `size` is centred on the primary screen, in the program's units. The
// divisions cut toward zero, also on a screen smaller than the window; they are made in the
// screen's own pixels, which a scale that does not divide them leaves exact.
QPoint centredOnPrimaryScreen(QSize size);

} // namespace app
