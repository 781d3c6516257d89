#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pc_key.h"
#include "console/scripted_host.h"
#include "game/game.h"
#include "game/screen.h"
#include "support/screen_text.h"

namespace kc::test {

// Keys as the keyboard of a PC reports them.
inline PcKey f_key(int n) {
  return PcKey::extended(scan::function_key(n));
}
inline const PcKey kF1 = f_key(1);
inline const PcKey kF2 = f_key(2);
inline const PcKey kF3 = f_key(3);
inline const PcKey kEsc = PcKey::character(27);
inline const PcKey kEnter = PcKey::character(13);
inline const PcKey kBackspace = PcKey::character(8);
inline const PcKey kCursorUp = PcKey::extended(scan::kUp);

// The whole game on the scripted host: a test writes keys into `host`, sets up `game.state`,
// runs from any screen and then looks at the screen, the state and the sounds.
class Scenario {
 public:
  Scenario();

  ScriptedHost host;
  Console console{host};
  Game game{console};

  // Runs from `first` until the game waits for a key the script does not have (or quits).
  // Returns the screen that was showing then; `visited` lists every screen entered.
  Screen run(Screen first);
  // Shows one screen and returns the one it hands over to; throws ScriptExhausted when the
  // screen waits for a key the script does not have.
  Screen step(Screen screen);
  std::vector<Screen> visited;

  // The screen now, as screen_text.h reads it: row `r` from `column` on, the trailing blanks
  // cut, and `length` cells from (r, column).
  std::string row(int r, int column = 1) const { return test::row(console.screen(), r, column); }
  std::string cells(int r, int column, int length) const {
    return test::cells(console.screen(), r, column, length);
  }
  std::uint8_t cell(int r, int column) const { return console.screen().at(r, column); }
  int beeps() const;
  // The notes played (frequencies of the tones that are not beeps or silences).
  std::vector<int> notes() const;
};

}  // namespace kc::test
