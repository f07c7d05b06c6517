#pragma once
// A window drawn at a zoom of its own. Qt scales windows by the screen's scale, but never
// below 1 (its painter refuses a device pixel ratio under 1), and not a single window apart
// from the others on its screen. So where a window must be smaller than its design (a stage on
// an 800x600 projector) or larger (the stage filling the projector), its controls are laid out
// anew: each keeps the place and font it was designed with, and takes them multiplied by the
// zoom. Text is then drawn by the font engine at its new size, as crisp as at the design size.

#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

namespace ui {

// Remembers the design place and font of every control in `window`, as they are now. Call it
// once, after the controls are made and before the first zoom.
void rememberDesign(QWidget *window);

// Lays out every control of `window` at `zoom` times its design place and font; the window's
// own controls are moved by `offset` too (where the zoomed design lies within the window).
void applyZoom(QWidget *window, qreal zoom, QPoint offset = {});

// `size` zoomed, rounded to whole pixels.
QSize zoomed(QSize size, qreal zoom);

// Sets the window's fixed size even where it is unchanged in the program's units. Qt gives the
// window system the size limits in device pixels, but gives them again only when they change
// in its own units: after a move to a screen of another scale the old limits would hold the
// window at its old pixel size, cut off or too small.
void setFixedSizeAnew(QWidget *window, QSize size);

// The zoom of the program's windows on `screen`: below 1 only where the stage would not fit.
qreal zoomOn(const QScreen *screen);

} // namespace ui
