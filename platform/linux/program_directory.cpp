#include "platform/system.h"

#include <filesystem>
#include <unistd.h>

namespace platform {

// The link's own bytes, so a folder whose name is not valid in the user's encoding still works.
std::string programDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

void enterDirectory(const std::string &path) {
  if (::chdir(path.c_str()) != 0) {
    // A run directory we cannot enter still names where the files are; nothing to report.
  }
}

} // namespace platform
