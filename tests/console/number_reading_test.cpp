/*
 * Checks how the number at the start of a text is read. Blanks, tabs and line feeds are skipped,
 * even between digits, and reading stops at the first character that does not fit. A text without
 * a usable number gives 0.
 */
#include "console/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kc {
namespace {

TEST(NumberReading, Grammar) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"5 ", 5},     {"05", 5},    {"12", 12},   {"1x", 1},      {"-1", -1},    {"+7", 7},
      {".5", 0.5},   {"1.", 1},    {"1.5", 1.5}, {"1.2.3", 1.2}, {"x1", 0},     {"", 0},
      {" 1 2", 12},  {"\t\n3", 3}, {"1E2", 100}, {"1d2", 100},   {"2e-1", 0.2}, {"1E", 1},
      {"1E+", 1},    {"&7", 7},    {"&8", 0},    {"&17", 15},    {"&O17", 15},  {"&H1F", 31},
      {"&hff", 255}, {"&H", 0},    {"&", 0},     {"5\r", 5},     {"\0335", 0},  {"-", 0},
      {".", 0},      {"1e999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(number_at_start_of(c.text), c.value) << '"' << c.text << '"';
  }
  // The length 2 keeps the zero byte and the H in the text; a plain literal would end at the zero
  // byte.
  EXPECT_DOUBLE_EQ(number_at_start_of(std::string("\0H", 2)), 0);
}

TEST(NumberReading, HexAndOctalTooLargeToHoldCountAsNone) {
  // Past the largest double these used to read as infinity.
  EXPECT_DOUBLE_EQ(number_at_start_of("&H" + std::string(300, 'F')), 0);
  EXPECT_DOUBLE_EQ(number_at_start_of("&O" + std::string(400, '7')), 0);
  const double large = number_at_start_of("&H" + std::string(200, 'F'));
  EXPECT_TRUE(std::isfinite(large));
  // 200 digits F make about 6.7e240, and one digit fewer only about 4.2e239, so this bound also
  // catches a dropped digit.
  EXPECT_GT(large, 1e240);
}

TEST(NumberReading, ExponentReadsAllItsDigits) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"1E0000001", 10}, Case{"2E-0000001", 0.2}, Case{"3D+00000002x", 300},
                        Case{"5E0000000000000000000000", 5}}) {
    EXPECT_DOUBLE_EQ(number_at_start_of(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kc
