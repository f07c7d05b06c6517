/*
 * Builds and recognizes the names of temporary copies of a list file, with one template each for
 * narrow and wide names. A name is a dot, the list name, a dot, 16 lowercase hex digits from eight
 * random bytes, then ".tmp". Recognition accepts one to 16 such digits.
 */
#include "file_layer/copy_names.h"

#include <algorithm>

namespace platform::file_layer {

namespace {

constexpr std::size_t kRandomBytes = 8; // two hex digits each
constexpr std::string_view kSuffix = ".tmp";

// Both forms of a name from one text: the characters the pattern adds are ASCII, the same
// value in either.
template <class Char> std::optional<std::basic_string<Char>> makeCopyName(std::basic_string_view<Char> listName) {
  unsigned char random[kRandomBytes];
  // Without random bytes no name is made at all.
  if (!randomBytes(random, sizeof random))
    return std::nullopt;
  constexpr std::string_view digits = "0123456789abcdef";
  std::basic_string<Char> name(1, Char('.'));
  name += listName;
  name += Char('.');
  for (const unsigned char byte : random) {
    // High nibble first: byte 0x3C gives "3c".
    name += Char(digits[byte >> 4]);
    name += Char(digits[byte & 0xF]);
  }
  name.append(kSuffix.begin(), kSuffix.end());
  return name;
}

template <class Char> bool matchesCopyName(std::basic_string_view<Char> name, std::basic_string_view<Char> listName) {
  // Counts the two dots, the list name and the suffix. A name must exceed this by 1 to 16 digits,
  // so for list "x" lengths 8 to 23 pass.
  const std::size_t fixed = 2 + listName.size() + kSuffix.size();
  if (name.size() <= fixed || name.size() > fixed + 2 * kRandomBytes || name[0] != Char('.') ||
      name.substr(1, listName.size()) != listName || name[1 + listName.size()] != Char('.') ||
      !std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size()))
    return false;
  // Only lowercase hex counts, so "A" fails.
  for (const Char c : name.substr(2 + listName.size(), name.size() - fixed))
    if (!((c >= Char('0') && c <= Char('9')) || (c >= Char('a') && c <= Char('f'))))
      return false;
  return true;
}

} // namespace

std::optional<std::string> copyName(std::string_view listName) { return makeCopyName(listName); }
std::optional<std::wstring> copyName(std::wstring_view listName) { return makeCopyName(listName); }

bool isCopyName(std::string_view name, std::string_view listName) { return matchesCopyName(name, listName); }
bool isCopyName(std::wstring_view name, std::wstring_view listName) { return matchesCopyName(name, listName); }

} // namespace platform::file_layer
