// The program's paths as the wide calls take them, and where a link leads.

#include "files_internal.h"

#include <algorithm>
#include <climits>

namespace platform::file_layer {

std::optional<std::wstring> widened(const std::string &path) {
  // MultiByteToWideChar takes an int length, hence the INT_MAX limit. An empty path, or one
  // holding a 0, gives nothing. MB_ERR_INVALID_CHARS makes bad UTF-8 fail instead of becoming
  // replacement characters.
  if (path.empty() || path.size() > static_cast<std::size_t>(INT_MAX) || path.find('\0') != std::string::npos)
    return std::nullopt;
  const int size = static_cast<int>(path.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length) != length)
    return std::nullopt;
  // "dir/list.txt" becomes L"dir\\list.txt".
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

std::optional<std::wstring> fullPath(const std::wstring &path) {
  // Asked with no buffer, the call returns the size needed, terminator included. Asked with a
  // buffer it returns the length without the terminator when the path fits, and a larger size when
  // it does not, for instance if the current directory changed in between; the loop then tries
  // again with that size.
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

// With no "\" at all, rfind gives npos and npos + 1 wraps to 0, so folderOf returns an empty
// string and nameOf returns the whole string.
std::wstring folderOf(const std::wstring &full) { return full.substr(0, full.rfind(L'\\') + 1); }
std::wstring nameOf(const std::wstring &full) { return full.substr(full.rfind(L'\\') + 1); }

std::optional<std::wstring> linkTarget(const std::wstring &full) {
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::nullopt;
  // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the handle is of the file the link leads to,
  // and the final name below is that file's.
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

} // namespace platform::file_layer
