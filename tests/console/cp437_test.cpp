/*
 * Checks the two conversions between code page 437 bytes and Unicode. The first test pins chosen
 * glyphs, the second shows that no glyph but the blank stands for two bytes, and the third rests
 * on that when it sends bytes 128 to 254 to Unicode and back.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kc {
namespace {

TEST(Cp437, ShowsEachByteAsThePcDoes) {
  struct Case {
    int byte;
    char32_t shown;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {7, U'\u2022'},   {8, U'\u25D8'},
      {13, U'\u266A'},  {24, U'\u2191'},  {25, U'\u2193'},  {26, U'\u2192'},  {27, U'\u2190'},
      {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {130, U'\u00E9'}, {156, U'\u00A3'}, {176, U'\u2591'}, {201, U'\u2554'},
      {219, U'\u2588'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.byte)), c.shown) << "byte " << c.byte;
  }
}

TEST(Cp437, GivesEveryGlyphItsOwnCharacterExceptTheBlanks) {
  std::set<char32_t> seen;
  for (int byte = 0; byte <= 255; ++byte) {
    // Bytes 0, 32 and 255 may share a glyph, the blank, so they would collide in the set.
    if (byte == 0 || byte == 32 || byte == 255) continue;
    EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(byte))).second)
        << "byte " << byte << " repeats a glyph";
  }
}

TEST(Cp437, FindsTypedCharactersOfTheUpperHalfOnly) {
  EXPECT_EQ(cp437_from_unicode(U'\u00E9'), 130);  // é
  EXPECT_EQ(cp437_from_unicode(U'\u00FC'), 129);  // ü
  EXPECT_EQ(cp437_from_unicode(U'\u00A3'), 156);  // £
  EXPECT_EQ(cp437_from_unicode(U'\u00DF'), 225);  // ß
  // The loop stops at 254 because 255 shows as a blank, and a blank gives nullopt below, so 255
  // cannot make the round trip.
  for (int byte = 128; byte <= 254; ++byte) {
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(cp437_from_unicode(U'a'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(U'\u263A'), std::nullopt);  // a control code's glyph
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), std::nullopt);  // € is not in the set
  EXPECT_EQ(cp437_from_unicode(U' '), std::nullopt);
}

}  // namespace
}  // namespace kc
