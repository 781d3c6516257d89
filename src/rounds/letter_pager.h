#pragma once
#include <string_view>

namespace kc {

// The key help on row 25 of the letter round and its results screen.
inline constexpr std::string_view kLetterPagerLine =
    "F1 for next page, F2 for last page, ESC for Menu.";

}  // namespace kc
