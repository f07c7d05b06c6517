#pragma once
// The one crossing between the program's code page, which the roster, the number grammar and
// the winner list are written in, and the QString the windows and the host's notices speak.

#include "draw/gbk.h"

#include <QString>

#include <algorithm>
#include <string>
#include <string_view>

namespace app {

// ASCII is the same in the code page, and the rolling number is nothing else, so it skips the
// converter at every tick.
inline QString fromCodePage(std::string_view codePage) {
  if (std::all_of(codePage.begin(), codePage.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(codePage.data(), qsizetype(codePage.size()));
  return QString::fromStdString(draw::gbkToUtf8(codePage));
}

inline std::string toCodePage(const QString &text) { return draw::utf8ToGbk(text.toStdString()); }

} // namespace app
