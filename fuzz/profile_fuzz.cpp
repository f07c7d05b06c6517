// The INI reader on arbitrary files, sections and keys: the roster is written by hand, saved by
// any editor in any encoding, and may be anything at all.

#include "draw/profile.h"
#include "fuzz_check.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string kPath = "/run/roster.ini";
const std::string kRosterSection = "\xC3\xFB\xB5\xA5"; // "名单" in GBK

std::string read(const std::string &content, const std::string &section, const std::string &key) {
  support::MemoryFiles files;
  files.files[kPath] = content;
  return draw::readProfileString(files, kPath, section, key);
}

bool startsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

using fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint8_t mode = input.ConsumeIntegral<uint8_t>();
  // Mostly the roster's own section and short keys, so the search reaches its entries.
  const std::string section = (mode & 1) ? input.ConsumeRandomLengthString(12) : kRosterSection;
  const std::string key = (mode & 2) ? input.ConsumeRandomLengthString(12) : std::to_string(mode >> 2);
  const std::string content = input.ConsumeRemainingBytesAsString();

  const std::string value = read(content, section, key);
  require(value.size() <= draw::kProfileValueLimit);
  // A value is one line of the file and ends at its first 0 byte.
  require(value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);

  if (startsWith(content, "\xEF\xBB\xBF") || startsWith(content, "\xFF\xFE") || startsWith(content, "\xFE\xFF"))
    return 0;
  // A blank line in front of a file without a byte-order mark changes nothing.
  require(read("\r\n" + content, section, key) == value);
  // Without a mark, a file that is UTF-8 beyond ASCII reads as it does with the UTF-8 mark; any
  // other file reads as GBK, as it does once a last line of byte FF makes it no UTF-8 at all.
  std::size_t replacements = 0;
  if (fuzz::validUtf8(content, replacements) &&
      std::any_of(content.begin(), content.end(), [](char c) { return c & 0x80; }))
    require(read("\xEF\xBB\xBF" + content, section, key) == value);
  else
    require(read(content + "\n\xFF", section, key) == value);
  return 0;
}
