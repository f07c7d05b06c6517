// Opening, reading, writing and deleting through a handle.

#include "file_layer/read_to_end.h"
#include "files_internal.h"

#include <algorithm>

namespace platform::file_layer {

// Flags of 0 become FILE_ATTRIBUTE_NORMAL. The Handle owns whatever CreateFileW returns, so on
// failure it holds INVALID_HANDLE_VALUE, valid() is false and GetLastError still gives the reason.
Handle openFile(const std::wstring &path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                SECURITY_ATTRIBUTES *security) {
  return Handle(::CreateFileW(path.c_str(), access, share, security, disposition, flags ? flags : FILE_ATTRIBUTE_NORMAL,
                              nullptr));
}

// Each of these four errors means no file at that name, as opposed to one that is there but
// refused.
bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_INVALID_DRIVE;
}

bool isPlainFile(HANDLE file, BY_HANDLE_FILE_INFORMATION &info) {
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes at an absolute position taken from OVERLAPPED, so the file pointer plays no part. Each
// call takes at most 2^30 bytes to fit a DWORD: 3 GiB at offset 0 go as three 1 GiB writes at 0,
// 2^30 and 2^31.
bool writeAllAt(HANDLE file, const char *data, std::size_t size, ULONGLONG offset) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const ULONGLONG position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, DWORD(1) << 30));
    DWORD written = 0;
    // A write that reports zero bytes counts as failure; otherwise `done` would never grow and the
    // loop would not end.
    if (!::WriteFile(file, data + done, chunk, &written, &at) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// Shortens or lengthens the file to exactly `length` bytes.
bool setLength(HANDLE file, ULONGLONG length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

std::optional<std::string> readToEnd(HANDLE file, ULONGLONG expected, DWORD &error) {
  // readToEndWith may return nothing without a failed read, when the file outgrows memory, and
  // this preset is what reports that case.
  error = ERROR_FILE_TOO_LARGE; // unless a read fails otherwise
  const auto readAt = [&](char *into, std::size_t most, std::size_t offset) -> std::optional<std::size_t> {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(ULONGLONG(offset));
    at.OffsetHigh = static_cast<DWORD>(ULONGLONG(offset) >> 32);
    DWORD got = 0;
    // At most 16 MiB (2^24) a read. A read at or past the end yields 0 bytes, which tells
    // readToEndWith the file has ended.
    if (::ReadFile(file, into, static_cast<DWORD>(std::min<std::size_t>(most, DWORD(1) << 24)), &got, &at))
      return got;
    if (::GetLastError() == ERROR_HANDLE_EOF)
      return 0;
    error = ::GetLastError();
    return std::nullopt;
  };
  return readToEndWith(expected, readAt);
}

void deleteThrough(Handle &file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
  file.reset();
}

} // namespace platform::file_layer
