#pragma once
// UTF-8, the form of the program's paths and display texts, to and from the UTF-16 of the
// wide Win32 calls. Every path goes through the wide calls: the narrow ones would read it in
// the ANSI code page, which on most Windows is not even GBK.

#include <string>
#include <string_view>

#include <windows.h>

namespace platform {

inline std::wstring toWide(std::string_view utf8) {
  if (utf8.empty())
    return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

inline std::string toUtf8(std::wstring_view wide) {
  if (wide.empty())
    return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

} // namespace platform
