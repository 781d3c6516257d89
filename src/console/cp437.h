#pragma once
#include <cstdint>
#include <optional>

namespace kc {

// The PC character set as a PC screen shows it: every byte has a glyph, the control codes
// included (smileys, card suits, arrows...), and 0, 32 and 255 show as blanks.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte of the upper half (128 to 254: accented letters, box drawing, Greek, symbols) that
// shows this character, for keys a player types on a keyboard of another layout. The lower
// half is left out on purpose: its glyphs share their codes with control keys.
std::optional<std::uint8_t> cp437_from_unicode(char32_t character);

}  // namespace kc
