#include "table/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "table/temporary_file.h"
#include "table/unique_fd.h"

namespace kc {
namespace {

// Owner, group and others; the set-user-ID, set-group-ID and sticky bits are not kept.
constexpr mode_t kPermissionBits = 0777;
// The in-place rewrite holds the old bytes to put them back. A table is a few hundred bytes;
// a file far beyond anything the game writes is refused rather than held in memory.
constexpr std::size_t kMaxInPlaceBytes = 1024 * 1024;

WriteOutcome old_table_kept(int error) {
  return WriteOutcome{false, FileHolds::kOldBytes, std::strerror(error)};
}

WriteOutcome old_table_kept(const char* why) {
  return WriteOutcome{false, FileHolds::kOldBytes, why};
}

WriteOutcome new_table_written() {
  return WriteOutcome{true, FileHolds::kNewBytes, {}};
}

// --- Working relative to the table's folder (TablePlace): the length of the folder's path
// never matters, and no name is looked up twice.

constexpr const char* kTableReplaced = "the file was replaced during the save";

bool still_the_table(const TablePlace& target, const FileInUse& current) {
  struct stat named {};
  return ::fstatat(target.folder.get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == current.status.st_dev && named.st_ino == current.status.st_ino;
}

// The folder will not take a new file from us; the file itself may still be written.
bool folder_refuses(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// --- Writing.

bool write_all_at(int fd, std::string_view bytes, const FileCalls& calls) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t n = calls.write_at(fd, bytes.data(), bytes.size(), offset);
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

int sync_retrying(int fd, const FileCalls& calls) {
  int result = 0;
  do {
    result = calls.sync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

int truncate_retrying(int fd, std::size_t length, const FileCalls& calls) {
  int result = 0;
  do {
    result = calls.truncate(fd, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result;
}

// Makes the rename itself durable. The new file is in place by now whatever happens here,
// so a directory that cannot be synced is not a failure of the write.
void sync_folder(int folder) {
  while (::fsync(folder) != 0 && errno == EINTR) {
  }
}

// Gives the new file the old one's owner and permissions, then the bytes, on the disk.
enum class NewFileState { kReady, kOwnerNotKept, kFailed };
NewFileState give_owner_and_bytes(int fd, const FileInUse& current, std::string_view bytes,
                                  const FileCalls& calls) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return NewFileState::kFailed;
  if (mine.st_uid != current.status.st_uid || mine.st_gid != current.status.st_gid) {
    // Only the owner's own program (or root) may give a file away; a table shared through
    // its group is then rewritten in place, so that it stays the owner's.
    if (::fchown(fd, current.status.st_uid, current.status.st_gid) != 0) {
      return NewFileState::kOwnerNotKept;
    }
  }
  if (::fchmod(fd, current.status.st_mode & kPermissionBits) != 0) return NewFileState::kFailed;
  if (!write_all_at(fd, bytes, calls) || sync_retrying(fd, calls) != 0)
    return NewFileState::kFailed;
  return NewFileState::kReady;
}

// The new file complete beside the target (named, or unnamed until the rename is near), or
// why not: `in_place` when the folder will not take it or its owner cannot be kept (the
// caller rewrites the old file in place), else the failure in `stop`.
struct NewFile {
  TemporaryFile file;
  std::optional<WriteOutcome> stop;
  bool in_place = false;
};

// Fills the new file; false, with `in_place` or `stop` set, when that did not work.
bool fill_new_file(NewFile& new_file, const FileInUse& current, std::string_view bytes,
                   const FileCalls& calls) {
  const NewFileState state = give_owner_and_bytes(new_file.file.fd().get(), current, bytes, calls);
  if (state == NewFileState::kOwnerNotKept) new_file.in_place = true;
  if (state == NewFileState::kFailed) new_file.stop = old_table_kept(errno);
  return state == NewFileState::kReady;
}

NewFile write_named_new_file(const TablePlace& target, const FileInUse& current,
                             std::string_view bytes, const FileCalls& calls) {
  NewFile new_file;
  new_file.file = create_named(target);
  if (!new_file.file.fd().valid()) {
    if (folder_refuses(errno))
      new_file.in_place = true;
    else
      new_file.stop = old_table_kept(errno);
    return new_file;
  }
  fill_new_file(new_file, current, bytes, calls);
  return new_file;
}

NewFile write_new_file(const TablePlace& target, const FileInUse& current, std::string_view bytes,
                       const FileCalls& calls) {
#ifndef KC_UNNAMED_FILES
  return write_named_new_file(target, current, bytes, calls);
#else
  NewFile new_file;
  new_file.file = create_unnamed(target);
  if (!new_file.file.fd().valid()) {
    if (folder_refuses(errno)) {
      new_file.in_place = true;
      return new_file;
    }
    // A file system without unnamed files.
    return write_named_new_file(target, current, bytes, calls);
  }
  if (!fill_new_file(new_file, current, bytes, calls)) return new_file;
  if (link_unnamed(new_file.file, target)) return new_file;
  // A name too long for the suffix, a full folder: the same would happen to a named file.
  if (errno != ENOENT && errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) {
    new_file.stop = old_table_kept(errno);
    return new_file;
  }
  // No /proc to name the file through: write it again under its name from the start.
  return write_named_new_file(target, current, bytes, calls);
#endif
}

// Puts a new file with the bytes in place of the old one and tells how that went; empty when
// the old file is to be rewritten in place instead.
std::optional<WriteOutcome> replace_with_new_file(const TablePlace& target,
                                                  const FileInUse& current, std::string_view bytes,
                                                  const std::function<void()>& before_rename,
                                                  const FileCalls& calls) {
  NewFile new_file = write_new_file(target, current, bytes, calls);
  if (new_file.in_place) return std::nullopt;
  if (new_file.stop) return new_file.stop;
  // From the moment the new file has its name to the rename, a writer killed would leave it
  // behind: nothing else happens in between. Its bytes are on the disk already, so closing it
  // afterwards can no longer fail the write.
  if (before_rename) before_rename();
  // The name must still lead to the file read and locked: a rename over anything else (a
  // link put there meanwhile, another file) would save over what nobody read.
  if (!still_the_table(target, current)) return old_table_kept(kTableReplaced);
  if (calls.rename(target.folder.get(), new_file.file.name().c_str(), target.folder.get(),
                   target.name.c_str()) != 0) {
    // A file mounted over the name cannot be replaced by a rename, only written. The new
    // file goes with `new_file` either way.
    if (errno == EBUSY) return std::nullopt;
    return old_table_kept(errno);
  }
  new_file.file.put_in_place();
  new_file.file.fd().reset();
  sync_folder(target.folder.get());
  return new_table_written();
}

// --- Rewriting in place.

// The whole file from its first byte, or (for a file longer than `limit`) more than `limit`
// bytes of it; false, errno set, on a read error.
bool read_whole(int fd, std::size_t limit, std::string& out) {
  constexpr std::size_t kChunk = 4096;
  out.clear();
  while (out.size() <= limit) {
    const std::size_t filled = out.size();
    out.resize(filled + kChunk);
    const ssize_t n = ::pread(fd, out.data() + filled, kChunk, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) {
      out.resize(filled);
      continue;
    }
    if (n <= 0) {
      out.resize(filled);
      return n == 0;
    }
    out.resize(filled + static_cast<std::size_t>(n));
  }
  return true;
}

// What the file holds now, read back from it.
FileHolds holds_now(int fd, std::string_view old_bytes, std::string_view new_bytes) {
  std::string now;
  if (!read_whole(fd, std::max(old_bytes.size(), new_bytes.size()), now))
    return FileHolds::kNeither;
  if (now == old_bytes) return FileHolds::kOldBytes;
  if (now == new_bytes) return FileHolds::kNewBytes;
  return FileHolds::kNeither;
}

// Told after a failed step: what the file holds, read back, with why the step failed. A file
// that holds the new bytes after all was written.
WriteOutcome outcome_read_back(int fd, std::string_view old_bytes, std::string_view new_bytes,
                               int error) {
  const FileHolds holds = holds_now(fd, old_bytes, new_bytes);
  return WriteOutcome{holds == FileHolds::kNewBytes, holds, std::strerror(error)};
}

// The file back to its old length, when a step that failed may have changed it.
void restore_length(int fd, std::size_t length, const FileCalls& calls) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size == static_cast<off_t>(length)) return;
  truncate_retrying(fd, length, calls);
}

// A step after the first write failed: the old bytes go back where they stood, which takes no
// room the file does not have, before the failure is told.
WriteOutcome put_old_bytes_back(int fd, std::string_view old_bytes, std::string_view new_bytes,
                                int error, const FileCalls& calls) {
  if (write_all_at(fd, old_bytes, calls)) {
    restore_length(fd, old_bytes.size(), calls);
    sync_retrying(fd, calls);
  }
  return outcome_read_back(fd, old_bytes, new_bytes, error);
}

// A file system that has no way to reserve room; the rewrite goes on without, still able to
// put the old bytes back.
bool cannot_reserve(int error) {
  return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

}  // namespace

const FileCalls& system_file_calls() {
  static const FileCalls calls{
      [](int fd, const void* data, std::size_t size, off_t offset) {
        return ::pwrite(fd, data, size, offset);
      },
      [](int fd, off_t length) { return ::ftruncate(fd, length); },
      [](int fd) { return ::fsync(fd); },
      [](int fd, off_t length) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE) && !defined(__EMSCRIPTEN__)
        // Room without a change of length: a writer killed before its first byte leaves the
        // old table exactly, with no zeros after its end.
        return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno;
#elif defined(_POSIX_ADVISORY_INFO) && _POSIX_ADVISORY_INFO > 0
        return ::posix_fallocate(fd, 0, length);
#else
        // No way to reserve room on this system; the rewrite goes on without.
        (void)fd;
        (void)length;
        return EOPNOTSUPP;
#endif
      },
      [](int from_folder, const char* from, int to_folder, const char* to) {
        return ::renameat(from_folder, from, to_folder, to);
      },
  };
  return calls;
}

WriteOutcome rewrite_in_place(const FileInUse& current, std::string_view bytes,
                              const FileCalls& calls) {
  std::string old_bytes;
  if (!read_whole(current.fd, kMaxInPlaceBytes, old_bytes)) return old_table_kept(errno);
  if (old_bytes.size() > kMaxInPlaceBytes) return old_table_kept(EFBIG);
  // Room for the new bytes before any byte changes: on a full disk the rewrite stops here
  // with the old table whole. A reservation may lengthen the file with zeros (where the
  // system has to emulate it) even when it fails, so the length is put back then.
  if (const int error = calls.reserve(current.fd, static_cast<off_t>(bytes.size()));
      error != 0 && !cannot_reserve(error)) {
    restore_length(current.fd, old_bytes.size(), calls);
    return outcome_read_back(current.fd, old_bytes, bytes, error);
  }
  if (!write_all_at(current.fd, bytes, calls)) {
    return put_old_bytes_back(current.fd, old_bytes, bytes, errno, calls);
  }
  if (truncate_retrying(current.fd, bytes.size(), calls) != 0) {
    return put_old_bytes_back(current.fd, old_bytes, bytes, errno, calls);
  }
  // Bytes the disk did not confirm are no save: the old ones go back, as for a failed write.
  if (sync_retrying(current.fd, calls) != 0) {
    return put_old_bytes_back(current.fd, old_bytes, bytes, errno, calls);
  }
  return new_table_written();
}

WriteOutcome rewrite_file(const TablePlace& target, const FileInUse& current,
                          std::string_view bytes, const std::function<void()>& before_rename,
                          const FileCalls& calls) {
  if (current.write_error != 0) return old_table_kept(current.write_error);
  // A file under several names (hard links) would lose all but this one to a rename.
  if (current.status.st_nlink > 1) return rewrite_in_place(current, bytes, calls);
  std::optional<WriteOutcome> replaced =
      replace_with_new_file(target, current, bytes, before_rename, calls);
  if (!replaced) return rewrite_in_place(current, bytes, calls);
  return *replaced;
}

}  // namespace kc
