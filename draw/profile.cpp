#include "draw/profile.h"

#include "draw/gbk.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace draw {

namespace {

// Byte 1A, the old end-of-file mark some editors still append, is a blank like any other.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A; }

// How the host's editors and callers pad names: every byte from 01 to 20 (hex) counts.
std::string_view skipLeadingControls(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x01 && static_cast<unsigned char>(s[i]) <= 0x20)
    ++i;
  return s.substr(i);
}

std::string_view trimTrailingBlanks(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && isBlank(static_cast<unsigned char>(s[end - 1])))
    --end;
  return s.substr(0, end);
}

std::string_view trimBlanks(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size() && isBlank(static_cast<unsigned char>(s[begin])))
    ++begin;
  return trimTrailingBlanks(s.substr(begin));
}

// A character of the code page is one byte, a lead byte 81-FE and a trail byte 40-FE other than
// 7F, or a four-byte GB18030 form. A trail byte may look like "]" or an ASCII letter, and the
// second and fourth bytes of a four-byte form are digits; none must be taken for what it looks
// like. In UTF-8 every byte of a longer character is 80 or above, so there each byte may be
// taken on its own.
std::size_t characterLength(std::string_view s, std::size_t i, bool gbkText) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (gbkText && lead >= 0x81 && lead <= 0xFE && i + 1 < s.size()) {
    if (startsWithFourByteForm(s.substr(i)))
      return 4;
    const unsigned char trail = static_cast<unsigned char>(s[i + 1]);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
      return 2;
  }
  return 1;
}

unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Whole names, ASCII letters without regard to case, everything else byte for byte.
bool sameName(std::string_view a, std::string_view b, bool gbkText) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t length = characterLength(a, i, gbkText);
    if (characterLength(b, i, gbkText) != length)
      return false;
    if (length > 1) {
      if (a.substr(i, length) != b.substr(i, length))
        return false;
    } else if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += length;
  }
  return true;
}

// The name of a header line that starts with "[" (after blanks): up to the last "]" on the
// line. A line without "]" is no header at all.
std::optional<std::string_view> sectionName(std::string_view afterBracket, bool gbkText) {
  std::optional<std::size_t> end;
  for (std::size_t i = 0; i < afterBracket.size();) {
    const std::size_t length = characterLength(afterBracket, i, gbkText);
    if (length == 1 && afterBracket[i] == ']')
      end = i;
    i += length;
  }
  if (!end)
    return std::nullopt;
  return trimBlanks(afterBracket.substr(0, *end));
}

// The value of a key line as it stands in the file: what follows the "=", blanks trimmed, one
// pair of quotes and what follows a 0 byte taken off.
std::string_view valueAsItStands(std::string_view afterEquals) {
  std::string_view value = trimBlanks(afterEquals);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value.substr(0, value.find('\0'));
}

// Hands each key line of the first section of that name to `entry(key, afterEquals)`, the key
// with its blanks trimmed, until `entry` returns true. Whether the section is there at all.
template <class Entry>
bool walkSection(std::string_view content, std::string_view section, bool gbkText, Entry &&entry) {
  bool sectionFound = false;
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = pos;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
      ++end;
    const std::string_view line = content.substr(pos, end - pos);
    pos = end;
    if (pos < content.size())
      pos += (content[pos] == '\r' && pos + 1 < content.size() && content[pos + 1] == '\n') ? 2 : 1;

    std::size_t first = 0;
    while (first < line.size() && isBlank(static_cast<unsigned char>(line[first])))
      ++first;
    const std::optional<std::string_view> header =
        first < line.size() && line[first] == '[' ? sectionName(line.substr(first + 1), gbkText) : std::nullopt;
    if (header) {
      // Only the first section of a name is searched: the next header ends the search.
      if (inSection)
        return sectionFound;
      inSection = sameName(*header, section, gbkText);
      sectionFound = sectionFound || inSection;
      continue;
    }
    if (!inSection)
      continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    if (entry(trimBlanks(line.substr(0, equals)), line.substr(equals + 1)))
      return sectionFound;
  }
  return sectionFound;
}

// The value as it stands in the file. Nothing when the file has no such key in the first
// section of that name; `sectionFound` then tells whether the section itself is there.
std::optional<std::string_view> findValue(std::string_view content, std::string_view section, std::string_view key,
                                          bool gbkText, bool &sectionFound) {
  std::optional<std::string_view> found;
  sectionFound = walkSection(content, section, gbkText, [&](std::string_view lineKey, std::string_view afterEquals) {
    if (!sameName(lineKey, key, gbkText))
      return false;
    found = valueAsItStands(afterEquals);
    return true;
  });
  return found;
}

// The first 10239 bytes of a value in the code page. A two-byte character across the limit is
// cut in half, as the Windows reader cuts it (the screen shows its lead byte as one mark), but a
// four-byte one goes whole: cut, its digits would show.
std::string cutToLimit(std::string_view gbkValue) {
  if (gbkValue.size() <= kProfileValueLimit)
    return std::string(gbkValue);
  std::size_t end = 0;
  for (;;) {
    const std::size_t length = characterLength(gbkValue, end, true);
    if (end + length > kProfileValueLimit) {
      if (length == 2)
        end = kProfileValueLimit;
      break;
    }
    end += length;
  }
  return std::string(gbkValue.substr(0, end));
}

// UTF-16 without its mark to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (std::uint32_t(b0) << 8 | b1) : (std::uint32_t(b1) << 8 | b0);
  };
  std::string out;
  out.reserve(units * 2);
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether a file without a mark is UTF-8: valid throughout, with no overlong form, no surrogate,
// nothing above U+10FFFF and no sequence cut off, and not ASCII alone. A GBK roster seldom
// passes: its header "名单" (C3 FB B5 A5) already fails.
bool isUtf8BeyondAscii(std::string_view s) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The sequence's length, and the range of its second byte that keeps it shortest and in range.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (s.size() - i < length)
      return false;
    const unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high)
      return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        return false;
    i += length;
    beyondAscii = true;
  }
  return beyondAscii;
}

} // namespace

ProfileText::ProfileText(std::string_view bytes) {
  if (startsWith(bytes, "\xEF\xBB\xBF")) {
    m_text = bytes.substr(3);
    m_utf8 = true;
  } else if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
    m_fromUtf16 = utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    m_text = m_fromUtf16;
    m_utf8 = true;
    m_validUtf8 = true;
  } else {
    m_text = bytes;
    m_utf8 = isUtf8BeyondAscii(bytes);
    m_validUtf8 = m_utf8;
  }
}

ProfileLookup ProfileText::lookUp(std::string_view section, std::string_view key) const {
  section = trimTrailingBlanks(skipLeadingControls(section));
  key = trimTrailingBlanks(skipLeadingControls(key));
  ProfileLookup found;
  if (section.empty() || key.empty())
    return found;
  if (!m_utf8) {
    const std::optional<std::string_view> value = findValue(m_text, section, key, true, found.sectionFound);
    if (value)
      found.value = cutToLimit(*value);
    return found;
  }
  // A UTF-8 or UTF-16 file is searched in its own encoding and only the value found is turned
  // into the code page: converting a whole file of characters GBK lacks would take far too long.
  const std::optional<std::string_view> value =
      findValue(m_text, gbkToUtf8(section), gbkToUtf8(key), false, found.sectionFound);
  if (value)
    found.value = inCodePage(*value);
  return found;
}

bool ProfileText::forEachEntry(std::string_view section,
                               const std::function<void(std::string_view key, std::string_view value)> &entry) const {
  section = trimTrailingBlanks(skipLeadingControls(section));
  if (section.empty())
    return false;
  const std::string inText = m_utf8 ? gbkToUtf8(section) : std::string(section);
  return walkSection(m_text, inText, !m_utf8, [&](std::string_view key, std::string_view afterEquals) {
    entry(key, valueAsItStands(afterEquals));
    return false;
  });
}

bool ProfileText::validUtf8() const {
  if (!m_validUtf8)
    m_validUtf8 = m_utf8 && (isUtf8BeyondAscii(m_text) ||
                             std::all_of(m_text.begin(), m_text.end(), [](char c) { return (c & 0x80) == 0; }));
  return *m_validUtf8;
}

std::string ProfileText::inCodePage(std::string_view value) const {
  if (!m_utf8)
    return cutToLimit(value);
  // No character gives less than one byte in the code page, so the first 10239 characters are
  // enough.
  std::size_t end = 0;
  for (std::size_t characters = 0; end < value.size(); ++end)
    if ((static_cast<unsigned char>(value[end]) & 0xC0) != 0x80 && characters++ == kProfileValueLimit)
      break;
  return cutToLimit(utf8ToGbk(value.substr(0, end)));
}

ProfileLookup lookUpInProfile(std::string_view bytes, std::string_view section, std::string_view key) {
  // Nothing asked, nothing read: the file's encoding is not even looked at.
  if (trimTrailingBlanks(skipLeadingControls(section)).empty() || trimTrailingBlanks(skipLeadingControls(key)).empty())
    return {};
  return ProfileText(bytes).lookUp(section, key);
}

std::string readProfileString(platform::FileLayer &files, std::string_view path, std::string_view section,
                              std::string_view key) {
  path = skipLeadingControls(path);
  if (path.empty() || trimTrailingBlanks(skipLeadingControls(section)).empty() ||
      trimTrailingBlanks(skipLeadingControls(key)).empty())
    return std::string();
  const std::optional<std::string> content = files.readWhole(std::string(path));
  return content ? lookUpInProfile(*content, section, key).value : std::string();
}

} // namespace draw
