// GBK to display text (and back) on any bytes: roster names come from files the host wrote,
// cut anywhere, with lead bytes missing their trail bytes.

#include "draw/gbk.h"
#include "fuzz/fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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
  // Bytes that all convert come back unchanged: a name is recorded byte for byte.
  if (replacements == 0)
    require(draw::utf8ToGbk(shown) == bytes);

  // The other way on the same bytes taken as UTF-8: always GBK, "?" for what has no form.
  const std::string back = draw::utf8ToGbk(bytes);
  require(draw::gbkToUtf8(back).find("\xEF\xBF\xBD") == std::string::npos);

  // A prefix never cuts a two-byte character and never runs over its limit.
  const std::size_t limit = size ? data[0] : 0;
  const std::string_view prefix = draw::gbkPrefix(bytes, limit);
  require(prefix.size() <= limit && bytes.compare(0, prefix.size(), prefix) == 0);
  if (prefix.size() < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[prefix.size()]);
    const std::size_t nextLength = next >= 0x81 && next <= 0xFE ? 2 : 1;
    require(prefix.size() + nextLength > limit || prefix.size() + nextLength > bytes.size());
  }
  return 0;
}
