#pragma once
#include <string_view>

#include "console/console.h"

namespace kc {

// How a typing check ended: the whole text typed, or one of the codes that leave a page.
// F1, F2 and F3 usually send codes 130 to 132; the word drill page makes F1 and F3 send 132
// and F2 133, so the outcome names the code, not the key.
enum class TypingOutcome { kCompleted, kCode130, kCode131, kCode132, kCode133, kEscape };

// Has the player type `text` (1 to 79 characters, already shown on row 11) key by key. Keys
// are echoed on row 12 under the text; a wrong key beeps, explains itself on row 14 and must
// be typed again correctly. Writes only rows 12 and 14.
TypingOutcome typing_check(Console& console, std::string_view text);

}  // namespace kc
