#pragma once
#include <string_view>

#include "console/console.h"

namespace kc {

// "LEVEL", the level in number form, then `heading` ("  LETTERS" or "  WORDS"), at row 2,
// column 24, ending the line. A two-digit level pushes the heading one column to the right.
void print_level_header(Console& console, float level, std::string_view heading);

inline constexpr std::string_view kLettersHeading = "  LETTERS";
inline constexpr std::string_view kWordsHeading = "  WORDS";

}  // namespace kc
