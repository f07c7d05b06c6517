#pragma once
// The program as the windows make it: the gift window as the start window, the window
// system's hooks, and the fonts and icon every window needs. main() hands this to start-up;
// the test harness and the benchmarks start the same program from it.

#include "app/startup.h"

namespace ui {

app::StartupOptions programOptions();

} // namespace ui
