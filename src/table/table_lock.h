#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "table/score_file.h"
#include "table/table_place.h"

namespace kc {

// The table file open and, where it may be written, under an exclusive lock of its own for
// the lifetime of the object: the one place the table takes a lock. The lock is a write lock
// of the open file (an open-file-description record lock, F_OFD_SETLK), which only a
// descriptor open for writing can take, so that someone who may only read the table cannot
// hold the players' saves up. A player who may not write the table takes no lock: the save
// will be refused anyway. A read lock in the way is no game's (a game only ever takes the
// write lock): the save goes on without waiting for it. The browser build keeps this class
// as it is: there the linker hands the lock's fcntl to the page's lock shared by its tabs
// (src/web/flock_to_page_lock.cpp). No other file is made for the lock.
//
// A rewrite renames a new file over the table, so a game that waited for the lock of the old
// file would hold a lock on a file that is no longer the table. Once the lock is taken the
// name is therefore looked up again in the same folder; when it leads elsewhere, the new
// file is opened and locked in turn.
class TableLock {
 public:
  // Called each time another game holds the lock, before the next try: it pauses for a
  // moment and returns true to try again, or false to give up the save (the wait is bounded);
  // it may also end the program (by throwing) when the player asks to. Without one, the
  // lock waits kDefaultWaitMs at most.
  using Wait = std::function<bool()>;
  static constexpr int kDefaultWaitMs = 10'000;

  // Opens the table (with the stops of open_table: missing, unreadable, not a regular file,
  // a planted link) and takes its lock; never blocks in the system. Where the file system
  // has no locks, the table is used without one.
  TableLock(const std::filesystem::path& file, const Wait& wait);

  int fd() const { return table_.fd.get(); }
  // 0 when fd() is open for writing too; otherwise why the file may not be written (errno).
  int write_error() const { return table_.write_error; }
  const struct stat& status() const { return table_.status; }
  const TablePlace& place() const { return table_.place; }
  // The wait gave up: another game kept the lock, and the table may not be written now.
  bool gave_up() const { return gave_up_; }
  // No other game can be saving now: the lock is held, or the file system has no locks at
  // all (as before locks, games then trust that two rarely finish at the same moment).
  bool excludes_other_games() const { return excludes_; }

 private:
  OpenTable table_;
  bool gave_up_ = false;
  bool excludes_ = false;
};

}  // namespace kc
