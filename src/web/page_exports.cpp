#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "console/cp437.h"
#include "records/score_text.h"

// What the page asks of the game's own code, so that nothing is written twice: the PC
// character set for the screen's text and typed characters, and the table's format for a file
// the player loads.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t kc_cp437_to_unicode(int byte) {
  return static_cast<std::uint32_t>(kc::cp437_to_unicode(static_cast<std::uint8_t>(byte)));
}

// The PC byte of a character of the upper half, or 0 when it has none.
EMSCRIPTEN_KEEPALIVE int kc_cp437_from_unicode(std::uint32_t character) {
  const auto byte = kc::cp437_from_unicode(static_cast<char32_t>(character));
  return byte ? *byte : 0;
}

// 1 when the bytes hold the whole table the game reads (all forty items), else 0.
EMSCRIPTEN_KEEPALIVE int kc_score_table_complete(const char* bytes, int length) {
  const std::string_view text(bytes, static_cast<std::size_t>(length));
  return kc::parse_score_text(text).complete() ? 1 : 0;
}

}  // extern "C"
