#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "table/unique_fd.h"

namespace kc {

// The table file open and under an exclusive advisory lock of its own, for the lifetime of
// the object: the one place the table takes a lock, with flock. The browser build keeps
// this class as it is: there the linker hands flock to the page's lock shared by its tabs
// (src/web/flock_to_page_lock.cpp). No other file is made for the lock.
//
// A rewrite renames a new file over the table, so a game that waited for the lock of the old
// file would hold a lock on a file that is no longer the table. Once the lock is taken the
// name is therefore looked up again; when it leads elsewhere, the new file is opened and
// locked in turn.
class TableLock {
 public:
  // Called each time another game holds the lock, before the next try: it pauses for a
  // moment, and may end the program (by throwing) when the player asks to.
  using Wait = std::function<void()>;

  // Opens the table (with the stops of open_score_file: missing, unreadable, not a regular
  // file) and takes its lock; never blocks in the system. Where the file system has no
  // locks, the table is used without one.
  TableLock(const std::filesystem::path& file, const Wait& wait);

  int fd() const { return fd_.get(); }
  // 0 when fd() is open for writing too; otherwise why the file may not be written (errno).
  int write_error() const { return write_error_; }
  const struct stat& status() const { return status_; }

 private:
  UniqueFd fd_;
  int write_error_ = 0;
  struct stat status_ {};
};

}  // namespace kc
