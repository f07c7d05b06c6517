#pragma once
// A broken property ends the run the way a crash does, so libFuzzer keeps the input.

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void require(bool condition) {
  if (!condition)
    std::abort();
}

// Well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF); counts U+FFFD.
inline bool validUtf8(const std::string &s, std::size_t &replacements) {
  replacements = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    std::uint32_t cp;
    if (c < 0x80) {
      length = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > s.size())
      return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80)
        return false;
      cp = cp << 6 | (t & 0x3F);
    }
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    replacements += cp == 0xFFFD;
    i += length;
  }
  return true;
}

} // namespace fuzz
