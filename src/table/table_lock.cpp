#include "table/table_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "table/score_file.h"

namespace kc {
namespace {

enum class LockTry { kTaken, kBusy, kNoLocks };

// One try that never waits: a lock held elsewhere is waited for by the caller, between tries,
// so that the program can still hear a signal and tell the player why nothing happens.
LockTry try_lock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::kTaken;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK || errno == EAGAIN) return LockTry::kBusy;
    // No locks on this file system (or a platform without them): the table is still read
    // and written, only not guarded against a game finishing at the same moment.
    return LockTry::kNoLocks;
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void pause_briefly() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

TableLock::TableLock(const std::filesystem::path& file, const Wait& wait) {
  for (;;) {
    ScoreFileForUpdate opened = open_score_file_for_update(file);
    LockTry state = LockTry::kBusy;
    while ((state = try_lock(opened.fd.get())) == LockTry::kBusy) {
      if (wait) {
        wait();
      } else {
        pause_briefly();
      }
    }
    fd_ = std::move(opened.fd);
    write_error_ = opened.write_error;
    if (::fstat(fd_.get(), &status_) != 0 || state == LockTry::kNoLocks) return;
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0 && errno == ENOENT) throw_score_file_missing(file);
    if (same_file(named, status_)) return;
    // Another game's rewrite put a new file under the name while this one waited: the lock
    // taken is on the old file, which nobody reads any more.
  }
}

}  // namespace kc
