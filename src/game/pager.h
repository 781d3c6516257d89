#pragma once
#include <string_view>

#include "game/layout.h"

namespace kc {

// The three wordings of the key help on the pager row.
// The drill pages and the word drill page.
inline constexpr std::string_view kDrillPagerLine =
    "F1 to next page, F2 to last page, ESC to Menu.";
// The introduction pages, the rounds and their results.
inline constexpr std::string_view kPagePagerLine =
    "F1 for next page, F2 for last page, ESC for Menu.";
// The no-error page that ends a results screen.
inline constexpr std::string_view kNoErrorPagerLine = "F1 to next, F2 to last, ESC to Menu.";

}  // namespace kc
