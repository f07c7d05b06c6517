/*
 * Text is held as a view of bytes ending before the first 0 byte. A C string, a view or an
 * optional string all reduce to that, and a null pointer or an empty optional gives an empty view.
 */
#include "draw/text.h"

namespace draw {

namespace {

std::string_view upToNul(std::string_view bytes) {
  const std::size_t end = bytes.find('\0');
  // Bytes "ab\0c" give "ab"; with no 0 byte the view is kept whole.
  return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

} // namespace

TextView::TextView(const char *text) : m_bytes(text ? std::string_view(text) : std::string_view()) {}

TextView::TextView(std::string_view bytes) : m_bytes(upToNul(bytes)) {}

TextView::TextView(const std::optional<std::string> &text) {
  if (text)
    m_bytes = upToNul(*text);
}

std::string textJoin(TextView a, TextView b) {
  std::string joined;
  joined.reserve(a.bytes().size() + b.bytes().size());
  joined.append(a.bytes()).append(b.bytes());
  return joined;
}

std::string textJoin(TextView a, TextView b, TextView c) {
  std::string joined;
  joined.reserve(a.bytes().size() + b.bytes().size() + c.bytes().size());
  joined.append(a.bytes()).append(b.bytes()).append(c.bytes());
  return joined;
}

std::optional<std::string> bytesToText(std::string_view bytes) {
  const std::string_view text = upToNul(bytes);
  // Bytes that start with a 0 byte count as no text too.
  if (text.empty())
    return std::nullopt;
  return std::string(text);
}

std::string textToBytes(TextView text) { return std::string(text.bytes()); }

} // namespace draw
