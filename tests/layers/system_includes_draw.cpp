// Must not compile: the system layer sits below the draw core.
#include "draw/gbk.h"
