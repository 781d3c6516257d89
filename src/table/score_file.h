#pragma once
#include <filesystem>
#include <string>

#include "table/score_text.h"
#include "table/unique_fd.h"

namespace kc {

// The table file opened for reading, without ever blocking (a FIFO under its name would hold
// the game forever). What is missing, cannot be opened or is not a regular file (a FIFO, a
// directory, a device) throws FatalError with a line that names the file and the directory it
// was looked for in. A symbolic link leads to its target.
UniqueFd open_score_file(const std::filesystem::path& file);

// The same, open for writing as well where the file may be written.
struct ScoreFileForUpdate {
  UniqueFd fd;
  int write_error = 0;  // why the file cannot be written (an errno), 0 when it can
};
ScoreFileForUpdate open_score_file_for_update(const std::filesystem::path& file);

// Reads the table from an open table file, from its first byte and at most
// kMaxScoreFileBytes of it. A read error or fewer than forty items throws FatalError as above.
ScoreTable read_score_table(int fd, const std::filesystem::path& file);

// Both: the table as the file holds it now. The file is never changed.
ScoreTable read_score_file(const std::filesystem::path& file);

// The report for a file that is not there, for callers that find it gone.
[[noreturn]] void throw_score_file_missing(const std::filesystem::path& file);

}  // namespace kc
