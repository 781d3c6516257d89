#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "table/score_text.h"
#include "table/table_place.h"
#include "table/unique_fd.h"

namespace kc {

// The table file open, with the folder it was found in (see find_table_place).
struct OpenTable {
  TablePlace place;
  UniqueFd fd;
  int write_error = 0;  // why the file cannot be written (an errno), 0 when `fd` may be
  struct stat status {};
};

// Opens the table file for reading, and for writing as well when `for_update` is set and the
// file may be written, without ever blocking (a FIFO under its name would hold the game
// forever) and without following a link at its name once its folder is found. What is
// missing, cannot be opened, is not a regular file (a FIFO, a directory, a device) or is
// reached through a link someone else could have planted throws FatalError with a line that
// names the file and the directory it was looked for in, its control bytes escaped.
OpenTable open_table(const std::filesystem::path& file, bool for_update);
// The same in a folder already found; `file` only names it in reports.
OpenTable open_table_in(TablePlace place, const std::filesystem::path& file, bool for_update);

// Reads the table from an open table file, from its first byte and at most
// kMaxScoreFileBytes of it. A read error or fewer than forty items throws FatalError as above.
ScoreTable read_score_table(int fd, const std::filesystem::path& file);

// Both: the table as the file holds it now. The file is never changed.
ScoreTable read_score_file(const std::filesystem::path& file);

// The report for a file that is not there, for callers that find it gone.
[[noreturn]] void throw_score_file_missing(const std::filesystem::path& file);

}  // namespace kc
