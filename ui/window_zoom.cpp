/*
 * Scales a window's controls from a recorded design: rememberDesign stores each non-window
 * descendant's geometry and font as dynamic properties, and applyZoom rebuilds each control from
 * those times the zoom, so repeated zooms never compound rounding. A control with no stored design
 * is left as it is. The offset shifts only the window's direct children, since nested controls sit
 * relative to their own parent.
 */
#include "ui/window_zoom.h"

#include "app/screen_scale.h"
#include "ui/draw_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {
// Dynamic properties: each control carries its own design, and one made later has none.
constexpr const char *kDesignPlace = "vostrelDesignPlace";
constexpr const char *kDesignFont = "vostrelDesignFont";

QFont zoomedFont(QFont font, qreal zoom) {
  // A pixel size stays at least 1; a point size scales unrounded; a font with neither keeps its
  // size.
  if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * zoom)));
  else if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF() * zoom);
  return font;
}

// Edges are rounded, not sizes, so neighbouring controls stay as close as designed.
QRect zoomedPlace(const QRect &place, qreal zoom) {
  const int left = qRound(place.left() * zoom);
  const int top = qRound(place.top() * zoom);
  const int right = qRound((place.left() + place.width()) * zoom);
  const int bottom = qRound((place.top() + place.height()) * zoom);
  // Left 10, width 15 at zoom 1.5 gives edges 15 and 38, width 23; a neighbour starting at 25 also
  // starts at 38.
  return QRect(left, top, right - left, bottom - top);
}
} // namespace

void rememberDesign(QWidget *window) {
  for (QWidget *control : window->findChildren<QWidget *>()) {
    if (control->isWindow())
      continue;
    control->setProperty(kDesignPlace, control->geometry());
    control->setProperty(kDesignFont, control->font());
  }
}

void applyZoom(QWidget *window, qreal zoom, QPoint offset) {
  for (QWidget *control : window->findChildren<QWidget *>()) {
    const QVariant place = control->property(kDesignPlace);
    if (!place.isValid())
      continue;
    const QPoint shift = control->parentWidget() == window ? offset : QPoint();
    control->setGeometry(zoomedPlace(place.toRect(), zoom).translated(shift));
    control->setFont(zoomedFont(control->property(kDesignFont).value<QFont>(), zoom));
  }
}

QSize zoomed(QSize size, qreal zoom) { return QSize(qRound(size.width() * zoom), qRound(size.height() * zoom)); }

void setFixedSizeAnew(QWidget *window, QSize size) {
  // The limits are opened first so the new fixed size is not set against the previous one.
  window->setMinimumSize(0, 0);
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window->setFixedSize(size);
}

qreal zoomOn(const QScreen *screen) { return app::windowZoom(screen, DrawWindow::kSize); }

} // namespace ui
