#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/printable_name.h"
#include "records/records.h"
#include "table/result_recording.h"

namespace kc {
namespace {

constexpr int kNameColumn = 15;
constexpr int kLevelColumn = 30;
constexpr int kScoreColumn = 38;
constexpr int kWordsColumn = 49;
// The row for a table that could not be saved. Row 25 never scrolls and this screen prints
// nothing else there, so the line stays in view however far long names push the rest.
constexpr int kWriteFailureRow = 25;
// Another game saving its result holds the table for a few milliseconds; a wait longer than
// this is worth a word to the player, on the bottom row of the screen still shown.
constexpr std::int64_t kWaitNoticeAfterUs = 500'000;
constexpr std::int64_t kLockRetryUs = 20'000;
constexpr int kWaitNoticeRow = 25;
// A game that holds the table longer than this is stuck, or not a game at all: the save is
// given up and the player goes on with the table as it was read (the screen says it was not
// saved). Ctrl+C ends the game sooner, as anywhere else.
constexpr std::int64_t kWaitLimitUs = 10'000'000;

// Pauses between tries for the table's lock. Each pause is a wait of the console, so a
// signal ends the program there as anywhere else.
class LockWait {
 public:
  explicit LockWait(Console& c) : c_(c) {}
  bool operator()() {
    const std::int64_t now = c_.host().now_us();
    if (started_us_ < 0) started_us_ = now;
    if (now - started_us_ >= kWaitLimitUs) return false;
    if (!told_ && now - started_us_ >= kWaitNoticeAfterUs) {
      c_.print_at(kWaitNoticeRow, 1, "Waiting for another game to save the table ...");
      told_ = true;
    }
    c_.show_moment(kLockRetryUs);
    return true;
  }

 private:
  Console& c_;
  std::int64_t started_us_ = -1;
  bool told_ = false;
};

void draw_entry(Console& c, const ScoreEntry& entry, bool marked) {
  if (marked) c.print("     ********");
  c.locate(c.cursor_row(), kNameColumn);
  // A name another program wrote may hold control bytes; shown, they are blanks.
  c.print(with_control_bytes_blank(entry.name));
  // A name past the level's column pushes the rest of the entry onto the next row.
  c.tab_to(kLevelColumn);
  c.print_number(entry.level);
  c.tab_to(kScoreColumn);
  c.print_number(entry.score);
  c.tab_to(kWordsColumn);
  c.print_number(entry.words_per_minute);
  if (marked) c.print(" **********");
  c.print_line();
}

void draw_table(Console& c, const ScoreTable& table, int marked_position) {
  c.clear();
  c.hide_cursor();
  c.print_line_at(5, 29, "THE TOP TEN SCORES");
  c.print_line_at(6, 29, "==================");
  c.print_line_at(8, 15, "NAME           LEVEL   SCORE  WORDS PER MINUTE");
  c.print_line_at(9, 15, "====           =====   =====  ================");
  c.print_line();  // row 10 stays empty; the entries follow from row 11
  for (int p = 1; p <= kTableSize; ++p) {
    draw_entry(c, table[static_cast<std::size_t>(p - 1)], p == marked_position);
  }
}

// Says what the file holds now: the old table, or (when even putting the old bytes back
// failed) neither.
void report_write_failure(Console& c, const WriteOutcome& write) {
  std::string line = "Table not saved: " + write.failure +
                     (write.holds == FileHolds::kOldBytes ? ". The old table is kept."
                                                          : ". The table file may be damaged.");
  // One line of the bottom row; printing into its last column would move the cursor on.
  line.resize(std::min<std::size_t>(line.size(), ScreenModel::kMaxColumns - 1));
  c.print_at(kWriteFailureRow, 1, line);
}

}  // namespace

Screen show_top_ten(Game& game) {
  Console& c = game.console;
  GameState& state = game.state;
  // The table takes the best score of the level in this run; the words per minute are always
  // those of the last word round.
  const float score = std::max(state.score, state.level_maximum);
  const ScoreEntry result{state.player_name, state.level, score, state.typed_character_count};
  const RecordOutcome outcome = record_result(game.score_file, result, LockWait(c));
  state.score = score;

  int marked = game.newest_entry_position;
  if (outcome.position != 0) {
    marked = outcome.position;
    // An unsaved result is marked while it is shown, but the run keeps pointing at what the
    // file holds.
    if (outcome.write.written) game.newest_entry_position = outcome.position;
  }
  draw_table(c, outcome.table, marked);

  c.empty_keyboard();
  c.print_line();
  c.print_line("PRESS THE SPACE BAR TO CONTINUE");
  if (outcome.position != 0 && !outcome.write.written) {
    report_write_failure(c, outcome.write);
  }
  while (c.wait_key() != " ") {
  }
  return Screen::kLevelMenu;
}

}  // namespace kc
