#include <string>

#include "app/app.h"
#include "game/page_keys.h"

namespace kc {

void program_function_keys(Console& console) {
  // F1, F2 and F3 send codes of their own, which the pages of a level test for.
  set_usual_page_keys(console);
  console.program_function_key(3, std::string(1, page_code::kF3));
}

Screen show_title_prompt(Game& game) {
  Console& c = game.console;
  c.empty_keyboard();  // keys struck during the title are not taken as an answer
  c.print_at(24, 1, "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS");
  for (;;) {
    const std::string key = c.wait_key();
    if (key == "i" || key == "I") return Screen::kInstructions;
    if (key == " ") return Screen::kLevelMenu;
  }
}

}  // namespace kc
