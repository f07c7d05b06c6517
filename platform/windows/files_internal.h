#pragma once
// The pieces of the Windows file layer, one idea a file:
//   files_handles.cpp    opening, reading, writing and deleting through a handle
//   files_paths.cpp      the program's UTF-8 paths as whole wide ones, and where a link leads
//   files_ownership.cpp  whether a file is ours and whether its volume keeps owners at all
//   files_held.cpp       files another program holds for now
//   files_copy.cpp       the list as it stands, the copy that replaces it, and leftover copies
//   files_in_place.cpp   the plain overwrite where no copy can be made
//   files_access.cpp     whether the list takes a write now, looked at without writing it
//   files.cpp            SystemFiles (file_layer/system_files.h), which puts them together
// Private to this folder.

#include "platform/files.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace platform::file_layer {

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

// files_handles.cpp

Handle openFile(const std::wstring &path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0,
                SECURITY_ATTRIBUTES *security = nullptr);
bool isMissing(DWORD error);
// A file on a disk, not a folder, console, pipe or device that a name like "CON" opens.
bool isPlainFile(HANDLE file, BY_HANDLE_FILE_INFORMATION &info);
bool writeAllAt(HANDLE file, const char *data, std::size_t size, ULONGLONG offset);
bool setLength(HANDLE file, ULONGLONG length);
// Every byte of an open file from its start, `expected` of them as its size was seen; the file
// may have grown since, so it is read on to its end. Nothing when it cannot be read (the error
// is left in `error`) or grows beyond what is held in memory.
std::optional<std::string> readToEnd(HANDLE file, ULONGLONG expected, DWORD &error);
// Deletes a file through a handle with delete access: the name goes when the handle closes.
void deleteThrough(Handle &file);

// files_paths.cpp

// A path as the program gives it (UTF-8, "/" or "\" between its parts) as a wide path with
// "\". Only the wide calls are made with it: the narrow ones go through the ANSI code page,
// which cannot spell most folder names (a Chinese name on a Western system, "Ω😀" anywhere).
// Nothing for bytes that are no UTF-8 or hold a 0: no file has such a name.
std::optional<std::wstring> widened(const std::string &path);
// The path made whole: a relative one against the current directory, "." and ".." taken out,
// so the copy beside the list and the rename onto it name the same folder the list is in.
// A path too long for the plain form gets the long one (\\?\).
std::optional<std::wstring> fullPath(const std::wstring &path);
// The folder of a full path with its closing "\" (so a list in the root of a drive is beside
// "C:\", not in the current folder of C:), and the name in it.
std::wstring folderOf(const std::wstring &full);
std::wstring nameOf(const std::wstring &full);
// Where a plain open of `full` would write: the file a symbolic link (or junction) leads to,
// as a long-form path. Nothing for a path that is no link or leads nowhere.
std::optional<std::wstring> linkTarget(const std::wstring &full);

// files_ownership.cpp

// The two owners a file we create may get: our own user, or the token's default owner for new
// objects (the Administrators group for some elevated accounts).
bool isOurs(PSID owner);
// Whether the file's volume keeps owners and rights at all. FAT and exFAT, on most USB sticks
// the program is carried on, keep none: every file there is everyone's.
bool keepsRights(HANDLE file);
bool ownedByUs(HANDLE file);

// files_held.cpp

// Whether a refusal is another program holding the file for now, so that trying again later
// may succeed, rather than a refusal that stays (no permission, the read-only attribute, a
// folder of that name).
bool isHeld(DWORD error, const std::wstring &path);
// Whether another handle has locked bytes of the open file (LockFileEx), which refuses our
// writes there.
bool lockedByOthers(HANDLE file);

// files_copy.cpp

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

void inspect(const std::wstring &named, ListFile &list);

// The copy beside the list, written whole and on the disk, waiting to be renamed over it.
// Hidden while it is a copy; the list it becomes has the list's former attributes.
class Copy {
public:
  ~Copy() { discard(); }

  // False, with nothing left behind, when the folder takes no new file or the write fails.
  bool write(const ListFile &list, const std::string &bytes);
  bool valid() const { return m_file.valid(); }
  // Renames the copy over the list through its own handle, so it is never let go of before it
  // is the list. Refused while another handle holds the list open, whatever its sharing: Wine
  // and Windows without POSIX rename semantics do not replace an open file.
  bool renameOnto(const std::wstring &target);
  void discard() {
    if (m_file.valid())
      deleteThrough(m_file);
  }

private:
  Handle m_file;
  DWORD m_attributes = FILE_ATTRIBUTE_ARCHIVE; // what it has once it is the list
};

// Removes the copies of the list that a killed program left behind: only files of the copy's
// name pattern that we own, and never one another handle holds open.
void sweepCopies(const std::wstring &listPath);

// files_in_place.cpp

// The list opened as the plain overwrite opens it, with `disposition` (OPEN_ALWAYS creates a
// missing one): for reading and writing, or for writing alone where it may not be read
// (`readable` says which).
Handle openForRewrite(const std::wstring &target, DWORD disposition, bool &readable);
// The plain overwrite, where no copy can be made or the list cannot be replaced.
bool rewriteInPlace(const std::wstring &target, const std::string &bytes);

// files_access.cpp

// What a write of the list at `named` would meet now (FileLayer::writeAccess).
FileLayer::WriteAccess accessOf(const std::wstring &named);

} // namespace platform::file_layer
