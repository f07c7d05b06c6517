#include "support/gui_test_main.h"

#include "app/startup.h"
#include "platform/debian_fonts.h"
#include "platform/window_system.h"

#include <QFont>
#include <QGuiApplication>
#include <QStringView>
#include <QSysInfo>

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
  // The Windows build's tests run under Wine on Qt's offscreen platform, which knows only the
  // fonts of its font folder (the Debian ones): there they stand in for Windows' own faces, as
  // they do on Linux.
  if (QSysInfo::productType() == QLatin1String("windows") &&
      QGuiApplication::platformName() == QLatin1String("offscreen"))
    for (const platform::FaceSubstitutes &s : platform::debianFaceSubstitutes())
      QFont::insertSubstitutions(s.face, s.fonts);
}

void dropPlatformNoise() { g_next = qInstallMessageHandler(dropNoise); }

} // namespace support
