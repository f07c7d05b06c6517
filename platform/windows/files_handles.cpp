// Opening, reading, writing and deleting through a handle.

#include "files_internal.h"

#include <algorithm>

namespace platform::file_layer {

namespace {

// A file larger than this is not held in memory: it reads as "cannot be read whole".
constexpr ULONGLONG kLargestReadable = ULONGLONG(1) << 30;

} // namespace

Handle openFile(const std::wstring &path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                SECURITY_ATTRIBUTES *security) {
  return Handle(::CreateFileW(path.c_str(), access, share, security, disposition, flags ? flags : FILE_ATTRIBUTE_NORMAL,
                              nullptr));
}

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_INVALID_DRIVE;
}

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

void deleteThrough(Handle &file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
  file.reset();
}

} // namespace platform::file_layer
