/*
 * Restyles push buttons, framed line edits, check boxes, radio buttons, group boxes and framed
 * combo and spin boxes over a base style, and passes everything else to QProxyStyle. The
 * constructor takes the edit and button border colours from the scheme, and every other colour is
 * a file constant. polish turns on hover tracking for each button the theme paints, so that the
 * hot face can follow the mouse, and unpolish undoes only what polish set. Painting first checks
 * the widget's type and frame, then uses the pixel helpers; button and group box painting switches
 * antialiasing off so each fill lands on whole pixels. Group box caption placement comes from one
 * method that both painting and subControlRect use, so layout and drawing agree.
 */
#include "ui/olive_style.h"

#include "ui/control_theme.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Top and bottom row colours of the normal button face. kHot* replaces it while the button is
// hovered, focused or default, and kCentre* is the inner gradient painted 2 px inside either one.
const QColor kFaceTop(255, 255, 255);
const QColor kFaceBottom(226, 223, 214);
const QColor kCentreTop(252, 252, 251);
const QColor kCentreBottom(236, 225, 201);
const QColor kHotTop(255, 240, 207);
const QColor kHotBottom(229, 151, 0);
// Flat fills used instead of the gradients: kPressedFace for a pressed or checked button and
// kDisabledFace for a disabled one. kDisabledText is the label pen of a disabled button.
const QColor kPressedFace(239, 227, 206);
const QColor kDisabledFace(245, 244, 234);
const QColor kDisabledText(165, 162, 148);
const QColor kGroupFrame(191, 184, 191); // one colour for every scheme

// Per-scheme border colours. edit rings line edits and framed combo and spin boxes; button rings
// push buttons, check boxes and radio buttons.
struct SchemeColours {
  QColor edit;
  QColor button;
};

// Any scheme other than BlueScheme or SilverScheme, including a value outside the enum, gets the
// default branch's colours.
SchemeColours schemeColours(ColourScheme scheme) {
  switch (scheme) {
  case BlueScheme:
    return {QColor(123, 158, 189), QColor(0, 60, 115)};
  case SilverScheme:
    return {QColor(198, 197, 215), QColor(0, 60, 116)};
  default: // olive green
    return {QColor(164, 185, 127), QColor(55, 98, 6)};
  }
}

// Set on a button whose hover tracking the theme switched on, so that only that is undone.
const char *const kHoverByTheme = "vostrelHoverByTheme";

// The desktop's button face: one colour whatever state the control is in.
QColor buttonFace(const QPalette &palette) { return palette.color(QPalette::Active, QPalette::Button); }

// Disabled border colour: each channel is lowered by 32 and clamped at 0. For example (240, 240,
// 240) gives (208, 208, 208), and (20, 100, 40) gives (0, 68, 8). Alpha is not carried over, so
// the result is opaque.
QColor darkened(const QColor &colour) {
  return QColor(std::max(0, colour.red() - 32), std::max(0, colour.green() - 32), std::max(0, colour.blue() - 32));
}

// Lets callers pass sizes such as width - 2 without checking them first: a zero or negative size
// draws nothing.
void fill(QPainter *painter, const QRect &rect, const QBrush &brush) {
  if (!rect.isEmpty())
    painter->fillRect(rect, brush);
}

// Row by row, so that the first and the last row carry the two colours exactly.
void fillVerticalGradient(QPainter *painter, const QRect &rect, const QColor &top, const QColor &bottom) {
  const int rows = rect.height();
  if (rect.isEmpty())
    return;
  // Each channel runs linearly from top at row 0 to bottom at the last row. For example, 3 rows
  // going from red 255 to 225 give 255, 240 and 225. A single row uses span 1, which avoids a
  // division by zero, and it gets the top colour.
  const double span = rows > 1 ? rows - 1 : 1;
  auto mix = [span](int from, int to, int row) { return int(std::lround(from + (to - from) * (row / span))); };
  for (int row = 0; row < rows; ++row) {
    const QColor colour(mix(top.red(), bottom.red(), row), mix(top.green(), bottom.green(), row),
                        mix(top.blue(), bottom.blue(), row));
    painter->fillRect(QRect(rect.left(), rect.top() + row, rect.width(), 1), colour);
  }
}

// A 1-pixel ring on the edge of rect.
void outline(QPainter *painter, const QRect &rect, const QColor &colour) {
  if (rect.isEmpty())
    return;
  // The top and bottom rows span the full width, while the sides fill only the rows between them.
  // When the rect is 1 px high, top and bottom coincide, and the side strips get height -1, so
  // fill skips them.
  painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
  painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
  fill(painter, QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), colour);
  fill(painter, QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), colour);
}

// Tells drawText whether '&' mnemonics are underlined or hidden, following the style's
// SH_UnderlineShortcut hint for this option and widget.
int mnemonicFlag(const QStyle *style, const QStyleOption *option, const QWidget *widget) {
  return style->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
}

} // namespace

OliveStyle::OliveStyle(ColourScheme scheme, QStyle *base) : QProxyStyle(base) {
  const SchemeColours colours = schemeColours(scheme);
  m_editBorder = colours.edit;
  m_buttonBorder = colours.button;
}

// polish and drawControl run the same test, so a button gets hover tracking only when it will also
// be painted here. Command link buttons stay with the base style.
bool OliveStyle::themesButton(const QWidget *widget) {
  const auto *button = qobject_cast<const QPushButton *>(widget);
  if (!button || qobject_cast<const QCommandLinkButton *>(button))
    return false;
  const bool hasText = !button->text().isEmpty();
  // A picture button keeps the look its picture was made for.
  if (!hasText && !button->icon().isNull())
    return false;
  // A bare button without text or any setting of its own is a placeholder, not a control to dress.
  if (!hasText && !button->isDefault() && !button->isFlat() && !button->isCheckable() && !button->menu())
    return false;
  // A button with text reaches this line, and so does a button with no text and no icon that is
  // default, flat, checkable or has a menu.
  return true;
}

// A frameless line edit keeps the base style's look.
bool OliveStyle::themesEdit(const QWidget *widget) {
  const auto *edit = qobject_cast<const QLineEdit *>(widget);
  return edit && edit->hasFrame();
}

void OliveStyle::polish(QWidget *widget) {
  QProxyStyle::polish(widget);
  // Without WA_Hover, State_MouseOver never reaches drawButtonBevel's hot face. A widget that
  // already had the attribute is not marked, so unpolish leaves its setting alone.
  if (themesButton(widget) && !widget->testAttribute(Qt::WA_Hover)) {
    widget->setAttribute(Qt::WA_Hover, true);
    widget->setProperty(kHoverByTheme, true);
  }
}

void OliveStyle::unpolish(QWidget *widget) {
  // Both the attribute and the marker are cleared before the base unpolish, so a later polish
  // starts from the widget's own setting.
  if (widget->property(kHoverByTheme).toBool()) {
    widget->setAttribute(Qt::WA_Hover, false);
    widget->setProperty(kHoverByTheme, QVariant());
  }
  QProxyStyle::unpolish(widget);
}

void OliveStyle::drawButtonBevel(const QStyleOptionButton &button, QPainter *painter) const {
  const QRect rect = button.rect;
  const QColor face = buttonFace(button.palette);
  const bool enabled = button.state & State_Enabled;
  // A checked toggle button (State_On) paints the same as a held-down one.
  const bool pressed = button.state & (State_Sunken | State_On);
  const bool hot =
      (button.state & (State_MouseOver | State_HasFocus)) || (button.features & QStyleOptionButton::DefaultButton);

  fill(painter, rect, face);
  // The border, its corner pixels left out so that the corners look rounded off.
  const QRect border = rect.adjusted(1, 1, -1, -1);
  const QColor borderColour = enabled ? m_buttonBorder : darkened(face);
  fill(painter, QRect(border.left() + 1, border.top(), border.width() - 2, 1), borderColour);
  fill(painter, QRect(border.left() + 1, border.bottom(), border.width() - 2, 1), borderColour);
  fill(painter, QRect(border.left(), border.top() + 1, 1, border.height() - 2), borderColour);
  fill(painter, QRect(border.right(), border.top() + 1, 1, border.height() - 2), borderColour);

  // In the 20x10 example this inner face spans (2,2)-(17,7). An enabled, unpressed button gets the
  // outer gradient here and the centre gradient at (4,4)-(15,5), which leaves a 2 px rim of the
  // hot or normal colours.
  const QRect face2 = border.adjusted(1, 1, -1, -1);
  if (!enabled) {
    fill(painter, face2, kDisabledFace);
  } else if (pressed) {
    fill(painter, face2, kPressedFace);
  } else {
    fillVerticalGradient(painter, face2, hot ? kHotTop : kFaceTop, hot ? kHotBottom : kFaceBottom);
    fillVerticalGradient(painter, face2.adjusted(2, 2, -2, -2), kCentreTop, kCentreBottom);
  }
}

// Only the text is painted; this method draws no icon. The text is centred in a 2 px inset. While
// the button is pressed or checked it shifts 1 px right and down, but not when the button is
// disabled.
void OliveStyle::drawButtonLabel(const QStyleOptionButton &button, QPainter *painter, const QWidget *widget) const {
  const bool enabled = button.state & State_Enabled;
  QRect rect = button.rect.adjusted(2, 2, -2, -2);
  if (enabled && (button.state & (State_Sunken | State_On)))
    rect.translate(1, 1);
  if (!button.text.isEmpty()) {
    // The painter carries the button's own font; the theme only chooses the colour.
    painter->setPen(enabled ? QColor(Qt::black) : kDisabledText);
    painter->drawText(rect, Qt::AlignCenter | mnemonicFlag(proxy(), &button, widget), button.text);
  }
}

// The desktop's dotted focus rectangle: every other pixel inverted, so it shows on any face.
void OliveStyle::drawButtonFocus(const QStyleOptionButton &button, QPainter *painter) const {
  // The dots sit 3 px inside the edge, on the face within the border. A rectangle smaller than 2
  // px in either direction gets no focus ring.
  const QRect rect = button.rect.adjusted(3, 3, -3, -3);
  if (rect.width() < 2 || rect.height() < 2)
    return;
  QPaintEngine *engine = painter->paintEngine();
  // Where the engine supports raster ops, each white dot XORs the pixel under it. Otherwise black
  // dots are drawn. save and restore keep the composition mode from reaching later painting.
  const bool invert = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
  painter->save();
  if (invert)
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor dot = invert ? QColor(Qt::white) : QColor(Qt::black);
  auto dotAt = [&](int x, int y) {
    // Dots are chosen by pixel parity, so the sides meet in one checker pattern. The side loop
    // skips the top and bottom rows already drawn, because under XOR a pixel drawn twice would
    // flip back.
    if ((x + y) % 2 == 0)
      painter->fillRect(QRect(x, y, 1, 1), dot);
  };
  for (int x = rect.left(); x <= rect.right(); ++x) {
    dotAt(x, rect.top());
    dotAt(x, rect.bottom());
  }
  for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
    dotAt(rect.left(), y);
    dotAt(rect.right(), y);
  }
  painter->restore();
}

void OliveStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
  const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
  // CE_PushButton paints bevel, label and focus together. When asked for CE_PushButtonBevel or
  // CE_PushButtonLabel alone, only that part is painted.
  if (button && themesButton(widget) &&
      (element == CE_PushButton || element == CE_PushButtonBevel || element == CE_PushButtonLabel)) {
    // Saving the painter here keeps the pen and render hint changes from reaching the caller.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (element != CE_PushButtonLabel)
      drawButtonBevel(*button, painter);
    if (element != CE_PushButtonBevel)
      drawButtonLabel(*button, painter, widget);
    if (element == CE_PushButton && (button->state & State_HasFocus))
      drawButtonFocus(*button, painter);
    painter->restore();
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void OliveStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const {
  const QColor face = buttonFace(option->palette);
  const bool enabled = option->state & State_Enabled;

  // A frame option with lineWidth 0 falls through to the base style, while an option that is not a
  // frame option is still themed.
  if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && themesEdit(widget)) {
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (!frame || frame->lineWidth > 0) {
      // themesEdit has already confirmed a QLineEdit, which the static_cast relies on. Read-only
      // comes from either the option state or the widget itself.
      const bool readOnly = (option->state & State_ReadOnly) || static_cast<const QLineEdit *>(widget)->isReadOnly();
      painter->save();
      // The ring inside the frame is the box's own background, the button face where it takes no typing.
      if (element == PE_PanelLineEdit)
        fill(painter, option->rect, (!enabled || readOnly) ? QBrush(face) : option->palette.brush(QPalette::Base));
      else
        outline(painter, option->rect.adjusted(1, 1, -1, -1),
                (!enabled || readOnly) ? face : option->palette.color(QPalette::Base));
      // Every themed edit ends with a 1 px ring on its outer edge, drawn over whatever the panel
      // or frame step painted.
      outline(painter, option->rect, enabled ? m_editBorder : darkened(face));
      painter->restore();
      return;
    }
  }

  // Check box and radio indicators keep the base style's drawing, with a border-coloured ring
  // drawn on top. The widget type test leaves indicators drawn for other widgets unchanged.
  if (element == PE_IndicatorCheckBox && qobject_cast<const QCheckBox *>(widget)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->save();
    outline(painter, option->rect, enabled ? m_buttonBorder : darkened(face));
    painter->restore();
    return;
  }

  if (element == PE_IndicatorRadioButton && qobject_cast<const QRadioButton *>(widget)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(enabled ? m_buttonBorder : darkened(face), 1));
    // The half-pixel inset keeps the 1 px antialiased pen, which is centred on the path, inside
    // the indicator rectangle.
    painter->drawEllipse(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
    return;
  }

  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Empty text or a zero width gives an invalid QRect, which suppresses both the caption and the gap
// in the top line. Once visualAlignment has mirrored the alignment for right-to-left text, a left
// caption starts 9 px in and a right one ends 10 px before the edge. A centred caption uses
// integer halving: a 200 px box at x 0 with 50 px of text starts at 75.
QRect OliveStyle::groupCaptionRect(const QStyleOptionGroupBox &box, const QWidget *widget) const {
  const int width =
      box.text.isEmpty() ? 0 : box.fontMetrics.size(mnemonicFlag(proxy(), &box, widget), box.text).width();
  if (width <= 0)
    return QRect();
  const QRect rect = box.rect;
  const Qt::Alignment align = visualAlignment(box.direction, box.textAlignment);
  int left = rect.left() + 9;
  if (align & Qt::AlignHCenter)
    left = rect.left() + (rect.width() - width) / 2;
  else if (align & Qt::AlignRight)
    left = rect.right() + 1 - 10 - width;
  return QRect(left, rect.top(), width, box.fontMetrics.height());
}

void OliveStyle::drawGroupBox(const QStyleOptionGroupBox &box, QPainter *painter, const QWidget *widget) const {
  const QRect rect = box.rect;
  // The top line runs at half the font height, for example 8 px down for a 16 px font.
  // subControlRect reports SC_GroupBoxFrame from the same offset.
  const int top = rect.top() + box.fontMetrics.height() / 2;
  const QRect caption = (box.subControls & SC_GroupBoxLabel) ? groupCaptionRect(box, widget) : QRect();

  if (box.subControls & SC_GroupBoxFrame) {
    const int left = rect.left();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // The top line stops behind the caption; the panel's own background shows there.
    auto topLine = [&](int from, int to) { fill(painter, QRect(from, top, to - from + 1, 1), kGroupFrame); };
    // min and max keep each segment inside the 3 px corner cuts. A caption that reaches past a
    // corner yields a segment of zero or negative width, which fill skips.
    if (caption.isValid()) {
      topLine(left + 3, std::min(right - 3, caption.left() - 1));
      topLine(std::max(left + 3, caption.right() + 1), right - 3);
    } else {
      topLine(left + 3, right - 3);
    }
    fill(painter, QRect(left + 3, bottom, rect.width() - 6, 1), kGroupFrame);
    // The sides start 3 px below the top line and stop 3 px above the bottom one. With top 8 and
    // bottom 99 they cover rows 11 through 96, a height of 86.
    fill(painter, QRect(left, top + 3, 1, bottom - top - 5), kGroupFrame);
    fill(painter, QRect(right, top + 3, 1, bottom - top - 5), kGroupFrame);
    // In the top-left corner, steps 1 and 2 set (left+1, top+2) and (left+2, top+1), which joins
    // the side's first row top+3 to the top line's first column left+3.
    for (int step = 1; step <= 2; ++step) { // the corners, cut by 3-pixel diagonals
      fill(painter, QRect(left + step, top + 3 - step, 1, 1), kGroupFrame);
      fill(painter, QRect(right - step, top + 3 - step, 1, 1), kGroupFrame);
      fill(painter, QRect(left + step, bottom - 3 + step, 1, 1), kGroupFrame);
      fill(painter, QRect(right - step, bottom - 3 + step, 1, 1), kGroupFrame);
    }
  }

  // The caption rect already carries the chosen alignment, so the text is simply left aligned
  // inside it, and no background is filled.
  if (caption.isValid()) {
    painter->setPen(box.palette.color(QPalette::WindowText));
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | mnemonicFlag(proxy(), &box, widget), box.text);
  }
}

void OliveStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const {
  // Anything that is not a QGroupBox with a group box option goes to the base style.
  if (control == CC_GroupBox && qobject_cast<const QGroupBox *>(widget)) {
    if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, false);
      drawGroupBox(*box, painter, widget);
      painter->restore();
      return;
    }
  }

  // Combo boxes and spin boxes keep the platform's drawing inside a frame in the edit colour.
  bool framed = false;
  if (control == CC_ComboBox && qobject_cast<const QComboBox *>(widget)) {
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    framed = combo && combo->frame;
  } else if (control == CC_SpinBox && qobject_cast<const QAbstractSpinBox *>(widget) &&
             !qobject_cast<const QDateTimeEdit *>(widget)) {
    const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
    framed = spin && spin->frame;
  }
  // The base style paints first, so the ring covers its outermost pixels.
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (framed) {
    painter->save();
    const bool enabled = option->state & State_Enabled;
    outline(painter, option->rect, enabled ? m_editBorder : darkened(buttonFace(option->palette)));
    painter->restore();
  }
}

QRect OliveStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                 const QWidget *widget) const {
  // Keeps layout in step with drawGroupBox: the frame starts at half the font height, and the
  // label is the same caption rectangle that painting uses.
  if (control == CC_GroupBox && qobject_cast<const QGroupBox *>(widget)) {
    if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
      switch (subControl) {
      case SC_GroupBoxFrame:
        return box->rect.adjusted(0, box->fontMetrics.height() / 2, 0, 0);
      case SC_GroupBoxLabel:
        return groupCaptionRect(*box, widget);
      default:
        break;
      }
    }
  }
  return QProxyStyle::subControlRect(control, option, subControl, widget);
}

} // namespace ui
