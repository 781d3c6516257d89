#pragma once
#include <functional>
#include <string>

#include "console/console.h"
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// What a key, or the clock, does to a round.
enum class Verdict {
  kGoOn,       // the fall goes on: a wrong key, a right letter of a word not yet complete
  kTyped,      // the character, or the word with its space, is typed: the next one comes
  kToMenu,     // ESC
  kToResults,  // F1, or the time is up
  kToIntro,    // F2
};

inline bool leaves_round(Verdict verdict) {
  return verdict != Verdict::kGoOn && verdict != Verdict::kTyped;
}

// The screen that a verdict leaving the round leads to: the level menu, or the results
// screen or introduction page of `round`.
Screen screen_after(Verdict verdict, RoundKind round);

// One row of a round's fall: `budget` polls at the poll period, on the console's schedule,
// each key handed to `judge` as it comes. A wrong key uses up its poll, and the row goes on
// with the polls left, so mistakes never lengthen or shorten a row. Returns the first verdict
// other than kGoOn, or kGoOn when the whole budget has passed.
Verdict poll_row(Console& console, int budget,
                 const std::function<Verdict(const std::string& key)>& judge);

}  // namespace kc
