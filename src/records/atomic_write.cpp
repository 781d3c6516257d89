#include "records/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "records/unique_fd.h"

namespace kc {
namespace {

constexpr int kNameAttempts = 100;
// Owner, group and others; the set-user-ID, set-group-ID and sticky bits are not kept.
constexpr mode_t kPermissionBits = 0777;

WriteOutcome failed(int error) {
  return WriteOutcome{false, std::strerror(error)};
}

WriteOutcome written() {
  return WriteOutcome{true, {}};
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

std::string temporary_stem(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp.";
}

std::filesystem::path temporary_name(const std::filesystem::path& file, int attempt) {
  return directory_of(file) /
         (temporary_stem(file) + std::to_string(::getpid()) + "." + std::to_string(attempt));
}

bool is_temporary_name(const std::string& name, const std::string& stem) {
  if (!name.starts_with(stem) || name.size() == stem.size()) return false;
  for (std::size_t i = stem.size(); i < name.size(); ++i) {
    if ((name[i] < '0' || name[i] > '9') && name[i] != '.') return false;
  }
  return true;
}

// Removes the entries of the folder whose names are the stem and numbers.
void remove_leftovers_in(const std::filesystem::path& folder, const std::string& stem) {
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (is_temporary_name(name, stem)) ::unlink(entry->path().c_str());
  }
}

// The folder will not take a new file from us; the file itself may still be written.
bool folder_refuses(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool write_all_at(int fd, std::string_view bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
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
  const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync_retrying(fd.get());
}

// Gives the new file the old one's owner and permissions, then the bytes, on the disk.
enum class Filled { kFilled, kOwnerNotKept, kFailed };
Filled fill(int fd, const FileInUse& current, std::string_view bytes) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return Filled::kFailed;
  if (mine.st_uid != current.status.st_uid || mine.st_gid != current.status.st_gid) {
    // Only the owner's own program (or root) may give a file away; a table shared through
    // its group is then rewritten in place, so that it stays the owner's.
    if (::fchown(fd, current.status.st_uid, current.status.st_gid) != 0) {
      return Filled::kOwnerNotKept;
    }
  }
  if (::fchmod(fd, current.status.st_mode & kPermissionBits) != 0) return Filled::kFailed;
  if (!write_all_at(fd, bytes) || fsync_retrying(fd) != 0) return Filled::kFailed;
  return Filled::kFilled;
}

// A file in the folder that is removed when the object goes, unless it was put in place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(UniqueFd fd, std::filesystem::path name)
      : fd_(std::move(fd)), name_(std::move(name)) {}
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  // A moved-from path is left valid but unspecified: it must be emptied, or the moved-from
  // object would remove the file its successor now owns.
  TemporaryFile(TemporaryFile&& other) noexcept
      : fd_(std::move(other.fd_)), name_(std::exchange(other.name_, {})) {}
  TemporaryFile& operator=(TemporaryFile&& other) noexcept {
    if (!name_.empty()) ::unlink(name_.c_str());
    fd_ = std::move(other.fd_);
    name_ = std::exchange(other.name_, {});
    return *this;
  }

  UniqueFd& fd() { return fd_; }
  const std::filesystem::path& name() const { return name_; }
  void name_it(std::filesystem::path name) { name_ = std::move(name); }
  void put_in_place() { name_.clear(); }

 private:
  UniqueFd fd_;
  std::filesystem::path name_;
};

// Creates a named file, never opens one: O_EXCL fails on any name that exists, a link
// included, so a planted link is passed over for the next name.
TemporaryFile create_named(const std::filesystem::path& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = temporary_name(target, attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TemporaryFile(UniqueFd(fd), name);
    if (errno == EINTR) {
      --attempt;
      continue;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

// Linux can keep the new file without a name until it is complete, so that a writer killed
// on the way leaves nothing behind. Elsewhere (a browser's file system, say) it gets its
// temporary name at once.
#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define KC_UNNAMED_FILES 1
TemporaryFile create_unnamed(const std::filesystem::path& target) {
  int fd = -1;
  do {
    fd = ::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return TemporaryFile(UniqueFd(fd), {});
}

// Gives the complete unnamed file its temporary name, the last step before the rename.
bool link_unnamed(TemporaryFile& file, const std::filesystem::path& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd().get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = temporary_name(target, attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.name_it(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}
#endif

// The new file complete beside the target (named, or unnamed until the rename is near), or
// why not: `in_place` when the folder will not take it or its owner cannot be kept (the
// caller rewrites the old file in place), else the failure in `stop`.
struct Prepared {
  TemporaryFile file;
  std::optional<WriteOutcome> stop;
  bool in_place = false;
};

// Fills the new file; false, with `in_place` or `stop` set, when that did not work.
bool fill_into(Prepared& prepared, const FileInUse& current, std::string_view bytes) {
  const Filled filled = fill(prepared.file.fd().get(), current, bytes);
  if (filled == Filled::kOwnerNotKept) prepared.in_place = true;
  if (filled == Filled::kFailed) prepared.stop = failed(errno);
  return filled == Filled::kFilled;
}

Prepared prepare_named(const std::filesystem::path& target, const FileInUse& current,
                       std::string_view bytes) {
  Prepared prepared;
  prepared.file = create_named(target);
  if (!prepared.file.fd().valid()) {
    if (folder_refuses(errno))
      prepared.in_place = true;
    else
      prepared.stop = failed(errno);
    return prepared;
  }
  fill_into(prepared, current, bytes);
  return prepared;
}

Prepared prepare(const std::filesystem::path& target, const FileInUse& current,
                 std::string_view bytes) {
#ifndef KC_UNNAMED_FILES
  return prepare_named(target, current, bytes);
#else
  Prepared prepared;
  prepared.file = create_unnamed(target);
  if (!prepared.file.fd().valid()) {
    if (folder_refuses(errno)) {
      prepared.in_place = true;
      return prepared;
    }
    // A file system without unnamed files.
    return prepare_named(target, current, bytes);
  }
  if (!fill_into(prepared, current, bytes)) return prepared;
  if (link_unnamed(prepared.file, target)) return prepared;
  // A name too long for the suffix, a full folder: the same would happen to a named file.
  if (errno != ENOENT && errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) {
    prepared.stop = failed(errno);
    return prepared;
  }
  // No /proc to name the file through: write it again under its name from the start.
  return prepare_named(target, current, bytes);
#endif
}

// The bytes over the old ones from the first byte, then the file cut to their length. Not
// proof against a crash during the write itself, which is why it is only the way where the
// folder takes no new file.
WriteOutcome rewrite_in_place(const FileInUse& current, std::string_view bytes) {
  if (!write_all_at(current.fd, bytes)) return failed(errno);
  int result = 0;
  do {
    result = ::ftruncate(current.fd, static_cast<off_t>(bytes.size()));
  } while (result != 0 && errno == EINTR);
  if (result != 0 || fsync_retrying(current.fd) != 0) return failed(errno);
  return written();
}

}  // namespace

WriteOutcome rewrite_file(const std::filesystem::path& file, const FileInUse& current,
                          std::string_view bytes, const std::function<void()>& before_rename) {
  if (current.write_error != 0) return failed(current.write_error);
  // A link shared by several folders stays a link: the file it leads to is replaced.
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(file, error);
  if (error) return failed(error.value());
  // A file under several names (hard links) would lose all but this one to a rename.
  if (current.status.st_nlink > 1) return rewrite_in_place(current, bytes);

  Prepared prepared = prepare(target, current, bytes);
  if (prepared.in_place) return rewrite_in_place(current, bytes);
  if (prepared.stop) return *prepared.stop;
  // From the moment the new file has its name to the rename, a writer killed would leave it
  // behind: nothing else happens in between. Its bytes are on the disk already, so closing it
  // afterwards can no longer fail the write.
  if (before_rename) before_rename();
  if (::rename(prepared.file.name().c_str(), target.c_str()) != 0) return failed(errno);
  prepared.file.put_in_place();
  prepared.file.fd().reset();
  sync_directory(directory_of(target));
  return written();
}

void remove_leftover_files(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(file, error);
  if (error) return;
  remove_leftovers_in(directory_of(target), temporary_stem(target));
}

}  // namespace kc
