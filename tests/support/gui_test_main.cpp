#include "support/gui_test_main.h"

#include "app/startup.h"
#include "ui/fonts.h"

namespace support {

void prepareTestProcess() { app::prepareProcess(); }

void prepareTestApplication() {
  QApplication::setQuitOnLastWindowClosed(false);
  ui::installFontSubstitutions();
}

} // namespace support
