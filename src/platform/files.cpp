// Files through the operating system: the few calls the standard library has no form of.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

TFileWrite WriteWholeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (file < 0) return TFileWrite::NotOpened;
  size_t done = 0;
  bool whole = true;
  while (done < bytes.size()) {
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
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename that way can still refuse a second link to a name.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

void RemoveFile(const char* name) { unlink(name); }

long ProcessId() { return static_cast<long>(getpid()); }
