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
// `reserve` returns the error number itself, as posix_fallocate does, and leaves the file's
// length as it was.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size, off_t offset)> write_at;
  std::function<int(int fd, off_t length)> truncate;
  std::function<int(int fd)> sync;
  std::function<int(int fd, off_t length)> reserve;
  std::function<int(int from_folder, const char* from, int to_folder, const char* to)> rename;
};
// The system's own calls.
const FileCalls& system_file_calls();

// Steps 5 to 8 of the save (the numbered list in result_recording.h): the new bytes through
// a new file in `target`'s folder renamed over the table, or in place where a new file will
// not do, so that a crash at any moment leaves the old bytes or the new ones. `current` is the
// table as it was opened and locked in that folder; a new file gets its owner and permission
// bits (without set-user-ID, set-group-ID and sticky bits), and the rename happens only while
// the name still leads to it. A file that may not be written is left as it is. On failure the
// old file stays and the new one is removed. `before_rename`, when given, runs once the new
// file is on disk under its temporary name (tests stop a writer there).
WriteOutcome rewrite_file(const TablePlace& target, const FileInUse& current,
                          std::string_view bytes, const std::function<void()>& before_rename = {},
                          const FileCalls& calls = system_file_calls());

// The save in place, for a file that cannot be replaced (result_recording.h says when and
// how). The outcome says what the file holds afterwards, read back from it.
WriteOutcome rewrite_in_place(const FileInUse& current, std::string_view bytes,
                              const FileCalls& calls = system_file_calls());

}  // namespace kc
