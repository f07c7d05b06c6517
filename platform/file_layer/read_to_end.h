#pragma once
// Reading a file whole, the same on every system but for the reads themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::file_layer {

// A file larger than this is not held in memory: it reads as "cannot be read whole".
constexpr std::uint64_t kLargestReadable = std::uint64_t(1) << 30;

// Every byte of an open file from its start, `expected` of them as its size was seen; the file
// may have grown since, so it is read on to its end. `readAt(into, most, offset)` is the
// system's read: how many bytes it put at `into` (0 at the end of the file), or nothing when
// it failed. Nothing when a read fails or the file grows beyond what is held in memory.
template <class ReadAt> std::optional<std::string> readToEndWith(std::uint64_t expected, ReadAt readAt) {
  if (expected > kLargestReadable)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(expected), '\0');
  std::size_t done = 0;
  char more[4096];
  for (;;) {
    // Straight into the string while it has room; beyond that through a small buffer, so a
    // file read whole is never copied into a larger string just to find its end.
    const bool room = done < bytes.size();
    const std::optional<std::size_t> got =
        readAt(room ? bytes.data() + done : more, room ? bytes.size() - done : sizeof more, done);
    if (!got)
      return std::nullopt;
    if (*got == 0)
      break;
    if (!room) {
      if (bytes.size() + *got > kLargestReadable)
        return std::nullopt;
      bytes.append(more, *got);
    }
    done += *got;
  }
  bytes.resize(done);
  return bytes;
}

} // namespace platform::file_layer
