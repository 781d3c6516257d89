#pragma once
#include <string_view>

#include "console/console.h"
#include "game/game.h"

namespace kc {

// What both results screens share: the heading with the score line, the list of expected
// characters and the practice box.

// From row 2 of a cleared screen: "LEVEL", the level, " LETTERS" or " WORDS", a blank line,
// then the score line: "You scored" (after words "  You scored"), the score, "and the
// maximum you have obtained on this level is", the level maximum and a full stop, ending the
// line.
void print_results_heading(Console& console, const GameState& state, RoundKind round);

// Every entry the error list holds, each followed by `separator`, entry and separator as two
// texts: an entry always fits in what is left of a row, and only a separator without room
// moves to the next one.
void print_error_entries(Console& console, const ErrorList& errors, std::string_view separator);

enum class PracticeExit { kEscape, kF2, kForward };

// The practice box from row 12, column 1: keys struck before it are discarded, then every key
// but ESC, F2, Enter and F1 is shown as the console prints it (never judged) until one of
// those ends the box.
PracticeExit run_practice_box(Console& console);

}  // namespace kc
