#pragma once

namespace kc {

// The printable ASCII character that stands closest to a PC glyph on a screen that has no
// such glyph: a letter for an accented or Greek one, `^ v < >` for the arrows, `+ - | =` for
// the lines and corners of boxes, `#` for the blocks and shades. ASCII itself stands for
// itself; a glyph with nothing closer is a question mark.
char ascii_stand_in(char32_t glyph);

}  // namespace kc
