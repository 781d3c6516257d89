#include <string>

#include "content/content.h"
#include "game/layout.h"
#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "game/random_pick.h"
#include "game/skill.h"
#include "rounds/arrow_flash.h"
#include "rounds/poll_row.h"
#include "rounds/round_clock.h"
#include "rounds/rounds.h"
#include "rounds/status_line.h"

namespace kc {
namespace {

constexpr int kCopiesColumn = 32;
constexpr int kCopies = 9;
constexpr float kPointsPerHit = 2;

class LetterRound {
 public:
  explicit LetterRound(Game& game) : c_(game.console), s_(game.state) {}

  Screen play() {
    start();
    for (;;) {
      next_character();
      const Verdict verdict = fall();
      if (leaves_round(verdict)) return screen_after(verdict, RoundKind::kLetters);
    }
  }

 private:
  void start() {
    c_.clear();
    c_.hide_cursor();
    c_.set_cursor_shape(7, 7);
    const std::string now = c_.time_of_day();
    c_.seed_random(static_cast<std::int64_t>(seconds_field(now)) * hours_field(now));
    c_.print_line_at(kMarkerRow, kLetterBarsColumn, "======   ======");
    print_round_level(c_, s_.level, kLettersHeading);
    c_.print_at(kPagerRow, 1, kPagePagerLine);
    clock_.start(c_);
    s_.error_count = 0;
    s_.error_list.clear();
    rows_before_ = 0;
    s_.score = 0;
  }

  void next_character() {
    const int index = draw_index(c_, s_.last_pick, static_cast<int>(s_.level_key_count));
    current_ = content::key_character(index);
    c_.print_line_at(kCopiesRow, kCopiesColumn, std::string(kCopies, current_));
    print_at_fall_column(kMarkerRow, current_);
    if (s_.score > s_.level_maximum) s_.level_maximum = s_.score;
    show_status();
  }

  // Spelt so on purpose: the game has always shown it this way.
  void show_status() { show_round_status(c_, s_, " and your maximimum is"); }

  // The copy falls one row per step; the step's length is a number of polls, not a time.
  Verdict fall() {
    for (marker_row_ = kFirstFallRow; marker_row_ <= kMarkerRow; ++marker_row_) {
      // The clock is read before anything else of the step is drawn, so a round always ends
      // on a step boundary.
      if (RoundClock::is_over(clock_.elapsed_showing_remaining(c_))) return Verdict::kToResults;
      print_at_fall_column(marker_row_, current_);
      // Above the first falling row this blanks the middle of the nine copies: it is the
      // middle one that drops.
      print_at_fall_column(marker_row_ - 1, ' ');
      const int budget = letter_row_polls(s_.letter_pace, rows_before_);
      ++rows_before_;  // of the whole round, for the warm-up of its first rows
      const Verdict verdict =
          poll_row(c_, budget, [this](const std::string& key) { return judge(key); });
      if (verdict != Verdict::kGoOn) return verdict;
    }
    fall_through();
    return Verdict::kGoOn;
  }

  Verdict judge(const std::string& key) {
    if (is_char(key, current_)) {
      s_.score += kPointsPerHit;
      arrow_flash(c_, kLetterFallColumn, marker_row_);
      return Verdict::kTyped;
    }
    switch (page_key(key)) {
      case PageKey::kEscape:
        return Verdict::kToMenu;
      case PageKey::kF1:
        return Verdict::kToResults;
      case PageKey::kF2:
        return Verdict::kToIntro;
      default:
        break;
    }
    // Everything else is a wrong key: the wrong case, Enter, F3 and the two-byte keys.
    c_.beep();
    s_.error_count += 1;
    // The list holds what was expected, not what was struck: that is what to practise.
    s_.error_list.record(current_);
    return Verdict::kGoOn;
  }

  // The character reached the bottom untyped: it goes without a penalty.
  void fall_through() {
    print_at_fall_column(kMarkerRow, ' ');
    c_.play_tune("A");
  }

  void print_at_fall_column(int row, char ch) {
    c_.print_line_at(row, kLetterFallColumn, {&ch, 1});
  }

  Console& c_;
  GameState& s_;
  RoundClock clock_;
  char current_ = ' ';
  int marker_row_ = kFirstFallRow;
  int rows_before_ = 0;
};

}  // namespace

Screen show_letter_round(Game& game) {
  return LetterRound(game).play();
}

}  // namespace kc
