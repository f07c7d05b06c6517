#include "app/fatal_error.h"

#include "draw/gbk.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {

std::string fatalErrorText(const std::string &gbkMessage) {
  std::string text = draw::gbk("运行时出错!") + "\r\n\r\n";
  if (!gbkMessage.empty())
    text += draw::gbk("错误信息：") + gbkMessage + "\r\n";
  return text;
}

void fatalError(const std::string &gbkMessage) {
  const std::string text = fatalErrorText(gbkMessage);
  if (qApp) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString::fromStdString(draw::gbkToUtf8(text)),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatalErrorBox"));
    box.exec();
  }
  // The registered exit clean-up is dropped: nothing of the program runs after this.
  std::fflush(nullptr);
  std::_Exit(-1);
}

void fatalError(const char *utf8Message) { fatalError(draw::gbk(utf8Message)); }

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
  // The message is put together in place, before anything could allocate: "分配 N 字节内存失败!"
  // in GBK.
  static char message[64];
  std::snprintf(message, sizeof message, "\xB7\xD6\xC5\xE4 %zu \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!",
                bytes);
  std::free(g_reserve);
  g_reserve = nullptr;
  fatalError(std::string(message));
}

} // namespace app
