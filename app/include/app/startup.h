#pragma once
// Start-up, the main event loop and the normal end.

#include "app/lifecycle.h"

#include <QSize>
#include <QString>

#include <functional>
#include <string>

namespace app {

struct StartupOptions {
  // Where the program's files are; empty means the directory of the program file.
  std::string runDirectory;
  // Opens the window the program starts with (the gift window) and returns it; none, or a
  // null window, is a start window that cannot be loaded.
  std::function<QWidget *(Lifecycle &)> openStartWindow;
  // The largest window, which every screen's scale is lowered to fit; empty leaves the
  // desktop's scale as it is.
  QSize largestWindow;
  // What the windows need of the application object before the first of them exists (the
  // font substitutions, the program's icon).
  std::function<void()> prepareApplication;
  // Runs once the application object exists, before the start window is opened.
  std::function<void()> beforeLoad;
  // Runs once the start window is open, just before the main event loop.
  std::function<void(Lifecycle &)> beforeLoop;
  // Shows the host what must still be said when the program ends (names that never reached
  // the list); the log has it already.
  std::function<void(const QString &)> tellAtEnd;
  // Runs at the normal end, once the main loop has returned and the host has been told what
  // must still be said; never after a fatal error.
  std::function<void()> afterExitCleanUp;
};

// The whole life of the program; returns the process exit code.
int startUp(int argc, char **argv, const StartupOptions &options);

// Puts the process-level settings in place that must precede the application object, the
// window system among them. False, once the standard error has said why, when there is no
// display to show windows on at all.
bool prepareProcess();

} // namespace app
