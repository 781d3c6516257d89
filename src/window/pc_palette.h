#pragma once
#include <array>
#include <cstdint>

namespace kc {

// The sixteen colours of a PC's colour text modes, as 0xRRGGBB, by attribute number: the low
// intensities at two thirds, the high ones with a third added, and brown (6) with its green
// halved, as the colour adapter's monitor shows them.
inline constexpr std::array<std::uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The game's text: light grey on black.
inline constexpr int kScreenInk = 7;
inline constexpr int kScreenPaper = 0;

}  // namespace kc
