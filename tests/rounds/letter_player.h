#pragma once
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/level_setup.h"
#include "support/scenario.h"

namespace kc::test {

// Keys a move can strike besides plain characters.
inline constexpr char kFallingChar = '*';  // the character that is falling
inline constexpr char kOtherCase = '^';    // that character in the other case
inline constexpr char kStrikeF1 = '\x01';
inline constexpr char kStrikeF2 = '\x02';
inline constexpr char kStrikeCursorUp = '\x03';
inline constexpr char kStrikeF3 = '\x04';
inline constexpr char kStrikeEsc = '\x1B';

// What to do with one character of a letter round: the keys struck, all at once, when its
// falling copy has reached `at_row`. An empty move lets the character fall through.
struct Move {
  std::string keys;
  int at_row = 5;
};

// Plays a letter round the way a player sees it: it reads every frame the game presents,
// tells the characters apart by the one standing between the bars, and strikes the k-th
// move on the k-th character. Characters after the last move fall through untouched.
class LetterPlayer {
 public:
  struct Character {
    char ch = 0;
    std::string status;  // row 23 when the character appeared
    float score = 0;     // the game state at that moment
    float level_maximum = 0;
    std::string copies;  // row 1 from column 32 when it appeared
    // The moment each row of the fall was first shown, rows 2 to 20 (-1 while not reached).
    std::vector<std::int64_t> row_shown_us = std::vector<std::int64_t>(21, -1);
    int arrow_top = 0;  // the top row of the arrow line after a hit, 0 when none showed
  };

  LetterPlayer(Scenario& s, std::vector<Move> moves) : s_(s), moves_(std::move(moves)) {
    s_.host.on_present([this](const ScreenModel& screen, std::int64_t now) { see(screen, now); });
  }
  ~LetterPlayer() { s_.host.on_present(nullptr); }
  LetterPlayer(const LetterPlayer&) = delete;
  LetterPlayer& operator=(const LetterPlayer&) = delete;

  std::vector<Character> characters;
  // Row 5 from column 60 in every frame of the round, trailing blanks cut, with the time of
  // day then.
  std::vector<std::pair<std::string, std::string>> remaining_shown;
  // The last frame of the fall (not of an arrow line): when it was shown, and the marker row.
  std::int64_t last_frame_us = -1;
  int last_marker_row = 0;

  static int marker_row(const ScreenModel& screen, char ch) {
    for (int r = 2; r < 20; ++r) {
      if (screen.at(r, 36) == static_cast<std::uint8_t>(ch)) return r;
    }
    return 20;
  }

 private:
  void see(const ScreenModel& screen, std::int64_t now) {
    if (s_.visited.empty() || s_.visited.back() != Screen::kLetterRound) return;
    const char ch = static_cast<char>(screen.at(20, 36));
    if (ch == ' ') return;
    if (characters.empty() || characters.back().ch != ch) {
      Character c;
      c.ch = ch;
      c.status = row(screen, 23);
      c.score = s_.game.state.score;
      c.level_maximum = s_.game.state.level_maximum;
      c.copies = cells(screen, 1, 32, 9);
      characters.push_back(c);
      acted_ = false;
    }
    Character& current = characters.back();
    if (screen.at(19, 36) == 24) {
      int top = 19;
      while (top > 2 && screen.at(top - 1, 36) == 24) --top;
      current.arrow_top = top;
      return;
    }
    remaining_shown.emplace_back(row(screen, 5, 60), s_.console.time_of_day());
    const int row = marker_row(screen, ch);
    last_frame_us = now;
    last_marker_row = row;
    if (current.row_shown_us[row] < 0) current.row_shown_us[row] = now;
    const std::size_t k = characters.size() - 1;
    if (acted_ || k >= moves_.size() || row < moves_[k].at_row) return;
    acted_ = true;
    s_.host.at_ms(now / 1000);
    for (char key : moves_[k].keys) strike(key, ch);
  }

  void strike(char key, char falling) {
    switch (key) {
      case kFallingChar:
        s_.host.type(std::string(1, falling));
        break;
      case kOtherCase: {
        const auto u = static_cast<unsigned char>(falling);
        const char other = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
        s_.host.type(std::string(1, other));
        break;
      }
      case kStrikeF1:
        s_.host.press(kF1);
        break;
      case kStrikeF2:
        s_.host.press(kF2);
        break;
      case kStrikeF3:
        s_.host.press(kF3);
        break;
      case kStrikeCursorUp:
        s_.host.press(kCursorUp);
        break;
      default:
        s_.host.type(std::string(1, key));
        break;
    }
  }

  Scenario& s_;
  std::vector<Move> moves_;
  bool acted_ = false;
};

}  // namespace kc::test
