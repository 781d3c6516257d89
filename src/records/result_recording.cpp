#include "records/result_recording.h"

#include <sys/stat.h>

#include <cerrno>

#include "records/file_lock.h"
#include "records/score_table.h"

namespace kc {

RecordOutcome record_result(const std::filesystem::path& file, const ScoreEntry& result,
                            const RecordHooks& hooks) {
  // Checked before the lock, so a directory without a table does not get a lock file either.
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 && errno == ENOENT) throw_score_file_missing(file);

  const FileLock lock(lock_file_for(file));
  RecordOutcome outcome;
  outcome.table = read_score_file(file);
  if (hooks.after_read) hooks.after_read();
  // The table holds the name as the file will give it back, so this showing and the next
  // ones look the same.
  ScoreEntry entry = result;
  entry.name = stored_name(result.name);
  outcome.position = place_result(outcome.table, entry);
  if (outcome.position != 0) {
    outcome.write =
        write_file_atomically(file, format_score_table(outcome.table), hooks.before_rename);
  }
  return outcome;
}

}  // namespace kc
