#include "app/flow.h"

#include <stdexcept>

#include "app/app.h"
#include "lessons/lessons.h"
#include "records/records.h"
#include "rounds/rounds.h"

namespace kc {

Screen show_screen(Game& game, Screen screen) {
  switch (screen) {
#define KC_SHOW_SCREEN(value, name, show) \
  case Screen::value:                     \
    return show(game);
    KC_SCREENS(KC_SHOW_SCREEN)
#undef KC_SHOW_SCREEN
    case Screen::kQuit:
      return Screen::kQuit;
  }
  // The list gives every value its case above, so this is reached only by a value outside
  // the enumeration.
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
