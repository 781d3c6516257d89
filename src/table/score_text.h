#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The table's text, apart from any file: what the page's upload check and the fuzz target
// need, with nothing of the file system.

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

}  // namespace kc
