/*
 * Drives the program as a chain of screens: show_screen calls the function for one screen, which
 * returns the screen to follow, and run repeats this until it is given kQuit. The screens share
 * the Game handed to each of them; the only other thing passed along here is the next screen's
 * value. play_game prepares the console and then enters the chain at the title.
 */
#include "app/flow.h"

#include <stdexcept>

#include "app/instructions.h"
#include "app/level_menu.h"
#include "app/level_start.h"
#include "app/player_questions.h"
#include "app/title_prompt.h"
#include "app/title_sequence.h"
#include "lessons/lessons.h"
#include "records/play_again_questions.h"
#include "records/top_ten.h"
#include "rounds/letter_results.h"
#include "rounds/letter_round.h"
#include "rounds/no_error_page.h"
#include "rounds/word_intro.h"
#include "rounds/word_results.h"
#include "rounds/word_round.h"

namespace kc {

Screen show_screen(Game& game, Screen screen) {
  // There is no default label, since one would silence the compiler's warning about a screen
  // without a case.
  switch (screen) {
    // clang-format off
    case Screen::kTitle:            return show_title(game);
    case Screen::kTitlePrompt:      return show_title_prompt(game);
    case Screen::kInstructions:     return show_instructions(game);
    case Screen::kLevelMenu:        return show_level_menu(game);
    case Screen::kLevelSetup:       return show_level_setup(game);
    case Screen::kNameEntry:        return show_name_entry(game);
    case Screen::kSkillQuestion:    return show_skill_question(game);
    case Screen::kLevelStart:       return show_level_start(game);
    case Screen::kFingerPlacement:  return show_finger_placement(game);
    case Screen::kDrillPage1:       return show_drill_page_1(game);
    case Screen::kDrillPage2:       return show_drill_page_2(game);
    case Screen::kDrillPage3:       return show_drill_page_3(game);
    case Screen::kDrillPage4:       return show_drill_page_4(game);
    case Screen::kLetterIntro:      return show_letter_intro(game);
    case Screen::kLetterRound:      return show_letter_round(game);
    case Screen::kLetterResults:    return show_letter_results(game);
    case Screen::kNoErrorPage:      return show_no_error_page(game);
    case Screen::kWordPartStart:    return show_word_part_start(game);
    case Screen::kWordDrill:        return show_word_drill(game);
    case Screen::kPlayAgain:        return show_play_again(game);
    case Screen::kAdvancement:      return show_advancement(game);
    case Screen::kTopTen:           return show_top_ten(game);
    case Screen::kWordIntro:        return show_word_intro(game);
    case Screen::kWordInstructions: return show_word_instructions(game);
    case Screen::kWordRound:        return show_word_round(game);
    case Screen::kWordResults:      return show_word_results(game);
    // run stops before it would show kQuit, so this case serves a direct caller, who gets kQuit
    // back with nothing drawn.
    case Screen::kQuit:             return Screen::kQuit;
      // clang-format on
  }
  // Every screen has its case above (the compiler warns when one is missing), so this is
  // reached only by a value outside the enumeration.
  throw std::logic_error("no such screen");
}

void run(Game& game, Screen first, const std::function<void(Screen)>& observer) {
  // The test comes before the observer, so the observer never hears of kQuit, and a first screen
  // of kQuit shows nothing. Each screen returns before the next one starts, so a long game does
  // not nest calls deeper and deeper.
  for (Screen screen = first; screen != Screen::kQuit;) {
    // The default observer is an empty std::function, which would throw if it were called.
    if (observer) observer(screen);
    screen = show_screen(game, screen);
  }
}

void start_up(Console& console) {
  console.set_width(80);
  console.clear();
}

void play_game(Game& game, const std::function<void(Screen)>& observer) {
  start_up(game.console);
  run(game, Screen::kTitle, observer);
}

}  // namespace kc
