/*
 * Maps each screen to its listed name through a switch generated from KC_SCREENS.
 */
#include "game/screen.h"

namespace kc {

const char* screen_name(Screen screen) {
  switch (screen) {
#define KC_SCREEN_NAME(value, name, show) \
  case Screen::value:                     \
    return name;
    KC_SCREENS(KC_SCREEN_NAME)
#undef KC_SCREEN_NAME
    case Screen::kQuit:
      return "quit";
  }
  // Reached only by a value that is no enumerator.
  return "?";
}

}  // namespace kc
