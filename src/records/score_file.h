#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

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

// The record format has no escape inside the quotes, so the bytes that would end a name or a
// record early are stored as harmless ones: the double quote as an apostrophe, and carriage
// return, line feed, the end-of-file byte 26 and NUL (the first byte of a two-byte key) as a
// blank. Everything else, a comma included, is stored as typed.
std::string stored_name(std::string_view name);

// The whole file: ten lines of "name",level,score,wpm ended by CR LF, then byte 26.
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

// Reads the table from the file. A file that is missing, cannot be read or holds fewer than
// forty items throws FatalError with a line that names the file and the directory it was
// looked for in; the file is never changed.
ScoreTable read_score_file(const std::filesystem::path& file);

// The report for a file that is not there, for callers that check before they read.
[[noreturn]] void throw_score_file_missing(const std::filesystem::path& file);

}  // namespace kc
