#include "records/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace kc {
namespace {

int open_lock_file(const std::filesystem::path& lock_file) {
  // O_NOFOLLOW: a link planted under the lock file's name is not followed to create a file
  // somewhere else.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
  for (;;) {
    int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // A lock file we may not write still takes a lock.
      fd = ::open(lock_file.c_str(), O_RDONLY | kFlags);
    }
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file) : fd_(open_lock_file(lock_file)) {
  if (fd_ < 0) return;
  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path lock_file_for(const std::filesystem::path& table_file) {
  std::filesystem::path lock = table_file;
  lock += ".lock";
  return lock;
}

}  // namespace kc
