// Files another program holds for now, and how long the file layer waits for them.

#include "files_internal.h"

#include <algorithm>

namespace platform::file_layer {

namespace {

// Windows lets a program hold a file against others, and some do it for a moment behind the
// host's back: a virus scanner or the search indexer opening a fresh file, a backup agent.
// A refusal of that kind is tried again for this long, in short steps, before the write (or
// read, or deletion) is given up. Excel holds a list it has open without write sharing until
// the workbook is closed: then each press waits this long and gives up, so the host sees the
// name announced but not recorded, and the list stays as it was.
constexpr ULONGLONG kPatienceMs = 1000;

} // namespace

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

Patience::Patience() : m_end(::GetTickCount64() + kPatienceMs) {}

bool Patience::waitMore() {
  const ULONGLONG now = ::GetTickCount64();
  if (now >= m_end)
    return false;
  ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(m_step, m_end - now)));
  m_step = std::min<DWORD>(m_step * 2, 100);
  return true;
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
