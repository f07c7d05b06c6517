// Must not compile: the draw core sees nothing of the windows.
#include "ui/draw_window.h"
