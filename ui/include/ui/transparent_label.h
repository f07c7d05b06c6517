#pragma once
// The transparent label: a text drawn straight onto its window's background, with one of four
// text effects. It has no background of its own, so the window's picture shows through
// wherever no glyph is, and every property change repaints the area under it at once.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace ui {

class TransparentLabel : public QWidget {
  Q_OBJECT
public:
  // On int, so that any number is a value these take (the setters clamp it).
  enum Effect : int { Plain = 0, Engraved = 1, Embossed = 2, Shadow = 3 };
  enum HorizontalAlignment : int { Left = 0, Centre = 1, Right = 2 };
  enum VerticalAlignment : int { Top = 0, Middle = 1, Bottom = 2 };
  // The modifier keys of a press, as the press handlers receive them.
  enum Modifier { Ctrl = 1, Shift = 2, Alt = 4 };

  explicit TransparentLabel(QWidget *parent = nullptr);

  QString labelText() const { return m_text; }
  void setLabelText(const QString &text);

  // A value outside an enumeration is taken as its nearest member.
  Effect effect() const { return m_effect; }
  void setEffect(Effect effect);

  QFont labelFont() const { return font(); }
  void setLabelFont(const QFont &font);

  QColor textColour() const { return m_colour; }
  void setTextColour(const QColor &colour);

  HorizontalAlignment horizontalAlignment() const { return m_horizontal; }
  void setHorizontalAlignment(HorizontalAlignment alignment);

  bool wordWrap() const { return m_wordWrap; }
  void setWordWrap(bool on);

  // Used only while word wrap is off.
  VerticalAlignment verticalAlignment() const { return m_vertical; }
  void setVerticalAlignment(VerticalAlignment alignment);

signals:
  // The left mouse button went down over the label; x and y within it, modifiers as Modifier bits.
  void leftButtonPressed(int x, int y, int modifiers);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  // A moved label repaints the areas it left and entered at once, as a property change does.
  void moveEvent(QMoveEvent *event) override;
  // A font set by any path, the window's zoom included, makes the glyph images anew.
  void changeEvent(QEvent *event) override;

private:
  void repaintUnder();
  int flags() const;
  void drawCopy(QPainter &painter, const QColor &colour, const QRect &place);
  void drawLineFromGlyphImages(QPainter &painter, const QColor &colour, const QRect &place);

  // Qt draws glyphs above 64 device pixels as outlines every time; the number rolls at that
  // size, so a single line of a large font is put together from glyph images made once per
  // character, in the screen's own pixels so that each paint is a plain copy.
  struct GlyphImage {
    QImage image;  // in device pixels
    QPoint origin; // the pen position within the image, in device pixels
    int advance = 0;
  };
  const GlyphImage &glyphImage(char32_t character, QRgb colour, qreal ratio);
  QHash<quint64, GlyphImage> m_glyphs;
  qreal m_glyphRatio = 0; // the device pixel ratio the glyph images were made for

  QString m_text;
  Effect m_effect = Plain;
  QColor m_colour{0, 0, 0};
  HorizontalAlignment m_horizontal = Left;
  bool m_wordWrap = false;
  VerticalAlignment m_vertical = Top;
};

} // namespace ui
