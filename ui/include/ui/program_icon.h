#pragma once
// The program's icon: the tray picture, also the icon of the windows' taskbar buttons.

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace ui {

QByteArray trayPictureBytes(); // the ICO file, as compiled into the program
// The tray's 16x16 image drawn again at 32x32 from the same source, with device pixel ratio 2,
// for screens at scale 2.
QImage trayImage2x();
// The tray image, with its 32x32 version for screens at scale 2.
QIcon programIcon();

} // namespace ui
