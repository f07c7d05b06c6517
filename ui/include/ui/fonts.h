#pragma once
// Control fonts: a stored face name, a character height in pixels, a weight. The four faces
// of the windows are Windows faces; where a system lacks one, platform::installFontSubstitutions()
// says which face stands in.

#include <QFont>

#include <string>

namespace ui {

// faceUtf8 is the face a window asks for (宋体, 楷体, 楷体_GB2312, 华文行楷); pixelHeight is the character height (the
// em height, without internal leading); weight 400 normal, 700 bold.
QFont controlFont(const char *faceUtf8, int pixelHeight, int weight);

} // namespace ui
