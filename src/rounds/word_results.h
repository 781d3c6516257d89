#pragma once

namespace kc {

// The typing speed of a word round: 0.444 words per minute for every character typed in
// 30 seconds (letters and the space of each completed word), the nearest whole number, halves
// rounded up.
int words_per_minute(float typed_character_count);

}  // namespace kc
