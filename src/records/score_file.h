#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "records/unique_fd.h"

namespace kc {

// One result of the top-ten table.
struct ScoreEntry {
  std::string name;
  float level = 0;
  float score = 0;
  float words_per_minute = 0;
  bool operator==(const ScoreEntry&) const = default;
};

inline constexpr int kTableSize = 10;
inline constexpr int kItemsPerEntry = 4;
inline constexpr int kTableItems = kTableSize * kItemsPerEntry;

// Positions 1 to 10 are the indexes 0 to 9.
using ScoreTable = std::array<ScoreEntry, kTableSize>;

// A table is a few hundred bytes; reading stops here, so that no file can fill the memory.
inline constexpr std::size_t kMaxScoreFileBytes = 64 * 1024;

// The name of a new result as the table keeps it. Control bytes are blanks already (the name
// entry sees to that; this makes sure of it), and the record format has no escape inside the
// quotes, so a double quote becomes an apostrophe.
std::string stored_name(std::string_view name);

// The whole file: ten lines of "name",level,score,wpm ended by CR LF, then byte 26. Names go
// in byte for byte, as another program may have written them, except for the two bytes that
// no quoted name can hold (the double quote and byte 26), which no file read ever yields.
std::string format_score_table(const ScoreTable& table);

// What a text of the file yields: the entries filled in item order, and how many of the forty
// items it held (fewer means it ended early, and the entries past that are left empty).
struct ParsedScores {
  ScoreTable table;
  int items = 0;
  bool complete() const { return items == kTableItems; }
};
// Items are separated by commas or line ends (CR, LF or CR LF, whatever the lines), a quoted
// name is taken exactly without its quotes, byte 26 ends the file and nothing after the
// fortieth item is read. A numeric field that does not read as a number counts as 0.
ParsedScores parse_score_text(std::string_view text);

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
