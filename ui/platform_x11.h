#pragma once
// The one place that talks to X11 directly. Every function does nothing without X11.

#include "app/lifecycle.h"

#include <QMargins>

class QObject;
class QWidget;

namespace ui {

// Keeps a top-level window off the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER), set on the native window before it is first mapped. Being owned
// by the invisible owner is not enough for X11 taskbars.
void keepOffTaskbar(QWidget *window);

// Qt names a window with an empty title after the application ("vostrel") in _NET_WM_NAME,
// which is what taskbars show; this puts the empty title there. Call it once the native
// window exists.
void showEmptyTitle(QWidget *window);

// The frame the window manager draws around a top-level window, in the screen's own pixels
// (_NET_FRAME_EXTENTS). Without X11, Qt's frame margins scaled to them.
QMargins frameInDevicePixels(QWidget *window);

// The hooks above, as the lifecycle takes them.
app::WindowSystemHooks windowSystemHooks();

// Whether `object` is the little window that Qt docks into an XEmbed notification area
// (_NET_SYSTEM_TRAY) for a tray icon. Qt makes it anew whenever the notification area
// appears or restarts; its mouse events are the icon's mouse actions.
bool isEmbeddedTrayWindow(const QObject *object);

} // namespace ui
