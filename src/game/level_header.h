#pragma once
#include <string_view>

#include "console/console.h"

namespace kc {

inline constexpr std::string_view kLettersHeading = "  LETTERS";
inline constexpr std::string_view kWordsHeading = "  WORDS";

// The pages of a level: "LEVEL", the level in number form, then `heading` (one of the two
// above), at row 2, column 24, ending the line. A two-digit level pushes the heading one
// column to the right.
void print_level_header(Console& console, float level, std::string_view heading);

// The rounds: "LEVEL ", the level in number form and `heading` at row 3, column 60, clear of
// the fall, without a line end.
void print_round_level(Console& console, float level, std::string_view heading);

}  // namespace kc
