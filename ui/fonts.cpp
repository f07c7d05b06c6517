/*
 * Builds a control's font from a UTF-8 face name, pixel height and weight, preferring quality
 * rendering.
 */
#include "ui/fonts.h"

#include <QString>

namespace ui {

QFont controlFont(const char *faceUtf8, int pixelHeight, int weight) {
  QFont font(QString::fromUtf8(faceUtf8));
  font.setPixelSize(pixelHeight);
  // Only two weights result: 700 and above give Bold, so 400 gives Normal and 700 gives Bold.
  font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

} // namespace ui
