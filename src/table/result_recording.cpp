#include "table/result_recording.h"

#include "table/score_table.h"

namespace kc {

RecordOutcome record_result(const std::filesystem::path& file, const ScoreEntry& result,
                            const TableLock::Wait& wait, const RecordHooks& hooks) {
  const TableLock lock(file, wait);
  RecordOutcome outcome;
  outcome.table = read_score_table(lock.fd(), file);
  if (hooks.after_read) hooks.after_read();
  // No writer is alive while the lock is held: whatever one left beside the table is
  // removed, whether or not this result is placed. Without the lock, a file beside may be
  // another game's, a moment before its rename.
  if (lock.excludes_other_games()) remove_leftover_files(lock.place());
  // The table holds the name as the file will give it back, so this showing and the next
  // ones look the same.
  ScoreEntry entry = result;
  entry.name = stored_name(result.name);
  outcome.position = place_result(outcome.table, entry);
  if (outcome.position == 0) return outcome;
  if (lock.gave_up()) {
    // The table as it was read is shown; saving it without the lock could undo the other
    // game's save.
    outcome.write = WriteOutcome{false, FileHolds::kOldBytes, kLockKeptTooLong};
    return outcome;
  }
  const FileInUse current{lock.fd(), lock.write_error(), lock.status()};
  outcome.write =
      rewrite_file(lock.place(), current, format_score_table(outcome.table), hooks.before_rename);
  return outcome;
}

}  // namespace kc
