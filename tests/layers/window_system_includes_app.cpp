// Must not compile: the window system sits below the shell.
#include "app/lifecycle.h"
