#pragma once
// The X11 connection Qt holds, for the few things Qt does not say to the X server itself.

#include <xcb/xcb.h>

namespace platform {

// Whether the windows are on X11: windowSystem() says so.
bool onX11();

// Qt's connection to the X server; ask it only on X11.
xcb_connection_t *x11Connection();

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

} // namespace platform
