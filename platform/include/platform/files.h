#pragma once
// The one file layer: every read, write and deletion of the program's files goes through it,
// so failures stay silent in one place and tests can put a failing disk underneath. The real
// file system's is systemFiles() (system.h). No Qt here.

#include <optional>
#include <string>

namespace platform {

class FileLayer {
public:
  virtual ~FileLayer() = default;
  // Every byte of the file. std::nullopt when the file exists but cannot be read whole (no
  // permission, read error, a directory); an empty string when it is missing or 0 bytes.
  virtual std::optional<std::string> readWhole(const std::string &path) = 0;
  // Replaces the file with exactly these bytes, following a symbolic link as a plain open
  // would. Where a copy can be made beside the file, a crash at any moment leaves either the
  // former content or the new one; elsewhere the file is rewritten in place, so the write
  // succeeds wherever a plain overwrite would. False, with the former content kept, when it
  // could not.
  virtual bool replaceWhole(const std::string &path, const std::string &bytes) = 0;
  // Deletes the file; false when it is missing or cannot be deleted.
  virtual bool remove(const std::string &path) = 0;

  // Whether replaceWhole(path) would succeed now, and why not, looked at without writing: the
  // host is told what to do about it. The answer may change the next moment.
  enum class WriteAccess {
    Writable,      // the file takes a write, or, missing, its folder takes a new file
    Held,          // another program holds the file open against writers (Excel)
    FileRefused,   // a read-only file, one we may not write, a folder or device of that name
    FolderRefused, // missing, and its folder takes no new file (read-only, no permission)
  };
  virtual WriteAccess writeAccess(const std::string &path) = 0;
  // Whether anything of that name is there, file or folder.
  virtual bool exists(const std::string &path) = 0;
  // Makes the folder unless it is there; true when a folder of that name is there afterwards.
  virtual bool makeFolder(const std::string &path) = 0;
  // Gives a file a new name, in another folder of the same disk too, never over anything
  // already there; false, with the file where it was, when it cannot.
  virtual bool move(const std::string &from, const std::string &to) = 0;
  // Sweeps away the copies of the list at `listPath` that a program killed while writing left
  // behind (the next replaceWhole and remove sweep them too).
  virtual void removeLeftovers(const std::string &listPath) = 0;
};

} // namespace platform
