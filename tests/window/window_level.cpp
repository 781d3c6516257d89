#include "window/window_level.h"

#include <optional>
#include <regex>

#include "support/tmux_session.h"

namespace kc::test {
namespace {

using std::chrono::seconds;

const std::string kSkillQuestion =
    "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?";
const std::string kLetterIntroPrompt = "  Press `f' to begin.";
const std::string kWordIntroPrompt = "Press `f' to begin or `i' for additional instructions.";
const std::string kPlayAgain = "Would you like to play again (Y/N)?";
const std::string kTableContinue = "PRESS THE SPACE BAR TO CONTINUE";

// The number that follows `label` on a row, such as the score in "Your score is 12 Ace".
std::optional<int> number_after(const std::string& row, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(row, match, std::regex(label + " (-?[0-9]+) "))) return std::nullopt;
  return std::stoi(match[1].str());
}

}  // namespace

::testing::AssertionResult wait_for_row(const WindowGame& game, int row, const std::string& text,
                                        std::chrono::milliseconds timeout) {
  WindowScreen last;
  if (game.wait_for([&](const WindowScreen& s) { return s.row(row) == text; }, last, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "waited in vain for row " << row << " to read \"" << text << "\"; the window shows:\n"
         << last.dump();
}

std::string PlayedLevel::table_file() const {
  std::string text =
      "\"Ace\",1," + std::to_string(score) + "," + std::to_string(words_per_minute) + "\r\n";
  for (int i = 0; i < 9; ++i) text += "\"\",0,0,0\r\n";
  return text + '\x1a';
}

void go_to_the_name_of_level_one(const WindowGame& game) {
  ASSERT_TRUE(wait_for_row(game, 24, kTitlePrompt, kTitleTimeout));
  game.press("space");
  ASSERT_TRUE(wait_for_row(game, 21, kMenuPrompt));
  game.type("1 ");
  ASSERT_TRUE(wait_for_row(game, 2, kNamePrompt));
}

void play_level_to_table(const WindowGame& game, PlayedLevel& played) {
  go_to_the_name_of_level_one(game);
  if (::testing::Test::HasFatalFailure()) return;
  game.type("Ace ");
  ASSERT_TRUE(wait_for_row(game, 6, kSkillQuestion));
  game.type("a");
  ASSERT_TRUE(wait_for_row(game, 19, kLetterIntroPrompt));
  game.type("f");

  // The letter round: the falling character's copies stand on row 1 from column 32; each one
  // typed is a hit or, when it fell through first, a wrong key. The next may be the same
  // character again, so a hit is told by the score as well as by the copies.
  WindowScreen now;
  ASSERT_TRUE(game.wait_for(
      [](const WindowScreen& s) { return s.cells(23, 5, 13) == "Your score is"; }, now))
      << now.dump();
  for (int i = 0; i < 4; ++i) {
    const WindowScreen before = game.screen();
    const std::string shown = before.cells(1, 32, 1);
    const std::optional<int> score = number_after(before.row(23), "Your score is");
    if (shown == " " || shown == "?") continue;
    game.type(shown);
    game.wait_for(
        [&](const WindowScreen& s) {
          return s.cells(1, 32, 1) != shown || number_after(s.row(23), "Your score is") != score;
        },
        now, seconds(5));
  }
  // A key typed just now may still be on its way, and the round's clock runs on: the score
  // that counts is the one the results show.
  game.press("F1");
  ASSERT_TRUE(
      game.wait_for([](const WindowScreen& s) { return s.row(4).starts_with("You scored"); }, now))
      << now.dump();
  const std::optional<int> letters = number_after(now.row(4), "You scored");
  ASSERT_TRUE(letters) << now.dump();
  game.press("Return");
  ASSERT_TRUE(wait_for_row(game, 11, kWordIntroPrompt));
  game.type("f");

  // The word round: one word typed from between its markers on row 20.
  ASSERT_TRUE(game.wait_for(
      [](const WindowScreen& s) { return s.cells(3, 60, 16) == "LEVEL  1   WORDS"; }, now))
      << now.dump();
  std::string word = now.cells(20, 39, 8);
  word = word.substr(0, word.find(' '));
  game.type(word + " ");
  ASSERT_TRUE(game.wait_for(
      [&](const WindowScreen& s) {
        return number_after(s.row(23), "Your score is") == *letters + 10;
      },
      now))
      << "the word " << word << " scores 10\n"
      << now.dump();
  game.press("F1");
  ASSERT_TRUE(game.wait_for(
      [](const WindowScreen& s) { return s.row(4).starts_with("  You scored"); }, now))
      << now.dump();
  EXPECT_EQ(number_after(now.row(4), "You scored"), *letters + 10) << now.dump();
  game.press("Return");
  ASSERT_TRUE(wait_for_row(game, 3, kPlayAgain));
  game.type("N");
  ASSERT_TRUE(wait_for_row(game, 22, kTableContinue));
  const WindowScreen table = game.screen();
  EXPECT_EQ(table.row(5), std::string(28, ' ') + "THE TOP TEN SCORES");
  EXPECT_TRUE(table.row(11).starts_with("     ******** Ace")) << table.dump();
  played.score = *letters + 10;
  // Words per minute from the typed characters: x 0.444, halves rounded up.
  played.words_per_minute = (static_cast<int>(word.size() + 1) * 444 + 500) / 1000;
}

}  // namespace kc::test
