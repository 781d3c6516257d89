#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "table/table_place.h"

namespace kc {

// What the table file holds once a rewrite is over, whether or not it worked.
enum class FileHolds { kNewBytes, kOldBytes, kNeither };

struct WriteOutcome {
  bool written = false;  // the file holds the new bytes
  FileHolds holds = FileHolds::kOldBytes;
  // Why the file could not be written, in the system's words; empty when it was.
  std::string failure;
};

// The file being replaced, as its caller holds it open (under its lock).
struct FileInUse {
  int fd = -1;
  int write_error = 0;  // 0 when `fd` may be written, else why the file cannot be
  struct stat status {};
};

// The calls of a rewrite that a full or failing disk makes fail, one seam so that tests can
// make them fail at any step. Each returns what the system call does, errno set on failure;
// `reserve` returns the error number itself, as posix_fallocate does.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size, off_t offset)> write_at;
  std::function<int(int fd, off_t length)> truncate;
  std::function<int(int fd)> sync;
  std::function<int(int fd, off_t length)> reserve;
  std::function<int(int from_folder, const char* from, int to_folder, const char* to)> rename;
};
// The system's own calls.
const FileCalls& system_file_calls();

// Gives the file the new bytes so that a crash at any moment leaves the old bytes or the new
// ones. Where the file's folder may be written, a new file is written beside it (beside the
// target of a symbolic link, which stays a link) with the old one's owner and permissions
// (without set-user-ID, set-group-ID and sticky bits), reaches the disk, and is renamed over
// the old one; Linux keeps it unnamed until just before the rename. Where the folder may not
// be written, the owner cannot be kept, the file has other hard links, or the name cannot be
// replaced (a file mounted over it), the file is rewritten in place instead (see
// rewrite_in_place). A file that may not be written is left as it is. Everything is done
// relative to the open folder, so a folder's path of any length will do. On failure the old
// file stays and the new one is removed. `before_rename`, when given, runs once the new file
// is on disk under its temporary name (tests stop a writer there).
WriteOutcome rewrite_file(const TablePlace& target, const FileInUse& current,
                          std::string_view bytes, const std::function<void()>& before_rename = {},
                          const FileCalls& calls = system_file_calls());

// The new bytes over the old ones, for a file that cannot be replaced. Room for them is
// reserved first, so that a full disk refuses the rewrite before any byte changes; should a
// later step fail all the same, the old bytes are put back before the failure is told. The
// outcome says what the file holds afterwards, read back from it.
WriteOutcome rewrite_in_place(const FileInUse& current, std::string_view bytes,
                              const FileCalls& calls = system_file_calls());

}  // namespace kc
