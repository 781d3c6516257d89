#pragma once
#include <string_view>

namespace kc {

// The number a text begins with: blanks, tabs and line feeds are skipped wherever they
// stand; then an optional sign, digits with at most one decimal point and an optional
// exponent (E or D, either case, with optional sign and digits); or & followed by octal
// digits (optionally &O) or by H and hexadecimal digits. Reading stops at the first
// character that does not fit; a text with no number at its start gives 0.
double number_at_start_of(std::string_view text);

}  // namespace kc
