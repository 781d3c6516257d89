#include "app/flow.h"

#include "app/level_menu.h"
#include "app/level_start.h"
#include "app/player_questions.h"
#include "app/title_prompt.h"
#include "records/questions.h"
#include "records/top_ten.h"

namespace kc {

Screen show_screen(Game& game, Screen screen) {
  switch (screen) {
    case Screen::kTitlePrompt: return show_title_prompt(game);
    case Screen::kLevelMenu: return show_level_menu(game);
    case Screen::kLevelSetup: return show_level_setup(game);
    case Screen::kNameEntry: return show_name_entry(game);
    case Screen::kSkillQuestion: return show_skill_question(game);
    case Screen::kLevelStart: return show_level_start(game);
    case Screen::kWordPartStart: return show_word_part_start(game);
    case Screen::kPlayAgain: return show_play_again(game);
    case Screen::kAdvancement: return show_advancement(game);
    case Screen::kTopTen: return show_top_ten(game);
    case Screen::kQuit: return Screen::kQuit;
    default:
      // Until a level's pages are in the game, its start leads back to the level menu; the
      // other screens are only reached through it.
      return Screen::kLevelMenu;
  }
}

void run(Game& game, Screen first, const std::function<void(Screen)>& observer) {
  for (Screen screen = first; screen != Screen::kQuit;) {
    if (observer) observer(screen);
    screen = show_screen(game, screen);
  }
}

}  // namespace kc
