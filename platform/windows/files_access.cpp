// Whether the list takes a write now, and what stops it, looked at without writing the list.

#include "file_layer/copy_names.h"
#include "files_internal.h"

namespace platform::file_layer {

namespace {

using WriteAccess = FileLayer::WriteAccess;

// Whether the folder of `target` takes a new file: one is made there as the copy would be
// made, under a copy's name, and gone when its handle closes (a leftover only after a power
// cut, swept like any other). Asking the folder's rights would not do: Defender's controlled
// folder access refuses the new file itself, and Wine keeps the rights as Unix permissions
// that an open of the folder never meets.
bool folderTakesNewFile(const std::wstring &target) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::optional<std::wstring> name = copyName(nameOf(target));
    if (!name)
      return true; // no copy can be named; the write itself will tell
    const Handle probe = openFile(folderOf(target) + *name, GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
    if (probe.valid())
      return true;
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  return false;
}

} // namespace

WriteAccess accessOf(const std::wstring &named) {
  ListFile list;
  inspect(named, list);
  switch (list.state) {
  case ListFile::State::Held:
    return WriteAccess::Held;
  case ListFile::State::Refused:
    return WriteAccess::FileRefused;
  case ListFile::State::Missing:
    return folderTakesNewFile(named) ? WriteAccess::Writable : WriteAccess::FolderRefused;
  case ListFile::State::Present:
  case ListFile::State::Unknown:
    break;
  }
  // A list that is there may still refuse the write: where another handle keeps the copy from
  // being renamed over it, the write falls back on the plain overwrite, which a holder sharing
  // no reads refuses, and so does a lock on its bytes (one before the bytes a record changes
  // would not, but which bytes those are is not known here).
  bool readable = false;
  const Handle file = openForRewrite(list.target, OPEN_EXISTING, readable);
  if (file.valid())
    return lockedByOthers(file.get()) ? WriteAccess::Held : WriteAccess::Writable;
  const DWORD error = ::GetLastError();
  if (isHeld(error, list.target))
    return WriteAccess::Held;
  if (isMissing(error)) // gone since, or a link that leads nowhere: the write creates it
    return folderTakesNewFile(list.target) ? WriteAccess::Writable : WriteAccess::FolderRefused;
  // The copy may still take the place of a list the plain overwrite cannot open.
  return list.state == ListFile::State::Present ? WriteAccess::Writable : WriteAccess::FileRefused;
}

} // namespace platform::file_layer
