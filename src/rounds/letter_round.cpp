#include <optional>
#include <string>

#include "content/content.h"
#include "game/layout.h"
#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "game/random_pick.h"
#include "game/skill.h"
#include "rounds/arrow_flash.h"
#include "rounds/round_clock.h"
#include "rounds/rounds.h"
#include "rounds/status_line.h"

namespace kc {
namespace {

constexpr int kCopiesColumn = 32;
constexpr int kCopies = 9;
constexpr int kPointsPerHit = 2;

void print_char_at(Console& c, int row, int column, char ch) {
  c.print_line_at(row, column, {&ch, 1});
}

void draw_frame(Game& game) {
  Console& c = game.console;
  c.print_line_at(kMarkerRow, kLetterBarsColumn, "======   ======");
  print_round_level(c, game.state.level, kLettersHeading);
  c.print_at(kPagerRow, 1, kPagePagerLine);
}

// Each item is printed on its own, so a long name moves only itself to the next row. No line
// end follows, and the line stops short of scrolling: a name long enough to reach the end of
// row 24 would otherwise scroll the whole round up by a row at every character.
void draw_status(Game& game) {
  const GameState& st = game.state;
  StatusLine(game.console, kRoundStatusRow, kRoundStatusColumn)
      .text("Your score is")
      .number(st.score)
      .text(st.player_name)
      // Spelt so on purpose: the game has always shown it this way, though the word round's
      // line spells it right.
      .text(" and your maximimum is")
      .number(st.level_maximum);
}

enum class Judgement { kHit, kToMenu, kToResults, kToIntro, kWrong };

Judgement judge(const std::string& key, char current) {
  if (key.size() == 1 && key[0] == current) return Judgement::kHit;
  switch (page_key(key)) {
    case PageKey::kEscape:
      return Judgement::kToMenu;
    case PageKey::kF1:
      return Judgement::kToResults;
    case PageKey::kF2:
      return Judgement::kToIntro;
    default:
      // Everything else is a wrong key: the wrong case, Enter, F3 and the two-byte keys.
      return Judgement::kWrong;
  }
}

// One row of the fall: polls its budget, judging every key. A wrong key uses up its poll and
// polling goes on with the rest, so mistakes never lengthen or shorten a row. Returns the
// judgement that ended the row early, or nothing when the whole budget passed.
std::optional<Judgement> fall_row(Game& game, char current, int marker_row, int budget) {
  Console& c = game.console;
  GameState& st = game.state;
  for (int left = budget; left > 0;) {
    const Console::PollRun run = c.poll_run(left);
    left -= run.polls_used;
    if (run.key.empty()) break;
    const Judgement judgement = judge(run.key, current);
    if (judgement == Judgement::kHit) {
      st.score += kPointsPerHit;
      arrow_flash(c, kLetterFallColumn, marker_row);
      return judgement;
    }
    if (judgement != Judgement::kWrong) return judgement;
    c.beep();
    st.error_count += 1;
    // The list holds what was expected, not what was struck: that is what to practise.
    st.error_list.record(current);
  }
  return std::nullopt;
}

}  // namespace

Screen show_letter_round(Game& game) {
  Console& c = game.console;
  GameState& st = game.state;

  c.clear();
  c.hide_cursor();
  c.set_cursor_shape(7, 7);
  const std::string now = c.time_of_day();
  c.seed_random(static_cast<std::int64_t>(seconds_field(now)) * hours_field(now));
  draw_frame(game);
  RoundClock clock;
  clock.start(c);
  st.error_count = 0;
  st.error_list.clear();
  int rows_before = 0;  // of the whole round, for the warm-up of its first rows
  st.score = 0;

  for (;;) {
    const int index = draw_index(c, st.last_pick, static_cast<int>(st.level_key_count));
    const char current = content::key_character(index);
    c.print_line_at(kCopiesRow, kCopiesColumn, std::string(kCopies, current));
    print_char_at(c, kMarkerRow, kLetterFallColumn, current);
    if (st.score > st.level_maximum) st.level_maximum = st.score;
    draw_status(game);

    std::optional<Judgement> judgement;
    for (int marker_row = kFirstFallRow; marker_row <= kMarkerRow; ++marker_row) {
      // The clock is read before anything else of the step is drawn, so a round always ends
      // on a step boundary.
      if (RoundClock::is_over(clock.elapsed_showing_remaining(c))) return Screen::kLetterResults;
      print_char_at(c, marker_row, kLetterFallColumn, current);
      // Above the first falling row this blanks the middle of the nine copies: it is the
      // middle one that drops.
      print_char_at(c, marker_row - 1, kLetterFallColumn, ' ');
      const int budget = letter_row_polls(st.letter_pace, rows_before);
      ++rows_before;
      judgement = fall_row(game, current, marker_row, budget);
      if (judgement) break;
    }
    if (judgement == Judgement::kHit) continue;
    if (judgement == Judgement::kToMenu) return Screen::kLevelMenu;
    if (judgement == Judgement::kToResults) return Screen::kLetterResults;
    if (judgement == Judgement::kToIntro) return Screen::kLetterIntro;
    // The character reached the bottom untyped: it goes without a penalty.
    print_char_at(c, kMarkerRow, kLetterFallColumn, ' ');
    c.play_tune("A");
  }
}

}  // namespace kc
