// Files through the operating system: the few calls the standard library has no form of.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TFileWrite WriteWholeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (file < 0) return TFileWrite::NotOpened;
  size_t done = 0;
  bool whole = true;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so each round goes on from `done`: of 10000 bytes
    // with 4096 taken, the next call offers the 5904 left.
    const ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      whole = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // A full disk may show itself only when the file is closed.
  return close(file) == 0 && whole ? TFileWrite::Written : TFileWrite::Failed;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // A name already taken gives EEXIST, which returns false below without trying the link.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename that way can still refuse a second link to a name.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

void RemoveFile(const char* name) { unlink(name); }

long ProcessId() { return static_cast<long>(getpid()); }

bool NameTaken(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDirectories(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  // The parents come first: for "/a/b/c" with only "/a" there, the call for "/a/b" makes b, then
  // this one makes c. A slash at 0 means the parent is the root, which needs no making.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  // EEXIST is accepted because another process may have made it meanwhile; IsDirectory then turns
  // down a plain file of that name.
  return (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && IsDirectory(path);
}

std::string ResolvedPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string ReplaceFile(const std::string& path, const std::string& text) {
  // mkstemp writes the name it chose over the X's, so `name` is the real file from then on. Lying
  // beside `path` keeps both on one file system, which rename needs.
  std::string name = path + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);
  struct stat old;
  // mkstemp makes the file 0600, so without this a replaced file would lose its wider permissions.
  if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  int error = done == text.size() ? 0 : (errno != 0 ? errno : EIO);
  // The data must reach the disk before the rename, or a crash could leave `path` naming an
  // incomplete file.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(name.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(name.c_str());
    return std::strerror(error);
  }
  return "";
}
