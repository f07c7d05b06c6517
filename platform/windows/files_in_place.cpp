// The plain overwrite of the list, where no copy can take its place.

#include "files_internal.h"

namespace platform::file_layer {

Handle openForRewrite(const std::wstring &target, DWORD disposition, bool &readable) {
  Handle file = openFile(target, GENERIC_READ | GENERIC_WRITE, kShareAll, disposition);
  readable = file.valid();
  if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED) // a list we may write but not read
    file = openFile(target, GENERIC_WRITE, kShareAll, disposition);
  return file;
}

// The plain overwrite, where no copy can be made or the list cannot be replaced: open (a
// missing file is created), write, cut to length, flush. Only the bytes that differ from what
// is there are written, and a failed write puts the former bytes back, so the list records
// more (a name appended) or stays as it was.
bool rewriteInPlace(const std::wstring &target, const std::string &bytes) {
  bool readable = false;
  Handle file = openForRewrite(target, OPEN_ALWAYS, readable);
  if (!file.valid())
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (!isPlainFile(file.get(), info) || !::GetFileSizeEx(file.get(), &size))
    return false;
  DWORD error = ERROR_SUCCESS;
  const std::optional<std::string> former =
      readable ? readToEnd(file.get(), static_cast<ULONGLONG>(size.QuadPart), error) : std::nullopt;
  if (readable && !former && error == ERROR_LOCK_VIOLATION)
    return false; // a part of the list locked by another program (LockFileEx)
  const ULONGLONG formerSize = former ? former->size() : static_cast<ULONGLONG>(size.QuadPart);
  std::size_t same = 0;
  if (former)
    while (same < former->size() && same < bytes.size() && (*former)[same] == bytes[same])
      ++same;
  if (writeAllAt(file.get(), bytes.data() + same, bytes.size() - same, same) && setLength(file.get(), bytes.size()) &&
      ::FlushFileBuffers(file.get()))
    return true;
  if (former)
    writeAllAt(file.get(), former->data() + same, former->size() - same, same);
  setLength(file.get(), formerSize);
  ::FlushFileBuffers(file.get());
  return false;
}

} // namespace platform::file_layer
