#include <string>

#include "content/content.h"
#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "game/random_pick.h"
#include "lessons/lessons.h"
#include "lessons/typing_check.h"

namespace kc {
namespace {

// While the page is shown F1 acts as F3 does and F2 gets a code no drill page knows, so that
// the typing check tells "on to the word round" and "back to the results" apart. The keys get
// their usual codes back however the page is left, before the next page reads a key.
class WordDrillKeys {
 public:
  explicit WordDrillKeys(Console& c) : console_(c) {
    console_.program_function_key(1, std::string(1, page_code::kF3));
    console_.program_function_key(2, std::string(1, page_code::kWordDrillF2));
  }
  ~WordDrillKeys() { set_usual_page_keys(console_); }
  WordDrillKeys(const WordDrillKeys&) = delete;
  WordDrillKeys& operator=(const WordDrillKeys&) = delete;

 private:
  Console& console_;
};

void draw_page(Game& game, int word_count) {
  Console& c = game.console;
  c.clear();
  print_level_header(c, game.state.level, kWordsHeading);
  c.print_line_at(4, 2, "As soon as you type the word shown below, a");
  c.print_line_at(5, 1, "new word will appear.");
  c.print_line_at(
      7, 3, word_count == 10 ? "In all, 10 words will appear." : "In all, 5 words will appear.");
  c.print_line_at(kRequestRow, 3,
                  "Please type the word which appears below, then press the SPACE BAR.");
  c.print_at(kPagerRow, 1, kDrillPagerLine);
}

// Runs the words; returns the screen that follows.
Screen type_words(Game& game, int word_count) {
  Console& c = game.console;
  const int level = static_cast<int>(game.state.level);
  for (int n = 0; n < word_count; ++n) {
    const int j = draw_index(c, game.state.last_pick, content::kWordsPerLevel);
    // The blank belongs to the word, as it does in the word round.
    const std::string text = std::string(content::word(level, j)) + " ";
    c.print_line_at(kTypingTextRow, 1, text);
    // Any other ending, the codes 130 and 131 among them, goes on to the next word.
    const TypingOutcome outcome = typing_check(c, text);
    if (outcome == PageKey::kF3) return Screen::kWordIntro;  // F1 or F3
    if (outcome == PageKey::kWordDrillF2) return Screen::kLetterResults;
    if (outcome == PageKey::kEscape) return Screen::kLevelMenu;
    c.print_line_at(kTypingTextRow, 1, kBlankRow);
  }
  return Screen::kWordIntro;
}

}  // namespace

Screen show_word_drill(Game& game) {
  const int word_count = game.state.is_beginning() ? 10 : 5;
  const WordDrillKeys keys(game.console);
  draw_page(game, word_count);
  return type_words(game, word_count);
}

}  // namespace kc
