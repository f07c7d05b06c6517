// The file layer of Windows, put together from its pieces (files_internal.h). Nothing here waits
// for a file another program holds: the call fails at once and the list stays as it was.

#include "file_layer/system_files.h"
#include "files_internal.h"

namespace platform::file_layer {

namespace {

// A path of the program's as a whole wide one; nothing for a name no file can have.
std::optional<std::wstring> fullWide(const std::string &path) {
  const std::optional<std::wstring> wide = widened(path);
  return wide ? fullPath(*wide) : std::nullopt;
}

} // namespace

std::optional<std::string> SystemFiles::readWhole(const std::string &path) {
  const std::optional<std::wstring> full = fullWide(path);
  if (!full)
    return std::string(); // a name no file can have
  const Handle file = openFile(*full, GENERIC_READ, kShareAll, OPEN_EXISTING);
  if (!file.valid())
    return isMissing(::GetLastError()) ? std::optional<std::string>(std::string()) : std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!isPlainFile(file.get(), info))
    return std::nullopt;
  const ULONGLONG size = (ULONGLONG(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  DWORD error;
  return readToEnd(file.get(), size, error);
}

bool SystemFiles::replaceWhole(const std::string &path, const std::string &bytes) {
  const std::optional<std::wstring> named = fullWide(path);
  if (!named)
    return false;
  ListFile list;
  inspect(*named, list);
  // Not a file, a list the host made read-only, or one another program holds: it stays as it
  // is, as under a plain overwrite.
  if (list.state == ListFile::State::Refused || list.state == ListFile::State::Held)
    return false;

  Copy copy;
  if (list.state != ListFile::State::Unknown && list.copyable)
    copy.write(list, bytes);
  // No copy (a folder that takes no new file, a list with two names), or one that cannot take
  // the list's place while another program holds the list open: the list is rewritten in
  // place. Where the holder lets others write (a viewer, a scanner that shares), that
  // succeeds; where it does not, the write fails.
  const bool written = (copy.valid() && copy.renameOnto(list.target)) || rewriteInPlace(list.target, bytes);
  copy.discard();
  sweepCopies(list.target);
  return written;
}

bool SystemFiles::remove(const std::string &path) {
  const std::optional<std::wstring> named = fullWide(path);
  if (!named)
    return false;
  const std::optional<std::wstring> target = linkTarget(*named);
  const bool removed = ::DeleteFileW(named->c_str());
  sweepCopies(*named);
  if (target)
    sweepCopies(*target);
  return removed;
}

FileLayer::WriteAccess SystemFiles::writeAccess(const std::string &path) {
  const std::optional<std::wstring> named = fullWide(path);
  return named ? accessOf(*named) : WriteAccess::FolderRefused; // no folder takes such a name
}

bool SystemFiles::exists(const std::string &path) {
  const std::optional<std::wstring> full = fullWide(path);
  if (!full)
    return false;
  // A link is looked at itself, not where it leads. A name that cannot be looked at for
  // another reason than its absence (a file being deleted) is there.
  return ::GetFileAttributesW(full->c_str()) != INVALID_FILE_ATTRIBUTES || !isMissing(::GetLastError());
}

bool SystemFiles::makeFolder(const std::string &path) {
  const std::optional<std::wstring> full = fullWide(path);
  if (!full)
    return false;
  ::CreateDirectoryW(full->c_str(), nullptr);
  const DWORD attributes = ::GetFileAttributesW(full->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SystemFiles::move(const std::string &from, const std::string &to) {
  const std::optional<std::wstring> source = fullWide(from);
  const std::optional<std::wstring> destination = fullWide(to);
  // Without MOVEFILE_REPLACE_EXISTING nothing already there is replaced, and without
  // MOVEFILE_COPY_ALLOWED a file is never copied to another disk and deleted. A file another
  // program holds without sharing deletion (Excel) cannot be renamed.
  return source && destination && ::MoveFileExW(source->c_str(), destination->c_str(), 0);
}

void SystemFiles::removeLeftovers(const std::string &listPath) {
  const std::optional<std::wstring> named = fullWide(listPath);
  if (!named)
    return;
  sweepCopies(*named);
  const std::optional<std::wstring> target = linkTarget(*named);
  if (target)
    sweepCopies(*target);
}

} // namespace platform::file_layer
