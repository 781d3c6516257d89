#pragma once
#include <array>
#include <cstdint>

namespace kc {

// The PC's 8 x 16 text font, the same glyphs the page draws: 256 glyphs in byte order, 16
// bytes each, top row first, the most significant bit leftmost.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr std::size_t kPcFontBytes = 256 * kGlyphHeight;
extern const std::array<std::uint8_t, kPcFontBytes> kPcFont;

// Whether pixel (x, y) of a glyph is lit.
inline bool glyph_pixel(std::uint8_t glyph, int x, int y) {
  return (kPcFont[static_cast<std::size_t>(glyph) * kGlyphHeight + static_cast<std::size_t>(y)] &
          (0x80 >> x)) != 0;
}

}  // namespace kc
