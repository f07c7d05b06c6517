#pragma once
// The name of the copy a list is written to before it is renamed over the list: for a list
// "x", ".x.<16 random hex digits>.tmp" beside it, on every system. Made and recognized here
// alone; each system gives only the random bytes. Narrow names are the file system's own bytes
// (POSIX), wide ones its UTF-16 (Windows).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::file_layer {

// A fresh name for a copy of the list named `listName`; nothing when the system gives no
// random bytes.
std::optional<std::string> copyName(std::string_view listName);
std::optional<std::wstring> copyName(std::wstring_view listName);

// Whether `name` is that of a copy of the list named `listName`. A shorter run of hex digits
// counts too (a copy named with a process id in that place is a leftover as well). No other
// name is ever taken for one.
bool isCopyName(std::string_view name, std::string_view listName);
bool isCopyName(std::wstring_view name, std::wstring_view listName);

// Fills `bytes` from the system's own source of randomness; false when it gives none. Defined
// by each system's file layer.
bool randomBytes(unsigned char *bytes, std::size_t count);

} // namespace platform::file_layer
