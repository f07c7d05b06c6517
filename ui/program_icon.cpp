/*
 * Builds the program icon from the tray picture in the resources, decoded by trayImage, and adds
 * the double-resolution PNG as a second size when it loads. If trayImage yields a null image, the
 * whole icon is empty, even when the 2x picture exists.
 */
#include "ui/program_icon.h"

#include "ui/icon_image.h"

#include <QFile>
#include <QPixmap>

namespace ui {

QByteArray trayPictureBytes() {
  QFile file(QStringLiteral(":/assets/tray.ico"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

QImage trayImage2x() {
  QImage image(QStringLiteral(":/assets/tray@2x.png"));
  image.setDevicePixelRatio(2); // 16x16 in logical pixels, like the image it stands for
  return image;
}

QIcon programIcon() {
  const QImage image = trayImage(trayPictureBytes());
  if (image.isNull())
    return {};
  QIcon icon(QPixmap::fromImage(image));
  if (const QImage large = trayImage2x(); !large.isNull())
    icon.addPixmap(QPixmap::fromImage(large));
  return icon;
}

} // namespace ui
