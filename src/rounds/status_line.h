#pragma once
#include <string_view>

#include "console/console.h"
#include "game/game.h"

namespace kc {

// The status line of a round, printed piece by piece as the console prints texts (a piece
// that does not fit in the rest of a row starts on the next one), with one exception: it
// never makes the screen scroll. A name long enough to carry the line to the end of row 24
// would otherwise scroll the whole round up by a row at every new character or word, so the
// line stops at the first piece or character that would do that.
class StatusLine {
 public:
  StatusLine(Console& console, int row, int column);

  StatusLine& text(std::string_view piece);
  StatusLine& number(float value);

 private:
  Console& console_;
  bool stopped_ = false;
};

// A round's status line, at row 23 from column 5, item by item: "Your score is", the score,
// the player's name, `maximum_is` and the level maximum. The letter round's `maximum_is` has
// always been spelt " and your maximimum is"; the word round's spells it right.
void show_round_status(Console& console, const GameState& state, std::string_view maximum_is);

}  // namespace kc
