#include <array>
#include <string>
#include <string_view>

#include "content/content.h"
#include "game/layout.h"
#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/random_pick.h"
#include "game/skill.h"
#include "rounds/arrow_flash.h"
#include "rounds/poll_row.h"
#include "rounds/round_clock.h"
#include "rounds/rounds.h"
#include "rounds/status_line.h"
#include "rounds/word_pager.h"

namespace kc {
namespace {

// The falling copy and the word between the markers share kWordFallColumn; the words hold 2
// to 7 characters, which is what the 7- and 8-cell blankings below are sized for.
constexpr int kTypedRow = kMarkerRow + 1;  // the keys typed, under the markers
constexpr int kArrowColumn = 41;
constexpr int kFirstCopyColumn = 19;
constexpr std::array<int, 4> kFurtherCopyColumns = {29, 39, 49, 59};
constexpr std::string_view kCopyBlanks = "       ";
constexpr std::string_view kWordBlanks = "        ";
constexpr std::string_view kTypedBlanks = "                  ";
constexpr float kPointsPerWord = 10;

class WordRound {
 public:
  explicit WordRound(Game& game) : c_(game.console), s_(game.state) {}

  Screen play() {
    start();
    for (;;) {
      next_word();
      const Verdict verdict = fall();
      if (leaves_round(verdict)) return screen_after(verdict, RoundKind::kWords);
    }
  }

 private:
  void start() {
    c_.clear();
    fall_row_ = kCopiesRow;
    s_.error_count = 0;
    s_.error_list.clear();
    s_.typed_character_count = 0;
    s_.score = s_.base_score;
    c_.print_at(kMarkerRow, kWordMarkersColumn, "=====         =====");
    show_word_pager(c_);
    print_round_level(c_, s_.level, kWordsHeading);
    // The generator goes on from the letter round's seed; only the clock starts afresh.
    clock_.start(c_);
  }

  void next_word() {
    const int index = draw_index(c_, s_.last_pick, content::kWordsPerLevel);
    word_ = content::word(static_cast<int>(s_.level), index);
    // Removes the falling copy of the previous word where it stopped.
    c_.print_at(fall_row_, kWordFallColumn, kWordBlanks);
    c_.locate(kCopiesRow, kFirstCopyColumn);
    c_.print(word_);
    for (int column : kFurtherCopyColumns) {
      c_.tab_to(column);
      c_.print(word_);
    }
    position_ = 1;
    c_.print_at(kMarkerRow, kWordFallColumn - 1, kWordBlanks);
    c_.print_at(kMarkerRow, kWordFallColumn, word_);
    c_.print_at(kTypedRow, kWordFallColumn, kTypedBlanks);
    if (s_.score > s_.level_maximum) s_.level_maximum = s_.score;
    show_status();
  }

  void show_status() { show_round_status(c_, s_, " and your maximum is"); }

  // The copy falls one row per step; the step's length is a number of polls, not a time.
  Verdict fall() {
    for (fall_row_ = kFirstFallRow; fall_row_ <= kMarkerRow; ++fall_row_) {
      if (RoundClock::is_over(clock_.elapsed_showing_remaining(c_))) return Verdict::kToResults;
      c_.print_at(fall_row_, kWordFallColumn, word_);
      c_.print_at(fall_row_ - 1, kWordFallColumn, kCopyBlanks);
      const Verdict verdict = poll_row(c_, word_row_polls(s_.word_pace),
                                       [this](const std::string& key) { return judge(key); });
      if (verdict != Verdict::kGoOn) return verdict;
    }
    fall_through();
    return Verdict::kGoOn;
  }

  Verdict judge(const std::string& key) {
    const PageKey page = page_key(key);
    if (page == PageKey::kEscape) return Verdict::kToMenu;
    c_.print_at(kTypedRow, kWordFallColumn - 1 + position_, key);
    const int length = static_cast<int>(word_.size());
    if (key == " " && position_ == length + 1) {
      s_.score += kPointsPerWord;
      s_.typed_character_count += static_cast<float>(length + 1);
      arrow_flash(c_, kArrowColumn, fall_row_);
      return Verdict::kTyped;
    }
    // F1 and F2 are shown where they were typed before the round is left.
    if (page == PageKey::kF1) return Verdict::kToResults;
    if (page == PageKey::kF2) return Verdict::kToIntro;
    if (position_ <= length && is_char(key, word_[position_ - 1])) {
      ++position_;
      return Verdict::kGoOn;
    }
    // The position stays, so the next key is judged against the same character and shown
    // over the wrong one. After the last letter only the space bar is right.
    c_.beep();
    s_.error_count += 1;
    s_.error_list.record(position_ <= length ? word_[position_ - 1] : ' ');
    return Verdict::kGoOn;
  }

  // The word reached the markers untyped: it goes without a penalty.
  void fall_through() {
    c_.print_at(kMarkerRow, kWordFallColumn + 1, kCopyBlanks);
    c_.play_tune("A");
  }

  Console& c_;
  GameState& s_;
  RoundClock clock_;
  std::string_view word_;
  int position_ = 1;
  int fall_row_ = 1;
};

}  // namespace

Screen show_word_round(Game& game) {
  return WordRound(game).play();
}

}  // namespace kc
