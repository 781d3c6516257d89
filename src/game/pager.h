#pragma once
#include <string>
#include <string_view>

#include "console/console.h"

namespace kc {

// The key help on row 25. It is always printed without a line end: one there would scroll
// the page up.
inline constexpr int kPagerRow = 25;
// The drill pages and the word drill page.
inline constexpr std::string_view kDrillPagerLine =
    "F1 to next page, F2 to last page, ESC to Menu.";
// The introduction pages, the rounds and their results.
inline constexpr std::string_view kPagePagerLine =
    "F1 for next page, F2 for last page, ESC for Menu.";
// The no-error page that ends a results screen.
inline constexpr std::string_view kNoErrorPagerLine = "F1 to next, F2 to last, ESC to Menu.";

// What a poll returns for the keys of a level's pages while F1 to F3 have their usual codes.
inline constexpr std::string_view kF1Code = "\x82";  // 130
inline constexpr std::string_view kF2Code = "\x83";  // 131
inline constexpr std::string_view kEscapeCode = "\x1B";

// Gives F1 and F2 their usual codes back: the word drill page changes them while it is shown,
// and every page that can follow it sets them again.
inline void set_usual_page_keys(Console& console) {
  console.program_function_key(1, std::string(kF1Code));
  console.program_function_key(2, std::string(kF2Code));
}

}  // namespace kc
