#pragma once
#include <optional>
#include <string_view>

#include "console/console.h"
#include "game/page_keys.h"

namespace kc {

// How a typing check ended: nothing when the whole text was typed, else the key that left
// the page (ESC or one of the function-key codes, see leaves_page()).
using TypingOutcome = std::optional<PageKey>;
inline constexpr TypingOutcome kTypingCompleted = std::nullopt;

// Has the player type `text` (1 to 79 characters, already shown on the typing text row) key by
// key. Keys are echoed on the row under the text; a wrong key beeps, explains itself on the
// error row and must be typed again correctly. Writes only the echo and error rows.
TypingOutcome typing_check(Console& console, std::string_view text);

}  // namespace kc
