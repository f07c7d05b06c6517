#include "support/gui_test_main.h"

#include "app/startup.h"
#include "platform/window_system.h"

#include <QStringView>

namespace support {

namespace {
QtMessageHandler g_next = nullptr;

void dropNoise(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
    return;
  if (g_next)
    g_next(type, context, message);
}
} // namespace

void prepareTestProcess() { app::prepareProcess(); }

void prepareTestApplication() {
  QApplication::setQuitOnLastWindowClosed(false);
  platform::installFontSubstitutions();
}

void dropPlatformNoise() { g_next = qInstallMessageHandler(dropNoise); }

} // namespace support
