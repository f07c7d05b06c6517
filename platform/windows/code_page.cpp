// GBK through Windows' own code page 936, whatever the ANSI code page of this Windows is, so
// the texts are right on an English Windows too. Windows' table is glibc's, byte for byte,
// except that Windows also maps the user-defined area (AAA1-AFFE, F8A1-FEFE, A140-A7A0) to
// the private use area, where glibc has no characters, and goes on past it: the other codes
// GBK leaves unassigned (A2E3, A6D9-A6F3, A8BC, A8BF, A989-A995, FE50-FEA0) it reads as the
// private-use characters U+E766-U+E864, and U+F8F5 it writes as byte FF. GB18030 gave most of
// those codes real characters (FE9F is 䶮), and the caller reads and writes them from its own
// GB18030 table, the same on every system; so here those characters count as ones code page
// 936 lacks, and the user-defined area is all Windows has beyond glibc.

#include "platform/system.h"
#include "wide.h"

namespace platform {

namespace {

constexpr UINT kGbk = 936;

// The characters Windows' code page 936 has beyond GBK and its user-defined area (see above).
bool beyondGbk(char32_t c) { return (c >= 0xE766 && c <= 0xE864) || c == 0xF8F5; }

// The length of the GBK character at the start of `gbk` if Windows maps it, else 0.
std::size_t gbkCharacter(std::string_view gbk) {
  const auto lead = static_cast<unsigned char>(gbk[0]);
  if (lead < 0x80)
    return 1;
  const std::size_t length = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  if (length > gbk.size())
    return 0;
  wchar_t wide[2];
  return MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(length), wide, 2) > 0 &&
                 !beyondGbk(wide[0])
             ? length
             : 0;
}

// The length of the well-formed UTF-8 character at the start of `utf8` (no overlong forms,
// no surrogates, nothing above U+10FFFF), else 0.
std::size_t utf8Character(std::string_view utf8) {
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  if (b0 < 0x80)
    return 1;
  const std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (b0 < 0xC2 || b0 > 0xF4 || length > utf8.size())
    return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
      return 0;
  const auto b1 = static_cast<unsigned char>(utf8[1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) ||
      (b0 == 0xF4 && b1 >= 0x90))
    return 0;
  return length;
}

// The length of the character at the start of `utf8` if it is well formed and no character
// beyond GBK (above), else 0.
std::size_t runCharacter(std::string_view utf8) {
  const std::size_t length = utf8Character(utf8);
  if (length == 3) {
    auto bits = [&](std::size_t i, unsigned mask) { return static_cast<char32_t>(utf8[i] & mask); };
    if (beyondGbk(bits(0, 0x0F) << 12 | bits(1, 0x3F) << 6 | bits(2, 0x3F)))
      return 0;
  }
  return length;
}

// Whether the whole UTF-16 text has a GBK form; appends it when it has.
bool appendGbk(std::wstring_view wide, std::string &gbk) {
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, &usedDefault);
  if (n <= 0 || usedDefault)
    return false;
  const std::size_t at = gbk.size();
  gbk.resize(at + static_cast<std::size_t>(n));
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), gbk.data() + at, n,
                      nullptr, nullptr);
  return true;
}

} // namespace

bool gbkToUtf8Run(std::string_view &gbk, std::string &utf8) {
  std::size_t valid = 0;
  while (valid < gbk.size()) {
    const std::size_t length = gbkCharacter(gbk.substr(valid));
    if (length == 0)
      break;
    valid += length;
  }
  if (valid > 0) {
    const std::string_view run = gbk.substr(0, valid);
    std::wstring wide(run.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(kGbk, 0, run.data(), static_cast<int>(run.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    utf8 += toUtf8(wide);
    gbk.remove_prefix(valid);
  }
  return gbk.empty();
}

bool utf8ToGbkRun(std::string_view &utf8, std::string &gbk) {
  // Runs of up to 1024 bytes at once; a run with a character GBK lacks is taken one character at
  // a time to find where it stops. The bound keeps a text of many such characters from being
  // tried whole again after each of them.
  constexpr std::size_t kRunBytes = 1024;
  while (!utf8.empty()) {
    std::size_t valid = 0;
    while (valid < utf8.size() && valid < kRunBytes) {
      const std::size_t length = runCharacter(utf8.substr(valid));
      if (length == 0)
        break;
      valid += length;
    }
    if (valid == 0)
      return false;
    if (appendGbk(toWide(utf8.substr(0, valid)), gbk)) {
      utf8.remove_prefix(valid);
      continue;
    }
    for (std::size_t done = 0; done < valid;) {
      const std::size_t length = runCharacter(utf8);
      if (!appendGbk(toWide(utf8.substr(0, length)), gbk))
        return false;
      utf8.remove_prefix(length);
      done += length;
    }
  }
  return true;
}

} // namespace platform
