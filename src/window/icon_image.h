#pragma once
#include <cstdint>
#include <vector>

namespace kc {

// The game's icon, the same the page has: a K of the PC font as the 40-column title draws it
// (twice as wide), grey on black, three quarters of the icon's height (below 32 pixels, all of it).
// `size` x `size` pixels as 0xRRGGBB, top row first.
std::vector<std::uint32_t> icon_pixels(int size);

}  // namespace kc
