#include "support/gui_test_main.h"

#include "app/startup.h"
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
  // fonts of its font folder (the Debian ones): there they stand in for Windows' own faces.
  if (QSysInfo::productType() == QLatin1String("windows") &&
      QGuiApplication::platformName() == QLatin1String("offscreen")) {
    const QStringList song{QStringLiteral("AR PL SungtiL GB")};
    const QStringList kai{QStringLiteral("AR PL KaitiM GB")};
    QFont::insertSubstitutions(QString::fromUtf8("宋体"), song);
    for (const char *face : {"楷体", "楷体_GB2312", "华文行楷"})
      QFont::insertSubstitutions(QString::fromUtf8(face), kai);
  }
}

void dropPlatformNoise() { g_next = qInstallMessageHandler(dropNoise); }

} // namespace support
