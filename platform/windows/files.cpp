#include "platform/system.h"

#include <windows.h>

#include <aclapi.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A file larger than this is not held in memory: it reads as "cannot be read whole".
constexpr ULONGLONG kLargestReadable = ULONGLONG(1) << 30;

// Windows lets a program hold a file against others, and some do it for a moment behind the
// host's back: a virus scanner or the search indexer opening a fresh file, a backup agent.
// A refusal of that kind is tried again for this long, in short steps, before the write (or
// read, or deletion) is given up. Excel holds a list it has open without write sharing until
// the workbook is closed: then each press waits this long and gives up, so the host sees the
// name announced but not recorded, and the list stays as it was.
constexpr ULONGLONG kPatienceMs = 1000;

// Readers are tolerated: a list shown in Notepad or a viewer must not stop the draw.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
  ~Handle() { reset(); }
  Handle(Handle &&other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
  Handle &operator=(Handle &&other) noexcept {
    if (this != &other) {
      reset();
      m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;

  HANDLE get() const { return m_handle; }
  bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  void reset() {
    if (valid())
      ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE m_handle;
};

// What the security functions hand out, given back with LocalFree.
class LocalMemory {
public:
  LocalMemory() = default;
  ~LocalMemory() {
    if (m_memory)
      ::LocalFree(m_memory);
  }
  LocalMemory(const LocalMemory &) = delete;
  LocalMemory &operator=(const LocalMemory &) = delete;

  PSECURITY_DESCRIPTOR *receive() {
    if (m_memory)
      ::LocalFree(std::exchange(m_memory, nullptr));
    return &m_memory;
  }
  PSECURITY_DESCRIPTOR get() const { return m_memory; }

private:
  PSECURITY_DESCRIPTOR m_memory = nullptr;
};

Handle openFile(const std::wstring &path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0,
                SECURITY_ATTRIBUTES *security = nullptr) {
  return Handle(::CreateFileW(path.c_str(), access, share, security, disposition, flags ? flags : FILE_ATTRIBUTE_NORMAL,
                              nullptr));
}

// The wait between tries of something another program holds, up to kPatienceMs in all.
class Patience {
public:
  Patience() : m_end(::GetTickCount64() + kPatienceMs) {}

  // Waits a little; false, without waiting, once the time is spent.
  bool waitMore() {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= m_end)
      return false;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(m_step, m_end - now)));
    m_step = std::min<DWORD>(m_step * 2, 100);
    return true;
  }

private:
  ULONGLONG m_end;
  DWORD m_step = 10;
};

// A path as the program gives it (UTF-8, "/" or "\" between its parts) as a wide path with
// "\". Only the wide calls are made with it: the narrow ones go through the ANSI code page,
// which cannot spell most folder names (a Chinese name on a Western system, "Ω😀" anywhere).
// Nothing for bytes that are no UTF-8 or hold a 0: no file has such a name.
std::optional<std::wstring> widened(const std::string &path) {
  if (path.empty() || path.size() > static_cast<std::size_t>(INT_MAX) || path.find('\0') != std::string::npos)
    return std::nullopt;
  const int size = static_cast<int>(path.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length) != length)
    return std::nullopt;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// The path made whole: a relative one against the current directory, "." and ".." taken out,
// so the copy beside the list and the rename onto it name the same folder the list is in.
// A path too long for the plain form gets the long one (\\?\).
std::optional<std::wstring> fullPath(const std::wstring &path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full;
  for (;;) {
    if (size == 0)
      return std::nullopt;
    full.assign(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length < size) {
      full.resize(length);
      break;
    }
    size = length;
  }
  if (full.empty())
    return std::nullopt;
  constexpr std::size_t kPlainLimit = MAX_PATH - 12; // room for a file in a folder of that name
  if (full.size() >= kPlainLimit && full.compare(0, 4, L"\\\\?\\") != 0 && full.compare(0, 4, L"\\\\.\\") != 0)
    full = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return full;
}

// The folder of a full path with its closing "\" (so a list in the root of a drive is beside
// "C:\", not in the current folder of C:), and the name in it.
std::wstring folderOf(const std::wstring &full) { return full.substr(0, full.rfind(L'\\') + 1); }
std::wstring nameOf(const std::wstring &full) { return full.substr(full.rfind(L'\\') + 1); }

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_INVALID_DRIVE;
}

// Whether a refusal is another program holding the file for now, so that trying again soon
// may succeed, rather than a refusal that stays (no permission, the read-only attribute, a
// folder of that name).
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

// A file on a disk, not a folder, console, pipe or device that a name like "CON" opens.
bool isPlainFile(HANDLE file, BY_HANDLE_FILE_INFORMATION &info) {
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeAllAt(HANDLE file, const char *data, std::size_t size, ULONGLONG offset) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const ULONGLONG position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, DWORD(1) << 30));
    DWORD written = 0;
    if (!::WriteFile(file, data + done, chunk, &written, &at) || written == 0)
      return false;
    done += written;
  }
  return true;
}

bool setLength(HANDLE file, ULONGLONG length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

// Every byte of an open file from its start, `expected` of them as its size was seen; the file
// may have grown since, so it is read on to its end. Nothing when it cannot be read (the error
// is left in `error`) or grows beyond what is held in memory.
std::optional<std::string> readToEnd(HANDLE file, ULONGLONG expected, DWORD &error) {
  error = ERROR_FILE_TOO_LARGE;
  if (expected > kLargestReadable)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(expected), '\0');
  std::size_t done = 0;
  char more[4096];
  for (;;) {
    const bool room = done < bytes.size();
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(ULONGLONG(done));
    at.OffsetHigh = static_cast<DWORD>(ULONGLONG(done) >> 32);
    DWORD got = 0;
    if (!::ReadFile(file, room ? bytes.data() + done : more,
                    room ? static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, DWORD(1) << 24)) : sizeof more,
                    &got, &at)) {
      error = ::GetLastError();
      if (error != ERROR_HANDLE_EOF)
        return std::nullopt;
      got = 0;
    }
    if (got == 0)
      break;
    if (!room) {
      if (bytes.size() + got > kLargestReadable) {
        error = ERROR_FILE_TOO_LARGE;
        return std::nullopt;
      }
      bytes.append(more, got);
    }
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

// The copy of a list "x" is written as ".x.<16 random hex digits>.tmp" beside it, as on every
// system the program runs on. No other name is ever taken for one.
bool isTemporaryName(std::wstring_view name, std::wstring_view listName) {
  constexpr std::wstring_view suffix = L".tmp";
  const std::size_t fixed = 2 + listName.size() + suffix.size();
  if (name.size() <= fixed || name.size() > fixed + 16 || name[0] != L'.' ||
      name.substr(1, listName.size()) != listName || name[1 + listName.size()] != L'.' ||
      name.substr(name.size() - suffix.size()) != suffix)
    return false;
  for (const wchar_t c : name.substr(2 + listName.size(), name.size() - fixed))
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
      return false;
  return true;
}

std::optional<std::wstring> randomHex() {
  unsigned char random[8];
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return std::nullopt;
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring hex;
  for (const unsigned char byte : random) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

// The two owners a file we create may get: our own user, or the token's default owner for new
// objects (the Administrators group for some elevated accounts). Read once.
bool isOurs(PSID owner) {
  static const std::vector<std::vector<BYTE>> ours = [] {
    std::vector<std::vector<BYTE>> sids;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
      return sids;
    for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      ::GetTokenInformation(token, which, nullptr, 0, &size);
      std::vector<BYTE> info(size);
      if (size == 0 || !::GetTokenInformation(token, which, info.data(), size, &size))
        continue;
      const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(info.data())->User.Sid
                                          : reinterpret_cast<TOKEN_OWNER *>(info.data())->Owner;
      const auto *bytes = static_cast<const BYTE *>(sid);
      sids.emplace_back(bytes, bytes + ::GetLengthSid(sid));
    }
    ::CloseHandle(token);
    return sids;
  }();
  return owner && std::any_of(ours.begin(), ours.end(), [&](const std::vector<BYTE> &sid) {
           return ::EqualSid(owner, const_cast<BYTE *>(sid.data()));
         });
}

// Whether the file's volume keeps owners and rights at all. FAT and exFAT, on most USB sticks
// the program is carried on, keep none: every file there is everyone's.
bool keepsRights(HANDLE file) {
  DWORD flags = 0;
  return !::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
         (flags & FILE_PERSISTENT_ACLS);
}

bool ownedByUs(HANDLE file) {
  if (!keepsRights(file))
    return true;
  PSID owner = nullptr;
  LocalMemory descriptor;
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           descriptor.receive()) == ERROR_SUCCESS &&
         isOurs(owner);
}

// Deletes a file through a handle with delete access: the name goes when the handle closes.
void deleteThrough(Handle &file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
  file.reset();
}

// Where a plain open of `full` would write: the file a symbolic link (or junction) leads to,
// as a long-form path. Nothing for a path that is no link or leads nowhere.
std::optional<std::wstring> linkTarget(const std::wstring &full) {
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::nullopt;
  const Handle file = openFile(full, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING);
  if (!file.valid())
    return std::nullopt;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
      return std::nullopt;
    if (length < target.size()) {
      target.resize(length);
      return target;
    }
    target.assign(length, L'\0');
  }
}

// Removes the copies of the list that a killed program left behind: only files of the copy's
// name pattern that we own, and never one another handle holds open. A running program holds
// its copy without sharing until it is renamed or removed, so opening a copy without sharing
// is what tells a leftover from a copy being written.
void removeLeftovers(const std::wstring &listPath) {
  const std::wstring folder = folderOf(listPath);
  const std::wstring listName = nameOf(listPath);
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    return;
  constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  do {
    if (!isTemporaryName(found.cFileName, listName) || (found.dwFileAttributes & kNotOurs))
      continue;
    Handle copy = openFile(folder + found.cFileName, DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION info;
    if (copy.valid() && isPlainFile(copy.get(), info) && !(info.dwFileAttributes & kNotOurs) && ownedByUs(copy.get()))
      deleteThrough(copy);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The list as it stands before a write.
struct ListFile {
  enum class State {
    Missing, // nothing of that name: the first record creates it
    Present, // a plain file we may write
    Unknown, // something we cannot look at; only a plain overwrite can tell
    Refused, // a folder, a device, the read-only attribute, no write permission
    Held,    // another program holds it for now
  } state = State::Missing;
  std::wstring target;  // where the bytes go: the list, or the file its link leads to
  DWORD attributes = 0; // what the copy takes over: hidden, system, archive, encrypted, ...
  bool copyable = true; // a copy beside it can be made its equal
  LocalMemory security; // the list's owner and access control list, given to the copy
};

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

// The copy beside the list, written whole and on the disk, waiting to be renamed over it.
class Copy {
public:
  ~Copy() { discard(); }

  // False, with nothing left behind, when the folder takes no new file or the write fails.
  bool write(const ListFile &list, const std::string &bytes) {
    SECURITY_ATTRIBUTES security{sizeof security, list.security.get(), FALSE};
    for (int attempt = 0; attempt < 4 && !m_file.valid(); ++attempt) {
      const std::optional<std::wstring> hex = randomHex();
      if (!hex)
        return false;
      // Held without sharing until it is renamed or removed: a program sweeping leftovers
      // cannot take it, nor can anything else change it before it becomes the list. The list's
      // rights are its own from the first byte, so it is never more open than the list.
      m_file =
          openFile(folderOf(list.target) + L"." + nameOf(list.target) + L"." + *hex + L".tmp", GENERIC_WRITE | DELETE,
                   0, CREATE_NEW, list.attributes, list.security.get() ? &security : nullptr);
      if (!m_file.valid() && ::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    }
    if (!m_file.valid())
      return false;
    if (writeAllAt(m_file.get(), bytes.data(), bytes.size(), 0) && ::FlushFileBuffers(m_file.get()))
      return true;
    discard();
    return false;
  }

  bool valid() const { return m_file.valid(); }

  // Renames the copy over the list through its own handle, so it is never let go of before it
  // is the list. Refused while another handle holds the list open, whatever its sharing: Wine
  // and Windows without POSIX rename semantics do not replace an open file.
  bool renameOnto(const std::wstring &target) {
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

  void discard() {
    if (m_file.valid())
      deleteThrough(m_file);
  }

private:
  Handle m_file;
};

enum class Outcome { Done, Failed, Held };

// The plain overwrite, where no copy can be made or the list cannot be replaced: open (a
// missing file is created), write, cut to length, flush. Only the bytes that differ from what
// is there are written, and a failed write puts the former bytes back, so the list records
// more (a name appended) or stays as it was.
Outcome rewriteInPlace(const std::wstring &target, const std::string &bytes) {
  Handle file = openFile(target, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
  const bool readable = file.valid();
  if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED) // a list we may write but not read
    file = openFile(target, GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
  if (!file.valid())
    return isHeld(::GetLastError(), target) ? Outcome::Held : Outcome::Failed;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (!isPlainFile(file.get(), info) || !::GetFileSizeEx(file.get(), &size))
    return Outcome::Failed;
  DWORD error = ERROR_SUCCESS;
  const std::optional<std::string> former =
      readable ? readToEnd(file.get(), static_cast<ULONGLONG>(size.QuadPart), error) : std::nullopt;
  if (readable && !former && error == ERROR_LOCK_VIOLATION)
    return Outcome::Held;
  const ULONGLONG formerSize = former ? former->size() : static_cast<ULONGLONG>(size.QuadPart);
  std::size_t same = 0;
  if (former)
    while (same < former->size() && same < bytes.size() && (*former)[same] == bytes[same])
      ++same;
  if (writeAllAt(file.get(), bytes.data() + same, bytes.size() - same, same) && setLength(file.get(), bytes.size()) &&
      ::FlushFileBuffers(file.get()))
    return Outcome::Done;
  error = ::GetLastError();
  if (former)
    writeAllAt(file.get(), former->data() + same, former->size() - same, same);
  setLength(file.get(), formerSize);
  ::FlushFileBuffers(file.get());
  // A part of the list locked by another program (LockFileEx) is a hold like any other.
  return isHeld(error, target) ? Outcome::Held : Outcome::Failed;
}

class SystemFiles final : public FileLayer {
public:
  std::optional<std::string> readWhole(const std::string &path) override {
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

  // Crash safe through a copy where one can be made; otherwise what a plain overwrite does, so
  // a name is lost only where a plain overwrite would lose it too.
  bool replaceWhole(const std::string &path, const std::string &bytes) override {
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

  bool remove(const std::string &path) override {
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
};

} // namespace

FileLayer &systemFiles() {
  static SystemFiles files;
  return files;
}

} // namespace platform
