// The file layer of Windows, put together from its pieces (files_internal.h).

#include "file_layer/system_files.h"
#include "files_internal.h"

namespace platform::file_layer {

std::optional<std::string> SystemFiles::readWhole(const std::string &path) {
  const std::optional<std::wstring> wide = widened(path);
  const std::optional<std::wstring> full = wide ? fullPath(*wide) : std::nullopt;
  if (!full)
    return std::string(); // a name no file can have
  Patience patience;
  for (;;) {
    DWORD error;
    const Handle file = openFile(*full, GENERIC_READ, kShareAll, OPEN_EXISTING);
    if (!file.valid()) {
      error = ::GetLastError();
      if (isMissing(error))
        return std::string();
    } else {
      BY_HANDLE_FILE_INFORMATION info;
      if (!isPlainFile(file.get(), info))
        return std::nullopt;
      const ULONGLONG size = (ULONGLONG(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
      std::optional<std::string> bytes = readToEnd(file.get(), size, error);
      if (bytes)
        return bytes;
    }
    if (!isHeld(error, *full) || !patience.waitMore())
      return std::nullopt;
  }
}

bool SystemFiles::replaceWhole(const std::string &path, const std::string &bytes) {
  const std::optional<std::wstring> wide = widened(path);
  const std::optional<std::wstring> named = wide ? fullPath(*wide) : std::nullopt;
  if (!named)
    return false;
  Patience patience;
  ListFile list;
  do
    inspect(*named, list);
  while (list.state == ListFile::State::Held && patience.waitMore());
  // Not a file, or a list the host made read-only: it stays as it is, as under a plain
  // overwrite.
  if (list.state == ListFile::State::Refused || list.state == ListFile::State::Held)
    return false;

  Copy copy;
  if (list.state != ListFile::State::Unknown && list.copyable)
    copy.write(list, bytes);
  bool written = false;
  for (;;) {
    if (copy.valid() && copy.renameOnto(list.target)) {
      written = true;
      break;
    }
    // No copy (a folder that takes no new file, a list with two names), or one that cannot
    // take the list's place while another program holds the list open: the list is rewritten
    // in place. Where the holder lets others write (a viewer, a scanner that shares), that
    // succeeds at once; where it does not (Excel), both are tried again for a while.
    const Outcome outcome = rewriteInPlace(list.target, bytes);
    if (outcome == Outcome::Done) {
      written = true;
      break;
    }
    if (outcome == Outcome::Failed || !patience.waitMore())
      break;
  }
  copy.discard();
  removeLeftovers(list.target);
  return written;
}

bool SystemFiles::remove(const std::string &path) {
  const std::optional<std::wstring> wide = widened(path);
  const std::optional<std::wstring> named = wide ? fullPath(*wide) : std::nullopt;
  if (!named)
    return false;
  const std::optional<std::wstring> target = linkTarget(*named);
  Patience patience;
  bool removed = ::DeleteFileW(named->c_str());
  while (!removed && isHeld(::GetLastError(), *named) && patience.waitMore())
    removed = ::DeleteFileW(named->c_str());
  removeLeftovers(*named);
  if (target)
    removeLeftovers(*target);
  return removed;
}

} // namespace platform::file_layer
