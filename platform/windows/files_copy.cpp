// The list as it stands before a write, the copy that takes its place, and the copies a
// killed program left beside it.

#include "file_layer/copy_names.h"
#include "files_internal.h"

#include <aclapi.h>
#include <bcrypt.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform::file_layer {

void inspect(const std::wstring &named, ListFile &list) {
  list.state = ListFile::State::Unknown;
  list.target = linkTarget(named).value_or(named);
  list.copyable = true;
  // Write access is asked for, though nothing is written here: a list the host may not write
  // must stay as it is, and a copy renamed over it would get around that.
  Handle file = openFile(list.target, READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_WRITE_DATA, kShareAll, OPEN_EXISTING);
  if (!file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
    list.copyable = false; // its rights cannot be read, so a copy could not take them over
    file = openFile(list.target, FILE_READ_ATTRIBUTES | FILE_WRITE_DATA, kShareAll, OPEN_EXISTING);
  }
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (isHeld(error, list.target))
      list.state = ListFile::State::Held;
    else if (isMissing(error))
      // A link that leads nowhere is there itself: a plain open creates the file it names.
      list.state = ::GetFileAttributesW(named.c_str()) == INVALID_FILE_ATTRIBUTES ? ListFile::State::Missing
                                                                                  : ListFile::State::Unknown;
    else if (error == ERROR_ACCESS_DENIED)
      list.state = ListFile::State::Refused;
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  // The read-only attribute is looked at here rather than left to the open: Wine running as
  // root lets a read-only file be opened for writing.
  if (!isPlainFile(file.get(), info) || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    list.state = ListFile::State::Refused;
    return;
  }
  list.state = ListFile::State::Present;
  list.attributes = info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ENCRYPTED);
  // A copy cannot be the list's equal when the list has more than one name (a rename would
  // split them) or another owner (the copy would be ours); its access rights go with it.
  list.copyable = list.copyable && info.nNumberOfLinks == 1;
  if (list.copyable && keepsRights(file.get())) {
    PSID owner = nullptr;
    list.copyable =
        ::GetSecurityInfo(file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                          nullptr, nullptr, nullptr, list.security.receive()) == ERROR_SUCCESS &&
        isOurs(owner);
  }
}

bool Copy::write(const ListFile &list, const std::string &bytes) {
  SECURITY_ATTRIBUTES security{sizeof security, list.security.get(), FALSE};
  for (int attempt = 0; attempt < 4 && !m_file.valid(); ++attempt) {
    const std::optional<std::wstring> name = copyName(nameOf(list.target));
    if (!name)
      return false;
    // Held without sharing until it is renamed or removed: a program sweeping leftovers
    // cannot take it, nor can anything else change it before it becomes the list. The list's
    // rights are its own from the first byte, so it is never more open than the list. Hidden
    // until it becomes the list, so neither it nor a copy a killed program left shows in
    // Explorer beside the list.
    m_file = openFile(folderOf(list.target) + *name, GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                      list.attributes | FILE_ATTRIBUTE_HIDDEN, list.security.get() ? &security : nullptr);
    if (!m_file.valid() && ::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (!m_file.valid())
    return false;
  // What the list had, and archive, as any write gives it; a new list gets archive alone.
  m_attributes =
      (list.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) |
      FILE_ATTRIBUTE_ARCHIVE;
  if (writeAllAt(m_file.get(), bytes.data(), bytes.size(), 0) && ::FlushFileBuffers(m_file.get()))
    return true;
  discard();
  return false;
}

bool Copy::renameOnto(const std::wstring &target) {
  // The list's own attributes come back before the rename, not after: a program killed
  // between the two then leaves a copy that shows until the next sweep, where the other order
  // would leave the list itself hidden, as good as lost to the host. A list found under its
  // name after a power cut has its attributes too: NTFS journals the two changes in the order
  // made, and FAT keeps the attributes in the very entry the rename writes.
  FILE_BASIC_INFO basic{}; // times of 0 stay as they are
  basic.FileAttributes = m_attributes;
  if (!::SetFileInformationByHandle(m_file.get(), FileBasicInfo, &basic, sizeof basic))
    return false;
  std::vector<BYTE> buffer(offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t));
  auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
  if (!::SetFileInformationByHandle(m_file.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
    return false;
  // Flushed once more under its new name, so the rename too is on the disk before the
  // record counts as written.
  ::FlushFileBuffers(m_file.get());
  m_file.reset();
  return true;
}

// A running program holds its copy without sharing until it is renamed or removed, so opening a
// copy without sharing is what tells a leftover from a copy being written.
void sweepCopies(const std::wstring &listPath) {
  const std::wstring folder = folderOf(listPath);
  const std::wstring listName = nameOf(listPath);
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    return;
  constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  do {
    if (!isCopyName(found.cFileName, listName) || (found.dwFileAttributes & kNotOurs))
      continue;
    Handle copy = openFile(folder + found.cFileName, DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION info;
    if (copy.valid() && isPlainFile(copy.get(), info) && !(info.dwFileAttributes & kNotOurs) && ownedByUs(copy.get()))
      deleteThrough(copy);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

bool randomBytes(unsigned char *bytes, std::size_t count) {
  return count <= ULONG_MAX &&
         BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

} // namespace platform::file_layer
