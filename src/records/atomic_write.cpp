#include "records/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace kc {
namespace {

constexpr int kNameAttempts = 100;

WriteOutcome failed(int error) {
  return WriteOutcome{false, std::strerror(error)};
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

// The temporary file is created, never opened: O_EXCL fails on any name that already exists,
// a link included, so a leftover of a writer that died or a planted link is passed over for
// the next name.
struct TemporaryFile {
  int fd = -1;
  std::filesystem::path path;
  int error = 0;
};

TemporaryFile create_temporary(const std::filesystem::path& file) {
  TemporaryFile temporary;
  const std::string stem = file.filename().string() + ".tmp." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary.path = directory_of(file) / (stem + std::to_string(attempt));
    temporary.fd =
        ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (temporary.fd >= 0) return temporary;
    if (errno == EINTR) {
      --attempt;
      continue;
    }
    if (errno != EEXIST) break;
  }
  temporary.error = errno;
  return temporary;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int fsync_retrying(int fd) {
  int result = 0;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Makes the rename itself durable. The new file is in place by now whatever happens here,
// so a directory that cannot be synced is not a failure of the write.
void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync_retrying(fd);
  ::close(fd);
}

}  // namespace

WriteOutcome write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                   const std::function<void()>& before_rename) {
  TemporaryFile temporary = create_temporary(file);
  if (temporary.fd < 0) return failed(temporary.error);

  struct stat old_file {};
  if (::stat(file.c_str(), &old_file) == 0) {
    // A table shared by several players stays writable for all of them.
    ::fchmod(temporary.fd, old_file.st_mode & 07777);
  }

  int error = 0;
  if (!write_all(temporary.fd, bytes) || fsync_retrying(temporary.fd) != 0) error = errno;
  if (::close(temporary.fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    if (before_rename) before_rename();
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.path.c_str());
    return failed(error);
  }
  sync_directory(directory_of(file));
  return WriteOutcome{true, {}};
}

}  // namespace kc
