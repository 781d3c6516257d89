#include <array>
#include <string>
#include <string_view>

#include "rounds/word_pager.h"
#include "rounds/word_screens.h"

namespace kc {
namespace {

constexpr std::string_view kMarkers = "                            =====        =====";

constexpr std::array<std::string_view, 7> kIntroRows = {
    "",
    "  On the next screen near the bottom a word will be printed between",
    "",
    kMarkers,
    "",
    "  Type the word and associated punctuation exactly as you",
    "see it.  Then press the SPACE BAR.",
};

constexpr std::array<std::string_view, 15> kInstructionRows = {
    "  The letters you type will appear immediatly below",
    "",
    kMarkers,
    "",
    "  If you press the wrong key, you will hear a beep.",
    "",
    "  You will have limited time, represented by a falling word, to type the word.",
    "When the time is up, you will hear a beep, and a new word will appear.",
    "",
    "  In any case, type the word between the",
    "",
    "                              =====       =====",
    "and press the space bar.",
    "",
    "Press `f' to begin.",
};

// F2 goes back to the page before the word round, which depends on the skill: the word drill
// page for the players who have one, the letter results screen for Advanced players.
Screen page_before(const GameState& state) {
  return state.letter_pace >= 50 ? Screen::kWordDrill : Screen::kLetterResults;
}

}  // namespace

Screen show_word_intro(Game& game) {
  Console& c = game.console;
  // The word drill page gives F1 and F2 codes of its own; the round expects the usual ones.
  c.program_function_key(1, "\x82");
  c.program_function_key(2, "\x83");
  c.clear();
  c.locate(2, 24);
  c.print("LEVEL");
  c.print_number(game.state.level);
  c.print_line("  WORDS");
  for (std::string_view row : kIntroRows) c.print_line(row);
  // Every showing takes the score as it stands, so a round broken off with F2 and started
  // again from here keeps what it had scored.
  game.state.base_score = game.state.score;
  c.print_line();
  c.print("Press `f' to begin or `i' for additional instructions.");
  show_word_pager(c);
  // Keys typed earlier are taken: a player may already have pressed f.
  for (;;) {
    const std::string key = c.wait_key();
    if (key == "\x1B") return Screen::kLevelMenu;
    if (key == "\x83") return page_before(game.state);
    if (key == "f" || key == "\x82") return Screen::kWordRound;
    if (key == "i") return Screen::kWordInstructions;
  }
}

Screen show_word_instructions(Game& game) {
  Console& c = game.console;
  c.clear();
  for (std::string_view row : kInstructionRows) c.print_line(row);
  show_word_pager(c);
  for (;;) {
    const std::string key = c.wait_key();
    if (key == "\x1B") return Screen::kLevelMenu;
    if (key == "\x83") return page_before(game.state);
    if (key == "f" || key == "\x82") return Screen::kWordRound;
  }
}

}  // namespace kc
