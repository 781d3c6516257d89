#pragma once
#include <filesystem>

namespace kc {

// An exclusive advisory lock held for the lifetime of the object, on a file of its own that
// is created when missing and never renamed or removed. The table itself cannot carry the
// lock: its rewrite renames a new file over it, and a lock on the old one would not hold the
// new one.
class FileLock {
 public:
  // Blocks until the lock is ours. When the lock file can be neither created nor opened (a
  // read-only directory without one), the lock is not held and the caller goes on without
  // it: nobody can rewrite a table there anyway.
  explicit FileLock(const std::filesystem::path& lock_file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The lock file that guards a table: its name with ".lock" added, in the same directory.
std::filesystem::path lock_file_for(const std::filesystem::path& table_file);

}  // namespace kc
