/*
 * Draws text straight onto its window with no background of its own, optionally with an engraved,
 * embossed or shadow copy behind it, and reports left clicks with label-relative coordinates. Each
 * setter stores its value and redraws the window area under the label, so old glyphs are erased.
 * Unwrapped text larger than 64 device pixels is drawn from per-character images cached by
 * character and colour; other text goes through drawText.
 */
#include "ui/transparent_label.h"

#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Turns Qt's modifier flags into the label's own Ctrl, Shift and Alt bits for leftButtonPressed.
int modifierBits(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier ? TransparentLabel::Ctrl : 0) |
         (modifiers & Qt::ShiftModifier ? TransparentLabel::Shift : 0) |
         (modifiers & Qt::AltModifier ? TransparentLabel::Alt : 0);
}
} // namespace

TransparentLabel::TransparentLabel(QWidget *parent) : QWidget(parent) {
  // No background of its own and no focus: the label is only glyphs on its window.
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

void TransparentLabel::setLabelText(const QString &text) {
  m_text = text;
  repaintUnder();
}

void TransparentLabel::setEffect(Effect effect) {
  m_effect = std::clamp(effect, Plain, Shadow);
  repaintUnder();
}

void TransparentLabel::setLabelFont(const QFont &font) {
  setFont(font);
  repaintUnder();
}

void TransparentLabel::changeEvent(QEvent *event) {
  // Cached glyph images were rendered with the old font; setLabelFont reaches here through
  // setFont.
  if (event->type() == QEvent::FontChange)
    m_glyphs.clear();
  QWidget::changeEvent(event);
}

void TransparentLabel::setTextColour(const QColor &colour) {
  m_colour = colour;
  repaintUnder();
}

void TransparentLabel::setHorizontalAlignment(HorizontalAlignment alignment) {
  m_horizontal = std::clamp(alignment, Left, Right);
  repaintUnder();
}

void TransparentLabel::setWordWrap(bool on) {
  m_wordWrap = on;
  repaintUnder();
}

void TransparentLabel::setVerticalAlignment(VerticalAlignment alignment) {
  m_vertical = std::clamp(alignment, Top, Bottom);
  repaintUnder();
}

// The window's background under the label is drawn again at once, then every control over
// that area from the bottom up, the label among them: no old glyph survives, and a control
// lying over the label stays on top of it.
void TransparentLabel::repaintUnder() {
  QWidget *window = this->window();
  // A top-level label has no window beneath it to restore, so it only repaints itself.
  if (window == this)
    repaint();
  else
    window->repaint(QRect(mapTo(window, QPoint(0, 0)), size()));
}

int TransparentLabel::flags() const {
  // Indexed by m_horizontal and m_vertical, which the setters clamp to their enums' ends to keep
  // the index in range.
  static constexpr int kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static constexpr int kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  const int horizontal = kHorizontal[m_horizontal];
  // Qt's drawText takes "&" literally unless asked for mnemonics, so no prefix processing.
  if (m_wordWrap)
    return horizontal | Qt::AlignTop | Qt::TextWordWrap;
  // Only unwrapped text uses the vertical alignment; wrapped text above always starts at the top.
  return horizontal | kVertical[m_vertical] | Qt::TextSingleLine;
}

void TransparentLabel::paintEvent(QPaintEvent *) {
  if (m_text.isEmpty())
    return;
  QPainter painter(this);
  painter.setFont(font());
  const QRect r = rect();
  switch (m_effect) {
  // The helper copy is drawn first so the coloured text covers it: Engraved puts white one pixel
  // down-right, Embossed moves the coloured copy there instead, Shadow puts black two pixels off.
  case Engraved:
    drawCopy(painter, kWhite, r.translated(1, 1));
    drawCopy(painter, m_colour, r);
    break;
  case Embossed:
    drawCopy(painter, kWhite, r);
    drawCopy(painter, m_colour, r.translated(1, 1));
    break;
  case Shadow:
    drawCopy(painter, kBlack, r.translated(2, 2));
    drawCopy(painter, m_colour, r);
    break;
  default:
    drawCopy(painter, m_colour, r);
    break;
  }
}

void TransparentLabel::drawCopy(QPainter &painter, const QColor &colour, const QRect &place) {
  constexpr int kLargestCachedByQt = 64;
  // A point-sized font reports pixelSize -1 and never takes this path; pixelSize 40 at ratio 2
  // gives 80, which does.
  if (!m_wordWrap && font().pixelSize() * devicePixelRatio() > kLargestCachedByQt) {
    drawLineFromGlyphImages(painter, colour, place);
    return;
  }
  painter.setPen(colour);
  painter.drawText(place, flags(), m_text);
}

const TransparentLabel::GlyphImage &TransparentLabel::glyphImage(char32_t character, QRgb colour, qreal ratio) {
  // Images belong to one device pixel ratio, so a new ratio discards them all.
  if (ratio != m_glyphRatio) {
    m_glyphs.clear();
    m_glyphRatio = ratio;
  }
  // Character in the high 32 bits, ARGB colour in the low: 'A' in opaque red 0xFFFF0000 gives
  // 0x00000041FFFF0000.
  const quint64 key = (quint64(character) << 32) | colour;
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end())
    return *it;
  const QFontMetrics metrics(font());
  const QString text = QString::fromUcs4(&character, 1);
  const int margin = font().pixelSize() / 4 + 2; // room for emboldening and overhangs
  GlyphImage glyph;
  glyph.advance = metrics.horizontalAdvance(text);
  const QPoint origin(margin, margin + metrics.ascent());
  const QSize logical(glyph.advance + 2 * margin, metrics.height() + 2 * margin);
  glyph.image = QImage(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
  glyph.image.fill(Qt::transparent);
  glyph.image.setDevicePixelRatio(ratio);
  QPainter p(&glyph.image);
  p.setFont(font());
  p.setPen(QColor::fromRgb(colour));
  p.drawText(origin, text);
  p.end();
  // With ratio 1 the image's pixels map one-to-one onto the device-pixel coordinates used when
  // drawing; origin is converted to match.
  glyph.image.setDevicePixelRatio(1);
  glyph.origin = QPoint(qRound(origin.x() * ratio), qRound(origin.y() * ratio));
  // Only the inked part is kept, so each paint blends as few pixels as it can.
  QRect ink;
  for (int y = 0; y < glyph.image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(glyph.image.constScanLine(y));
    for (int x = 0; x < glyph.image.width(); ++x)
      if (qAlpha(line[x]))
        ink |= QRect(x, y, 1, 1);
  }
  // A glyph with no ink, such as a space, keeps one transparent pixel; its advance still moves the
  // pen.
  if (ink.isEmpty())
    ink = QRect(0, 0, 1, 1);
  glyph.image = glyph.image.copy(ink);
  glyph.origin -= ink.topLeft();
  return *m_glyphs.insert(key, glyph);
}

void TransparentLabel::drawLineFromGlyphImages(QPainter &painter, const QColor &colour, const QRect &place) {
  const qreal ratio = devicePixelRatio();
  const QList<uint> characters = m_text.toUcs4();
  int width = 0;
  // The first pass sums advances for alignment and fills the cache, so the second pass only finds
  // entries.
  for (uint c : characters)
    width += glyphImage(c, colour.rgb(), ratio).advance;
  const QFontMetrics metrics(font());
  int x = place.left();
  if (m_horizontal == Centre)
    x += (place.width() - width) / 2;
  else if (m_horizontal == Right)
    x += place.width() - width;
  // Place height 100, font height 60, ascent 48, Middle: baseline 48 + 20 = 68 below the top.
  int baseline = place.top() + metrics.ascent();
  if (m_vertical == Middle)
    baseline += (place.height() - metrics.height()) / 2;
  else if (m_vertical == Bottom)
    baseline += place.height() - metrics.height();
  // In device pixels, so the images are copied as they are, never resampled.
  painter.save();
  painter.scale(1 / ratio, 1 / ratio);
  for (uint c : characters) {
    const GlyphImage &glyph = glyphImage(c, colour.rgb(), ratio);
    // At ratio 1.5, logical x 10 lands on device column 15; subtracting origin puts the cropped
    // ink where the full image would have.
    painter.drawImage(QPoint(qRound(x * ratio), qRound(baseline * ratio)) - glyph.origin, glyph.image);
    x += glyph.advance;
  }
  painter.restore();
}

void TransparentLabel::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    emit leftButtonPressed(at.x(), at.y(), modifierBits(event->modifiers()));
  }
  QWidget::mousePressEvent(event);
}

void TransparentLabel::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  QWidget *window = this->window();
  if (window == this || !isVisible())
    return;
  QWidget *parent = parentWidget();
  // Old and new positions are in the parent's coordinates; repainting both areas erases the old
  // glyphs and draws the new.
  const QRect before(parent->mapTo(window, event->oldPos()), size());
  const QRect after(parent->mapTo(window, event->pos()), size());
  window->repaint(QRegion(before) + QRegion(after));
}

} // namespace ui
