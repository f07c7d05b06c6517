#pragma once
// The INI reader for files the host writes by hand with a text editor. It answers as the
// Windows private-profile reader does for such files: sections in square brackets, "key=value"
// lines, blanks around names and values ignored, names matched whole and without regard to the
// case of ASCII letters, the first section and the first entry of a name taken.

#include "platform/files.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace draw {

// The most bytes of a value that are kept; the rest is cut off. A four-byte character across the
// limit goes whole; a two-byte one keeps its lead byte, as the Windows reader keeps it.
inline constexpr std::size_t kProfileValueLimit = 10239;

// The value of `key` in `section` of the file at `path` (a native path), read through `files`,
// in the program's code page (draw/gbk.h). The section and key are in it too. Leading bytes 01 to 20 (hex) are skipped
// in all three arguments and trailing blanks in the section and key; when one of them is then empty nothing is read. A
// missing or unreadable file, section or key gives the empty text.
//
// A file that starts with a UTF-8 or UTF-16 byte-order mark is read in that encoding, and so is
// a file without a mark that is valid UTF-8 throughout (strictly: no overlong form, surrogate,
// character above U+10FFFF or sequence cut off) and holds a byte of 80 (hex) or above; its value
// is given in the code page: GBK, and GB18030 for what GBK lacks. Any other file is taken as
// the code page's bytes as they stand: GBK, or GB18030, whose four-byte forms are never UTF-8.
std::string readProfileString(platform::FileLayer &files, std::string_view path, std::string_view section,
                              std::string_view key);

// The same rules applied to a file's content already in hand, with what the reader saw of the
// section: a lookup that finds no value tells a missing section from a missing key.
struct ProfileLookup {
  std::string value;
  bool sectionFound = false;
};
ProfileLookup lookUpInProfile(std::string_view fileBytes, std::string_view section, std::string_view key);

// A file's content as the reader takes it, its encoding settled once, for more than one look
// into it. The bytes handed in must outlive it.
class ProfileText {
public:
  explicit ProfileText(std::string_view fileBytes);
  ProfileText(const ProfileText &) = delete;
  ProfileText &operator=(const ProfileText &) = delete;

  // As lookUpInProfile.
  ProfileLookup lookUp(std::string_view section, std::string_view key) const;

  // Each key line of the first section of that name, in file order, as the text holds it: the
  // key with its blanks trimmed, the value as lookUp finds it before it is turned into the code
  // page and cut (blanks trimmed, one pair of quotes and what follows a 0 byte taken off).
  // Whether the section is there.
  bool forEachEntry(std::string_view section,
                    const std::function<void(std::string_view key, std::string_view value)> &entry) const;

  // A value forEachEntry gave, as lookUp gives it: in the code page, cut to the limit.
  std::string inCodePage(std::string_view value) const;

  // Whether the text is UTF-8 (the file was UTF-8 or UTF-16), and whether it is valid UTF-8
  // throughout: a file with the UTF-8 mark is taken as UTF-8 whatever it holds, and is checked
  // only when this is asked.
  bool isUtf8() const { return m_utf8; }
  bool validUtf8() const;

private:
  std::string m_fromUtf16;
  std::string_view m_text;
  bool m_utf8 = false;
  mutable std::optional<bool> m_validUtf8;
};

} // namespace draw
