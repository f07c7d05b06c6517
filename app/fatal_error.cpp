#include "app/fatal_error.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringBuilder>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {

QString fatalErrorText(QStringView message) {
  QString text = QStringLiteral("运行时出错!\r\n\r\n");
  if (!message.isEmpty())
    text += QStringLiteral("错误信息：") % message % QStringLiteral("\r\n");
  return text;
}

void fatalError(QStringView message) {
  const QString text = fatalErrorText(message);
  if (qApp) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatalErrorBox"));
    box.exec();
  }
  // The registered exit clean-up is dropped: nothing of the program runs after this.
  std::fflush(nullptr);
  std::_Exit(-1);
}

namespace {
// What the fatal error needs to show its box once memory has run out: handed back the moment
// it has, so nothing on the way to the box fails for want of it.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;
void *g_reserve = nullptr;
bool g_outOfMemory = false;
} // namespace

void reserveMemoryForFatalError() {
  if (!g_reserve)
    g_reserve = std::malloc(kReserveBytes);
}

void outOfMemory(std::size_t bytes) {
  // Out of memory again while the box is being made: end at once, still with -1.
  if (g_outOfMemory)
    std::_Exit(-1);
  g_outOfMemory = true;
  // The message is put together in place, before anything could allocate.
  static char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", bytes);
  std::free(g_reserve);
  g_reserve = nullptr;
  fatalError(QString::fromUtf8(message));
}

} // namespace app
