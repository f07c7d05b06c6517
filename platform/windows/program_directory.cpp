#include "platform/system.h"
#include "wide.h"

#include <algorithm>

namespace platform {

std::string programDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0)
      return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2); // a long path: the name was cut, ask again with more room
  }
  std::replace(path.begin(), path.end(), L'\\', L'/');
  path.resize(path.rfind(L'/')); // "C:/vostrel.exe" leaves "C:", the drive alone
  return toUtf8(path);
}

void enterDirectory(const std::string &path) {
  // "C:" alone would name the drive's current directory there, not its root.
  const std::string dir = path.size() == 2 && path[1] == ':' ? path + "/" : path;
  SetCurrentDirectoryW(toWide(dir).c_str());
}

} // namespace platform
