// Files another program holds for now.

#include "files_internal.h"

namespace platform::file_layer {

// Windows lets a program hold a file against others: Excel keeps a list it has open without
// write sharing until the workbook is closed, and a virus scanner, the search indexer or a
// backup agent may open a fresh file for a moment behind the host's back. Nothing here waits
// for a hold to end: the write (or read, or deletion) fails at once and the list stays as it
// was, and the program above tries again later by itself.
bool isHeld(DWORD error, const std::wstring &path) {
  switch (error) {
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
  case ERROR_DELETE_PENDING:
    return true;
  case ERROR_ACCESS_DENIED:
    // A file deleted by another program that still has it open refuses everything, even a look
    // at its attributes, until that program lets go; a file we may not write shows them.
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_ACCESS_DENIED;
  default:
    return false;
  }
}

bool lockedByOthers(HANDLE file) {
  // Every byte a file can have, taken for a moment: another handle's lock on any of them,
  // shared or exclusive, refuses it, and would refuse our writes there too.
  OVERLAPPED at{};
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at)) {
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &at);
    return false;
  }
  return ::GetLastError() == ERROR_LOCK_VIOLATION;
}

} // namespace platform::file_layer
