#pragma once
#include <string>

namespace kc {

// A number as the game writes it into SCORE.DTA: a minus sign only when negative, up to seven
// significant digits, no decimal point for a whole number, no blanks.
std::string plain_number(float value);

// A number as the screen shows it: a blank (or the minus sign), the digits, one trailing blank.
std::string number_form(float value);

}  // namespace kc
