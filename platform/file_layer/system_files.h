#pragma once
// The real file system's file layer, the one systemFiles() hands out: declared once here, its
// functions defined by each system's file layer (linux/files.cpp, windows/files.cpp).

#include "platform/files.h"

namespace platform::file_layer {

class SystemFiles final : public FileLayer {
public:
  std::optional<std::string> readWhole(const std::string &path) override;
  // Crash safe through a copy where one can be made; otherwise what a plain overwrite does, so
  // a name is lost only where a plain overwrite would lose it too.
  bool replaceWhole(const std::string &path, const std::string &bytes) override;
  bool remove(const std::string &path) override;
  WriteAccess writeAccess(const std::string &path) override;
  bool exists(const std::string &path) override;
  bool makeFolder(const std::string &path) override;
  bool move(const std::string &from, const std::string &to) override;
  void removeLeftovers(const std::string &listPath) override;
};

} // namespace platform::file_layer
