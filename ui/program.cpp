#include "ui/program.h"

#include "platform/window_system.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/program_icon.h"

#include <QApplication>

namespace ui {

app::StartupOptions programOptions() {
  app::StartupOptions options;
  options.startWindow = &giftWindowSlot;
  options.largestWindow = DrawWindow::kSize;
  options.prepareApplication = [] {
    platform::installFontSubstitutions();
    QApplication::setWindowIcon(programIcon());
  };
  return options;
}

} // namespace ui
