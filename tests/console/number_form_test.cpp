/*
 * Checks how a float becomes text. number_form puts a blank or a minus in front and a blank
 * behind, while plain_number leaves those blanks out. Neither writes a zero before the decimal
 * point.
 */
#include "console/number_form.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

TEST(NumberForm, BlankOrMinusDigitsAndTrailingBlank) {
  struct Case {
    float value;
    const char* form;
    const char* plain;
  };
  for (const Case& c :
       {Case{0, " 0 ", "0"}, Case{5, " 5 ", "5"}, Case{12, " 12 ", "12"}, Case{-3, "-3 ", "-3"},
        Case{1234567, " 1234567 ", "1234567"}, Case{0.5f, " .5 ", ".5"},
        Case{55.5f, " 55.5 ", "55.5"}, Case{-0.25f, "-.25 ", "-.25"}}) {
    EXPECT_EQ(number_form(c.value), c.form) << c.value;
    EXPECT_EQ(plain_number(c.value), c.plain) << c.value;
  }
}

TEST(NumberForm, SmallFractionsKeepSevenSignificantDigits) {
  // Counted from the first significant digit; these lost theirs to a fixed seven decimals.
  EXPECT_EQ(plain_number(0.00249998993f), ".00249999");
  EXPECT_EQ(plain_number(0.0025f), ".0025");
  EXPECT_EQ(plain_number(-1.234567e-5f), "-.00001234567");
  EXPECT_EQ(plain_number(0.099999999f), ".1");
}

TEST(NumberForm, LargeValuesKeepSevenSignificantDigits) {
  // Eight digits before the point are more than the seven kept, so the value is rounded and takes
  // an exponent, whereas 1234567 is still written out.
  EXPECT_EQ(plain_number(12345678.0f), "1.234568E+07");
  EXPECT_EQ(plain_number(1.0f / 3.0f), ".3333333");
}

}  // namespace
}  // namespace kc
