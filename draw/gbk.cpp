#include "draw/gbk.h"

#include "platform/system.h"

#include <algorithm>

namespace draw {

namespace {

size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  if (lead >= 0xE0)
    return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2)
    return 2;
  return 1;
}

} // namespace

std::string gbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  while (!platform::gbkToUtf8Run(gbk, out)) {
    // A bad or cut-off sequence: mark the one lead byte and carry on after it, so the byte
    // after it is read as a character of its own.
    out += "\xEF\xBF\xBD";
    gbk.remove_prefix(1);
  }
  return out;
}

std::string utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!platform::utf8ToGbkRun(utf8, out)) {
    size_t skip = std::min(utf8SequenceLength(static_cast<unsigned char>(utf8[0])), utf8.size());
    // A broken sequence is skipped only as far as its bytes really continue it.
    for (size_t i = 1; i < skip; ++i)
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        skip = i;
        break;
      }
    // One "?" per UTF-16 unit, as the Windows conversion gives: a character outside the basic
    // plane (a whole four-byte sequence) is a surrogate pair there, so "??".
    out += skip == 4 ? "??" : "?";
    utf8.remove_prefix(skip);
  }
  return out;
}

} // namespace draw

namespace draw {

std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < gbk.size()) {
    // Lead bytes run from 0x81 to 0xFE; 0x80 (the euro sign) and 0xFF stand alone.
    const auto c = static_cast<unsigned char>(gbk[i]);
    const std::size_t len = c >= 0x81 && c <= 0xFE ? 2 : 1;
    if (i + len > maxBytes || i + len > gbk.size())
      break;
    i += len;
  }
  return gbk.substr(0, i);
}

} // namespace draw
