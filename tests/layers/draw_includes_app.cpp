// Must not compile: the draw core sees nothing of the layers above it.
#include "app/prize_draw.h"
