#include "table/table_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace kc {
namespace {

// The open file's own lock where the system has it; elsewhere the process's, which does as
// long as the game holds one descriptor of the table at a time while it is locked.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

enum class LockTry { kTaken, kBusy, kReaderInTheWay, kNoLocks };

struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  return lock;
}

// Only a program that may read the table holds a read lock: no game about to save.
bool held_by_a_reader(int fd) {
  struct flock lock = whole_file(F_WRLCK);
  return ::fcntl(fd, kGetLock, &lock) == 0 && lock.l_type == F_RDLCK;
}

// One try that never waits: a lock held elsewhere is waited for by the caller, between tries,
// so that the program can still hear a signal and tell the player why nothing happens.
LockTry try_lock(int fd) {
  for (;;) {
    struct flock lock = whole_file(F_WRLCK);
    if (::fcntl(fd, kSetLock, &lock) == 0) return LockTry::kTaken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) {
      return held_by_a_reader(fd) ? LockTry::kReaderInTheWay : LockTry::kBusy;
    }
    // No locks on this file system (or a platform without them): the table is still read
    // and written, only not guarded against a game finishing at the same moment.
    return LockTry::kNoLocks;
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The wait of a caller that gave none: short pauses, for kDefaultWaitMs at most.
TableLock::Wait bounded_pauses() {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TableLock::kDefaultWaitMs);
  return [until] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::chrono::steady_clock::now() < until;
  };
}

}  // namespace

TableLock::TableLock(const std::filesystem::path& file, const Wait& wait) {
  const Wait pause = wait ? wait : bounded_pauses();
  OpenTable opened = open_table(file, true);
  for (;;) {
    // Who may not write the table takes no lock; neither does a save that has given up.
    LockTry state = opened.write_error != 0 ? LockTry::kNoLocks : LockTry::kBusy;
    while (state == LockTry::kBusy && (state = try_lock(opened.fd.get())) == LockTry::kBusy) {
      if (!pause()) {
        gave_up_ = true;
        break;
      }
    }
    table_ = std::move(opened);
    excludes_ = state == LockTry::kTaken ||
                (state == LockTry::kNoLocks && !gave_up_ && table_.write_error == 0);
    if (state != LockTry::kTaken) return;
    struct stat named {};
    if (::fstatat(table_.place.folder.get(), table_.place.name.c_str(), &named,
                  AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT) {
      throw_score_file_missing(file);
    }
    if (same_file(named, table_.status)) return;
    // Another game's rewrite put a new file under the name while this one waited: the lock
    // taken is on the old file, which nobody reads any more. The new one is opened in the
    // same folder (a link put there meanwhile is refused by the open).
    opened = open_table_in(std::move(table_.place), file, true);
  }
}

}  // namespace kc
