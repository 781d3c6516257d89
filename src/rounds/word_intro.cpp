#include <array>
#include <string>
#include <string_view>

#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "rounds/rounds.h"
#include "rounds/word_pager.h"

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

// "immediatly" is spelt as the game has always shown it.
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
  return state.is_advanced() ? Screen::kLetterResults : Screen::kWordDrill;
}

// Both pages wait for the same keys (keys typed earlier are taken: a player may already have
// pressed f); only the introduction page knows `i`.
Screen wait_for_start(Game& game, bool offers_instructions) {
  for (;;) {
    const std::string key = game.console.wait_key();
    const PageKey page = page_key(key);
    if (page == PageKey::kEscape) return Screen::kLevelMenu;
    if (page == PageKey::kF2) return page_before(game.state);
    if (key == "f" || page == PageKey::kF1) return Screen::kWordRound;
    if (offers_instructions && key == "i") return Screen::kWordInstructions;
  }
}

}  // namespace

Screen show_word_intro(Game& game) {
  Console& c = game.console;
  // The word drill page gives F1 and F2 codes of its own; the round expects the usual ones.
  set_usual_page_keys(c);
  c.clear();
  print_level_header(c, game.state.level, kWordsHeading);
  for (std::string_view row : kIntroRows) c.print_line(row);
  // Every showing takes the score as it stands, so a round broken off with F2 and started
  // again from here keeps what it had scored.
  game.state.base_score = game.state.score;
  c.print_line();
  c.print("Press `f' to begin or `i' for additional instructions.");
  show_word_pager(c);
  return wait_for_start(game, true);
}

Screen show_word_instructions(Game& game) {
  Console& c = game.console;
  c.clear();
  for (std::string_view row : kInstructionRows) c.print_line(row);
  show_word_pager(c);
  return wait_for_start(game, false);
}

}  // namespace kc
