#pragma once
// How a result is saved into SCORE.DTA (record_result below), so that a crash, a kill or a
// second game finishing at the same moment never loses the table:
//
//  1. Find. Follow the name to the folder of the file it leads to, once, and open that
//     folder; every later step works relative to it (openat, linkat, renameat), so the
//     length of its path never matters and no name is looked up twice. A symbolic link is
//     followed only where nobody but the player or root could have put it (table_place.h);
//     else the game stops with its one line.
//  2. Lock. Open the table there with O_NOFOLLOW and without blocking (missing, unreadable,
//     not a regular file: the game stops with its one line) and take a write lock of the
//     open file (F_OFD_SETLK), one try at a time, waiting between tries, for a bounded time.
//     Only a descriptor open for writing takes it, so a reader cannot hold saves up: a read
//     lock in the way is no game's, and the save goes on without waiting. Once held, look
//     the name up again: when another game's rename put a new file there meanwhile, open and
//     lock that one (table_lock.h).
//  3. Read the table from the locked file (fewer than forty items: the game stops). Remove
//     what writers killed before their rename left beside it; while the lock is held none is
//     alive.
//  4. Place the result. One that ranks below all ten ends the save here: nothing is written;
//     a save whose wait for the lock gave up ends here too, the table shown as it was read.
//  5. Write beside. A new file in the table's folder: on Linux without a name (O_TMPFILE)
//     until it is complete, elsewhere created as SCORE.DTA.tmp.<pid>.<n> with O_EXCL. It gets
//     the owner and permission bits of the file opened and locked in step 2, then the bytes.
//  6. Sync the new file (fsync), so its bytes are on the disk before a name leads to them.
//  7. Rename. The unnamed file gets its temporary name (linkat); the name of the table is
//     checked to lead still to the file locked (device and inode), and the new file is
//     renamed over it at once; nothing else happens in between.
//  8. Sync the folder, so that the rename itself lasts. A folder that cannot be synced is no
//     failure: the new table is in place.
//  9. Unlock: the old file is closed, which lets go of the lock; a game that waited for it
//     finds the new file under the name (step 2).
//
// In place instead of steps 5 to 8, where a new file would not do: the table has other hard
// links (a rename would part them), the folder refuses a new file (EACCES, EPERM, EROFS), the
// new file cannot be given the old one's owner (a table shared through its group stays its
// owner's), or the rename is refused with EBUSY (a file mounted over the name). The old bytes
// are read and kept; room for the new ones is reserved without changing the file's length
// (fallocate with FALLOC_FL_KEEP_SIZE, so a game killed right after leaves the old table
// exactly: refused, the save ends with no byte changed; a file system that cannot reserve
// goes on without); the bytes go
// over the old ones from the first byte, the file is cut to their length and synced. Should
// any of those fail, the old bytes go back before the failure is told, and the outcome says
// what the file holds, read back from it. Not proof against a crash during that write, so it
// is only the way where the other is closed. A table that may not be written at all is left
// as it is. Whenever a step from 5 on fails, the old table stays and the outcome tells why.
#include <filesystem>
#include <functional>

#include "table/atomic_write.h"
#include "table/score_file.h"
#include "table/table_lock.h"
#include "table/temporary_file.h"

namespace kc {

// The failure told when another game kept the lock for as long as the wait allowed.
inline constexpr const char* kLockKeptTooLong = "another game held it too long";

struct RecordOutcome {
  ScoreTable table;    // the table as it stands now, with the result if it was placed
  int position = 0;    // where the result was placed, 0 when it ranks below all ten
  WriteOutcome write;  // the rewrite, when the result was placed
};

// Points where tests hold a recording: after the table is read, before the new file is
// renamed into place.
struct RecordHooks {
  std::function<void()> after_read;
  std::function<void()> before_rename;
};

// Reads the table, places the result and rewrites the file when it was placed, all under the
// lock of the table file itself, so games finishing at the same moment in the same directory
// each place their result into the table the other left. While another game holds the lock,
// `wait` is called between tries (see TableLock). A missing, short or unusable file throws
// FatalError before anything is created or changed. A failed rewrite leaves the old file and
// is reported in the outcome. The name is placed as it is stored (see stored_name).
RecordOutcome record_result(const std::filesystem::path& file, const ScoreEntry& result,
                            const TableLock::Wait& wait = {}, const RecordHooks& hooks = {});

}  // namespace kc
