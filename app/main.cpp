#include "app/startup.h"
#include "ui/platform_x11.h"

// Composes the program: the shell in app/, the windows and the platform hooks in ui/.
int main(int argc, char **argv) {
  app::StartupOptions options;
  options.windowSystem = ui::windowSystemHooks();
  return app::startUp(argc, argv, options);
}
