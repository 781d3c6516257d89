#pragma once
#include <filesystem>
#include <functional>

#include "records/atomic_write.h"
#include "records/score_file.h"
#include "records/table_lock.h"

namespace kc {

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
