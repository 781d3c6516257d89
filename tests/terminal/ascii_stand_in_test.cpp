#include "terminal/ascii_stand_in.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/cp437.h"

namespace kc {
namespace {

TEST(AsciiStandIn, IsTheNearestNarrowCharacter) {
  struct Case {
    char32_t glyph;
    char expected;
  };
  const Case cases[] = {
      {U'\u2191', '^'},  // the round's arrow
      {U'\u2193', 'v'}, {U'\u2588', '#'}, {U'\u2591', '#'}, {U'\u2500', '-'}, {U'\u2502', '|'},
      {U'\u250C', '+'}, {U'\u256C', '+'}, {U'\u2550', '='}, {U'\u00EB', 'e'}, {U'\u00C7', 'C'},
      {U'\u03B1', 'a'}, {U'\u2265', '>'}, {U'\u00BD', '2'}, {U'A', 'A'},      {U'~', '~'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii_stand_in(c.glyph), c.expected) << static_cast<std::uint32_t>(c.glyph);
  }
}

// No glyph of the PC set is left a question mark, but the question marks themselves (? and
// the inverted one), and every stand-in is one printable ASCII character.
TEST(AsciiStandIn, CoversEveryGlyphOfThePcSet) {
  for (int byte = 1; byte <= 254; ++byte) {
    const char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    const char stand_in = ascii_stand_in(glyph);
    EXPECT_GE(stand_in, ' ') << byte;
    EXPECT_LE(stand_in, '~') << byte;
    if (glyph != U'?' && glyph != U'\u00BF') {
      EXPECT_NE(stand_in, '?') << "byte " << byte;
    }
  }
  EXPECT_EQ(ascii_stand_in(U'\u4E00'), '?') << "nothing closer";
}

}  // namespace
}  // namespace kc
