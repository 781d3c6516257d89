#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kc {

struct WriteOutcome {
  bool written = false;
  // Why the file could not be written, in the system's words; empty when it was.
  std::string failure;
};

// The file being replaced, as its caller holds it open (under its lock).
struct FileInUse {
  int fd = -1;
  int write_error = 0;  // 0 when `fd` may be written, else why the file cannot be
  struct stat status {};
};

// Gives the file the new bytes so that a crash at any moment leaves the old bytes or the new
// ones. Where the file's folder may be written, a new file is written beside it (beside the
// target of a symbolic link, which stays a link) with the old one's owner and permissions
// (without set-user-ID, set-group-ID and sticky bits), reaches the disk, and is renamed over
// the old one; Linux keeps it unnamed until just before the rename. Where the folder may not
// be written, the owner cannot be kept, or the file has other hard links, the file is
// rewritten in place instead. A file that may not be written is left as it is. On failure
// the old file stays and the new one is removed. `before_rename`, when given, runs once the
// new file is on disk under its temporary name (tests stop a writer there).
WriteOutcome rewrite_file(const std::filesystem::path& file, const FileInUse& current,
                          std::string_view bytes, const std::function<void()>& before_rename = {});

// Removes what writers that died before their rename left beside the file (its name followed
// by ".tmp." and numbers). Only while holding the file's lock: then no writer is alive.
void remove_leftover_files(const std::filesystem::path& file);

}  // namespace kc
