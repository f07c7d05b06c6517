// Must not compile: the shell knows nothing of the windows made on it.
#include "ui/gift_window.h"
