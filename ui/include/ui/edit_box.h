#pragma once
// The edit box: the standard single-line text entry, with a text colour, a background colour
// and one of two border kinds. It stays a framed QLineEdit, so the control theme's style draws
// its frame.

#include <QColor>
#include <QLineEdit>

namespace ui {

class EditBox : public QLineEdit {
  Q_OBJECT
public:
  // The border kind the box was made with. Both kinds draw alike: the box keeps QLineEdit's
  // frame, and the control theme gives every framed line edit the same one-pixel frame
  // whatever its kind (OliveStyle::themesEdit looks only at hasFrame()).
  enum Border { Sunken = 0, StaticEdge = 1 };

  explicit EditBox(Border border, QWidget *parent = nullptr);

  int border() const { return m_border; }

  // A text set by the program is shown from its start.
  void setBoxText(const QString &text);

  void setColours(const QColor &text, const QColor &background);

private:
  Border m_border;
};

} // namespace ui
