#include "ui/program.h"

#include "app/host_notices.h"
#include "platform/window_system.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

app::StartupOptions programOptions() {
  app::StartupOptions options;
  options.openStartWindow = [](app::Lifecycle &lifecycle) { return lifecycle.open<GiftWindow>(); };
  options.largestWindow = DrawWindow::kSize;
  // On the host's own screen, after the windows are gone: the audience has seen the names.
  options.tellAtEnd = [](const QString &word) {
    QMessageBox box(QMessageBox::Warning, app::noticeTitle(), word, QMessageBox::Ok);
    box.exec();
  };
  options.prepareApplication = [] {
    platform::installFontSubstitutions();
    QApplication::setWindowIcon(programIcon());
  };
  return options;
}

} // namespace ui
