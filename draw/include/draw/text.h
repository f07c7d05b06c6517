#pragma once
// Texts: NUL-terminated byte strings in the program's code page (GBK, and GB18030 beyond it; see
// draw/gbk.h), as the roster, the number grammar and the winner list hold them. They stay
// code-page bytes in the draw core and the records, converted only where the windows' texts
// meet them, so a name goes from the roster into the winner list byte for byte: bytes that
// are no valid character are recorded as they are (only the screen shows a replacement
// character). No character's bytes
// hold a 0 byte, four-byte GB18030 forms included.
// The absent text and the empty text are one value to every operation here; a text ends at its
// first 0 byte, whatever the container holding it has after that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace draw {

// A borrowed text: absent (nullptr or an empty optional) or the bytes up to the first 0 byte.
class TextView {
public:
  TextView() = default;
  TextView(std::nullptr_t) {}
  TextView(const char *text);
  TextView(std::string_view bytes);
  TextView(const std::string &text) : TextView(std::string_view(text)) {}
  TextView(const std::optional<std::string> &text);

  std::string_view bytes() const { return m_bytes; }
  bool empty() const { return m_bytes.empty(); }

private:
  std::string_view m_bytes;
};

// A new text holding the pieces in order; an absent piece adds nothing.
std::string textJoin(TextView a, TextView b);
std::string textJoin(TextView a, TextView b, TextView c);

// The bytes up to the first 0 byte; no bytes give the absent text.
std::optional<std::string> bytesToText(std::string_view bytes);

// The text's bytes without its terminator.
std::string textToBytes(TextView text);

} // namespace draw
