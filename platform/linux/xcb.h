#pragma once
// The X11 connection Qt holds, for the few things Qt does not say to the X server itself.

#include <xcb/xcb.h>

namespace platform {

// Null when the program does not run on X11 (Wayland, Qt's offscreen platform).
xcb_connection_t *x11Connection();

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

} // namespace platform
