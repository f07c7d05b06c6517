#pragma once
// The fatal error: the program's only report. A modal box captioned "错误", then exit code -1
// without the exit clean-up.

#include <QString>
#include <QStringView>

#include <cstddef>

namespace app {

namespace fatalMessage {
inline constexpr QStringView kStartWindowFailed = u"载入启动窗口失败";
inline constexpr QStringView kWindowNotLoaded = u"指定窗口或窗口组件不存在或尚未载入";
} // namespace fatalMessage

// The message text of the box: "运行时出错!", two CR LF, then "错误信息：", the message and one
// CR LF when there is a message.
QString fatalErrorText(QStringView message);

[[noreturn]] void fatalError(QStringView message);
// Memory exhaustion anywhere: the fatal error "分配 N 字节内存失败!". It needs no memory of its
// own: the message is made in place and the reserve is released before the box is shown.
[[noreturn]] void outOfMemory(std::size_t bytes);
// Sets the reserve aside; start-up does this first of all.
void reserveMemoryForFatalError();

} // namespace app
