/*
 * Covers both directions between numbers and text. The first three tests turn floats into text,
 * with number_form adding blanks around what plain_number gives. The last three read the number a
 * text starts with, where a text that holds none gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/number_form.h"
#include "console/number_reading.h"

namespace kc {
namespace {

TEST(NumberForm, BlankOrMinusDigitsAndTrailingBlank) {
  struct Case {
    float value;
    const char* form;
    const char* plain;
  };
  for (const Case& c : {Case{0, " 0 ", "0"}, Case{5, " 5 ", "5"}, Case{12, " 12 ", "12"},
                        Case{-3, "-3 ", "-3"}, Case{1234567, " 1234567 ", "1234567"},
                        Case{0.5f, " .5 ", ".5"}, Case{55.5f, " 55.5 ", "55.5"},
                        Case{-0.25f, "-.25 ", "-.25"}}) {
    EXPECT_EQ(number_form(c.value), c.form) << c.value;
    EXPECT_EQ(plain_number(c.value), c.plain) << c.value;
  }
}

TEST(NumberForm, SmallFractionsKeepSevenSignificantDigits) {
  // Counted from the first significant digit; these lost theirs to a fixed seven decimals.
  EXPECT_EQ(plain_number(0.00249998993f), ".00249999");
  EXPECT_EQ(plain_number(0.0025f), ".0025");
  // Small values stay in decimals and take no exponent. The four zeros after the point do not
  // count as significant, so all seven digits 1234567 remain.
  EXPECT_EQ(plain_number(-1.234567e-5f), "-.00001234567");
  // This literal becomes the same float as 0.1f, since floats lie about 7.5e-9 apart here.
  EXPECT_EQ(plain_number(0.099999999f), ".1");
}

TEST(NumberForm, LargeValuesKeepSevenSignificantDigits) {
  EXPECT_EQ(plain_number(12345678.0f), "1.234568E+07");
  EXPECT_EQ(plain_number(1.0f / 3.0f), ".3333333");
}

TEST(NumberReading, Grammar) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {
           Case{"5 ", 5},        Case{"05", 5},       Case{"12", 12},      Case{"1x", 1},
           Case{"-1", -1},       Case{"+7", 7},       Case{".5", 0.5},     Case{"1.", 1},
           Case{"1.5", 1.5},     Case{"1.2.3", 1.2},  Case{"x1", 0},       Case{"", 0},
           Case{" 1 2", 12},     Case{"\t\n3", 3},    Case{"1E2", 100},    Case{"1d2", 100},
           Case{"2e-1", 0.2},    Case{"1E", 1},       Case{"1E+", 1},      Case{"&7", 7},
           Case{"&8", 0},        Case{"&17", 15},     Case{"&O17", 15},    Case{"&H1F", 31},
           Case{"&hff", 255},    Case{"&H", 0},       Case{"&", 0},        Case{"5\r", 5},
           Case{"\x1b" "5", 0},  Case{"-", 0},        Case{".", 0},        Case{"1e999", 0},
       }) {
    EXPECT_DOUBLE_EQ(number_at_start_of(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_DOUBLE_EQ(number_at_start_of(std::string("\0H", 2)), 0);
}

TEST(NumberReading, HexAndOctalTooLargeToHoldCountAsNone) {
  // Past the largest double these used to read as infinity.
  EXPECT_DOUBLE_EQ(number_at_start_of("&H" + std::string(300, 'F')), 0);
  // An octal digit holds three bits, so 400 sevens need 1200 bits, as do 300 hex digits, while a
  // double ends just below 2 to the power 1024.
  EXPECT_DOUBLE_EQ(number_at_start_of("&O" + std::string(400, '7')), 0);
  const double large = number_at_start_of("&H" + std::string(200, 'F'));
  EXPECT_TRUE(std::isfinite(large));
  EXPECT_GT(large, 1e240);
}

TEST(NumberReading, ExponentReadsAllItsDigits) {
  struct Case {
    const char* text;
    double value;
  };
  // Leading zeros must not use up a limit on exponent digits: 1E0000001 is 1 times 10. In the
  // third text the x ends the exponent after the 2, which gives 300.
  for (const Case& c : {Case{"1E0000001", 10}, Case{"2E-0000001", 0.2},
                        Case{"3D+00000002x", 300}, Case{"5E0000000000000000000000", 5}}) {
    EXPECT_DOUBLE_EQ(number_at_start_of(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kc
