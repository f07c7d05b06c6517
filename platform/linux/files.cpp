#include "file_layer/copy_names.h"
#include "file_layer/read_to_end.h"
#include "file_layer/system_files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::file_layer {

namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;

  int get() const { return m_fd; }

private:
  int m_fd;
};

// Writes every byte at the given offset, through short writes and interruptions.
bool writeAllAt(int fd, const char *data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Every byte of an open regular file, `expected` of them as fstat saw it (read_to_end.h).
std::optional<std::string> readToEnd(int fd, off_t expected) {
  const auto readAt = [fd](char *into, std::size_t most, std::size_t offset) -> std::optional<std::size_t> {
    for (;;) {
      const ssize_t n = ::pread(fd, into, most, static_cast<off_t>(offset));
      if (n >= 0)
        return static_cast<std::size_t>(n);
      if (errno != EINTR)
        return std::nullopt;
    }
  };
  return readToEndWith(static_cast<std::uint64_t>(expected), readAt);
}

std::string directoryOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a plain open of `path` would write: the file a symbolic link leads to. Nothing for a
// link that leads nowhere.
std::optional<std::string> resolvedTarget(const std::string &path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    return path;
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved)
    return std::nullopt;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// Removes the copies of the list that a killed program left behind: only our own files of the
// copy's name pattern, and never one whose writer still holds its lock (a running program).
void sweepCopies(const std::string &listPath) {
  const std::string directory = directoryOf(listPath);
  const std::string listName = baseNameOf(listPath);
  DIR *dir = ::opendir(directory.c_str());
  if (!dir)
    return;
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    if (!isCopyName(entry->d_name, listName))
      continue;
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dirFd, entry->d_name, O_RDONLY | flags);
    if (fd < 0) // the copy of a write-only list
      fd = ::openat(dirFd, entry->d_name, O_WRONLY | flags);
    if (fd < 0)
      continue;
    const FileDescriptor copy(fd);
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The crash-safe rewrite: a copy beside the list, with the list's owner, group and permissions
// from its first byte, renamed over it, so a crash or a power cut at any moment leaves either
// the former list or the new one. False, with nothing left behind, wherever such a copy cannot
// be made the list's equal: a folder we may not write, a list of another owner, a list with
// more than one name (a rename would split its hard links).
bool replaceThroughCopy(const std::string &target, const struct stat *existing, const std::string &bytes) {
  if (existing && existing->st_nlink > 1)
    return false;
  // A new list gets what a plain create gives under the umask; an existing one is never
  // more open than it is, not even for a moment.
  const mode_t mode = existing ? existing->st_mode & 0777 : 0666;
  std::string copyPath;
  int fd = -1;
  for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
    const std::optional<std::string> name = copyName(baseNameOf(target));
    if (!name)
      return false;
    copyPath = directoryOf(target) + "/" + *name;
    fd = ::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST)
      return false;
  }
  if (fd < 0)
    return false;
  const FileDescriptor copy(fd);
  // Held until the copy is renamed or removed: a program sweeping leftovers leaves it alone.
  bool ok = ::flock(fd, LOCK_EX) == 0;
  if (existing)
    ok = ok && ::fchown(fd, existing->st_uid, existing->st_gid) == 0 && ::fchmod(fd, existing->st_mode & 07777) == 0;
  ok = ok && writeAllAt(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
  ok = ok && ::rename(copyPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(copyPath.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the directory.
  const FileDescriptor dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0)
    ::fsync(dir.get());
  return true;
}

// The plain overwrite, where no copy can be made: open (a link is followed, a missing file or
// the missing target of a link is created), write, cut to length, sync. Only the bytes that
// differ from what is there are written, and a failed write puts the former bytes back, so
// the list records more (a name appended) or stays as it was.
bool rewriteInPlace(const std::string &path, const std::string &bytes) {
  constexpr int flags = O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int opened = ::open(path.c_str(), O_RDWR | flags, 0666);
  bool readable = opened >= 0;
  if (opened < 0 && errno == EACCES) // a write-only list
    opened = ::open(path.c_str(), O_WRONLY | flags, 0666);
  const FileDescriptor fd(opened);
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  std::optional<std::string> former = readable ? readToEnd(fd.get(), st.st_size) : std::nullopt;
  const off_t formerSize = former ? static_cast<off_t>(former->size()) : st.st_size;
  std::size_t same = 0;
  if (former)
    while (same < former->size() && same < bytes.size() && (*former)[same] == bytes[same])
      ++same;
  const off_t from = static_cast<off_t>(same);
  if (writeAllAt(fd.get(), bytes.data() + same, bytes.size() - same, from) &&
      ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0)
    return true;
  if (former)
    writeAllAt(fd.get(), former->data() + same, former->size() - same, from);
  [[maybe_unused]] const int cut = ::ftruncate(fd.get(), formerSize);
  ::fsync(fd.get());
  return false;
}

} // namespace

std::optional<std::string> SystemFiles::readWhole(const std::string &path) {
  // Non-blocking, so a FIFO or device of that name cannot hang the draw; only a regular
  // file is read.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return std::string();
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return readToEnd(fd.get(), st.st_size);
}

bool SystemFiles::replaceWhole(const std::string &path, const std::string &bytes) {
  const std::optional<std::string> target = resolvedTarget(path);
  if (!target)
    return rewriteInPlace(path, bytes); // a link that leads nowhere: its target is created
  struct stat st;
  const bool exists = ::stat(target->c_str(), &st) == 0;
  // Not a file, or a list the host made read-only: it stays as it is, as under a plain
  // overwrite.
  if (exists && (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0))
    return false;
  const bool written = replaceThroughCopy(*target, exists ? &st : nullptr, bytes) || rewriteInPlace(*target, bytes);
  sweepCopies(*target);
  return written;
}

bool SystemFiles::remove(const std::string &path) {
  const std::optional<std::string> target = resolvedTarget(path);
  const bool removed = ::unlink(path.c_str()) == 0;
  sweepCopies(path);
  if (target && *target != path)
    sweepCopies(*target);
  return removed;
}

FileLayer::WriteAccess SystemFiles::writeAccess(const std::string &path) {
  // Another program's hold is no refusal here: POSIX locks are advisory and the list is
  // written through a copy anyway.
  const std::optional<std::string> target = resolvedTarget(path);
  const std::string &file = target ? *target : path;
  struct stat st;
  if (::stat(file.c_str(), &st) == 0)
    return S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 ? WriteAccess::Writable
                                                                                             : WriteAccess::FileRefused;
  return ::faccessat(AT_FDCWD, directoryOf(file).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? WriteAccess::Writable
                                                                                        : WriteAccess::FolderRefused;
}

bool SystemFiles::exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool SystemFiles::makeFolder(const std::string &path) {
  struct stat st;
  return (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SystemFiles::move(const std::string &from, const std::string &to) {
  // A second name first and the first one taken off after, so nothing already there is
  // replaced; a file system without hard links (a FAT stick) gets the plain rename, after a
  // look that nothing is there.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0)
      return true;
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST || exists(to))
    return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void SystemFiles::removeLeftovers(const std::string &listPath) {
  const std::optional<std::string> target = resolvedTarget(listPath);
  sweepCopies(listPath);
  if (target && *target != listPath)
    sweepCopies(*target);
}

bool randomBytes(unsigned char *bytes, std::size_t count) {
  return ::getrandom(bytes, count, 0) == static_cast<ssize_t>(count);
}

} // namespace platform::file_layer
