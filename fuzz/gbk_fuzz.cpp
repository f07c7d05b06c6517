// Code-page text (GBK, and GB18030 beyond it) to display text and back on any bytes: roster
// names come from files the host wrote, cut anywhere, with lead bytes missing their trail bytes.

#include "draw/gbk.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using fuzz::require;
using fuzz::validUtf8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);

  const std::string shown = draw::gbkToUtf8(bytes);
  std::size_t replacements = 0;
  require(validUtf8(shown, replacements));
  // At most one mark per byte.
  require(replacements <= bytes.size());
  // Bytes that all convert stand for a text that has a form and reads back the same. (The bytes
  // themselves may come back in another form: GB18030's euro A2 E3 as GBK's 80.)
  if (replacements == 0)
    require(draw::gbkToUtf8(draw::utf8ToGbk(shown)) == shown);

  // The other way on the same bytes taken as UTF-8: always the code page, "?" for what has no
  // form, so reading it back marks nothing but the replacement characters the input had.
  const std::string back = draw::utf8ToGbk(bytes);
  std::size_t marksBack = 0;
  require(validUtf8(draw::gbkToUtf8(back), marksBack));
  std::size_t marksGiven = 0;
  for (std::size_t at = bytes.find("\xEF\xBF\xBD"); at != std::string::npos; at = bytes.find("\xEF\xBF\xBD", at + 3))
    ++marksGiven;
  require(marksBack <= marksGiven);

  // A prefix never cuts a two- or four-byte character and never runs over its limit.
  const std::size_t limit = size ? data[0] : 0;
  const std::string_view prefix = draw::gbkPrefix(bytes, limit);
  require(prefix.size() <= limit && bytes.compare(0, prefix.size(), prefix) == 0);
  if (prefix.size() < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[prefix.size()]);
    const std::string_view rest = std::string_view(bytes).substr(prefix.size());
    const std::size_t nextLength = draw::startsWithFourByteForm(rest) ? 4 : next >= 0x81 && next <= 0xFE ? 2 : 1;
    require(prefix.size() + nextLength > limit || prefix.size() + nextLength > bytes.size());
  }
  return 0;
}
