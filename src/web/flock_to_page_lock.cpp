#include <emscripten.h>
#include <fcntl.h>

#include <cstdarg>
#include <set>

// The score table is shared by every tab of the page: it lives in the browser's storage and
// each tab works on a copy in its own memory file system. The game takes a write lock of the
// open table file (fcntl with F_OFD_SETLK, src/table/table_lock.h) around its read, place and
// write of the table; in the page that lock becomes the page's lock for the whole origin (a
// Web Lock, or where there are none a lease kept in IndexedDB: web/table.js), with the copy
// refreshed from storage once it is held and saved back before it is let go. So two tabs
// finishing at the same moment each place their result into the table the other left,
// exactly as two terminals sharing a directory do. The game's code stays as it is: the linker
// hands its fcntl and close calls to the functions below.

namespace {

// The descriptors the game has locked. The page's lock is one for the whole table: taken
// with the first, let go with the last (a game that finds the file replaced while it waited
// locks the new one before it closes the old).
std::set<int>& locked_fds() {
  static std::set<int> fds;
  return fds;
}

EM_ASYNC_JS(void, kc_page_lock_table, (), { await Module.kcPage.lockTable(); });
EM_JS(void, kc_page_unlock_table, (), { Module.kcPage.unlockTable(); });

void lock(int fd) {
  if (locked_fds().empty()) kc_page_lock_table();
  locked_fds().insert(fd);
}

void unlock(int fd) {
  if (locked_fds().erase(fd) == 0) return;
  if (locked_fds().empty()) kc_page_unlock_table();
}

bool is_lock_command(int command) {
#ifdef F_OFD_SETLK
  if (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK) return true;
#endif
  return command == F_SETLK || command == F_SETLKW || command == F_GETLK;
}

bool is_query(int command) {
#ifdef F_OFD_GETLK
  if (command == F_OFD_GETLK) return true;
#endif
  return command == F_GETLK;
}

}  // namespace

extern "C" {

int __real_close(int fd);
int __real_fcntl(int fd, int command, ...);

int __wrap_fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (!is_lock_command(command)) return __real_fcntl(fd, command, argument);
  auto* request = static_cast<struct flock*>(argument);
  if (is_query(command)) {
    // Nothing else in this tab holds a lock: the page's lock is waited for when it is taken.
    request->l_type = F_UNLCK;
    return 0;
  }
  if (request->l_type == F_UNLCK) {
    unlock(fd);
    return 0;
  }
  // A lock held elsewhere is waited for here, so even a try that would not wait succeeds.
  lock(fd);
  return 0;
}

int __wrap_close(int fd) {
  // Closing the descriptor lets go of its lock, as on a real system.
  unlock(fd);
  return __real_close(fd);
}

}  // extern "C"
