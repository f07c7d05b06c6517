#pragma once
// JPEG pictures decoded with libjpeg, called directly rather than through Qt's image reader:
// the decoder is the same library on every system (Qt's own JPEG plugin carries another
// libjpeg, which a static Windows build cannot link beside this one), and a damaged picture
// is refused rather than shown half grey. A picture that does not decode gives a null image,
// never a crash or an abort.

#include <QByteArray>
#include <QImage>

namespace ui {

QImage decodeJpeg(const QByteArray &bytes);
// Reads a compiled-in picture (":/assets/...") and decodes it.
QImage decodeJpegResource(const QString &path);
// The compiled-in picture ":/assets/<name>.jpg" for a window whose device pixel ratio is given:
// above 1 its twice-as-large version "<name>@2x.jpg", marked with ratio 2 so that it paints at
// the same logical size, only crisp.
QImage decodePictureFor(const QString &name, qreal devicePixelRatio);

} // namespace ui
