/*
 * Draws the icon by enlarging one font glyph over a square filled with the paper colour.
 */
#include "window/icon_image.h"

#include <algorithm>

#include "window/pc_font.h"
#include "window/pc_palette.h"

namespace kc {

std::vector<std::uint32_t> icon_pixels(int size) {
  constexpr std::uint8_t kGlyph = 'K';
  // At the smallest sizes the glyph fills the icon.
  const int scale = std::max(1, size * 3 / 4 / kGlyphHeight);
  // For size 64 the scale is 48 / 16 = 3: the glyph is 48 x 48 and starts at (8, 8).
  const int left = (size - 2 * kGlyphWidth * scale) / 2;
  const int top = (size - kGlyphHeight * scale) / 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                    kPcPalette[kScreenPaper]);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The -1 is needed because integer division rounds towards zero: pixels just left of the
      // glyph would otherwise count as its column 0.
      const int gx = x < left ? -1 : (x - left) / (2 * scale);
      const int gy = y < top ? -1 : (y - top) / scale;
      if (gx < 0 || gx >= kGlyphWidth || gy < 0 || gy >= kGlyphHeight) continue;
      if (glyph_pixel(kGlyph, gx, gy)) {
        pixels[static_cast<std::size_t>(y * size + x)] = kPcPalette[kScreenInk];
      }
    }
  }
  return pixels;
}

}  // namespace kc
