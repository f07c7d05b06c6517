#include "ui/program.h"

#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/platform_x11.h"
#include "ui/program_icon.h"

#include <QApplication>

namespace ui {

app::StartupOptions programOptions() {
  app::StartupOptions options;
  options.startWindow = &giftWindowSlot;
  options.windowSystem = windowSystemHooks();
  options.prepareApplication = [] {
    installFontSubstitutions();
    QApplication::setWindowIcon(programIcon());
  };
  return options;
}

} // namespace ui
