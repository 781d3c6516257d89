// The terminal interpreter the terminal tests read their output with: a misreading here would
// let a drawing fault through, or fail a right drawing.
#include "support/terminal_picture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kc::test {
namespace {

struct Reading {
  const char* what;
  std::string bytes;
  std::string row0, row1;  // rows 0 and 1 of a 3 x 6 picture, as UTF-8
};

// A whole session read leniently: what curses' set-up and ending send around the text leaves
// no mark, the cursor follows the control bytes, and the last column wraps.
TEST(TerminalPicture, ReadsAWholeSessionLeniently) {
  const Reading readings[] = {
      {"a character set, modes, colours and a string to the terminal",
       "\x1B[m\x1B[?1049h\x1B[1;1Ha\x1B(Bb\x1B_step\x1B\\c\x1B]0;title\a\x1B=d", "abcd  ",
       "      "},
      {"carriage return, line feed and backspace", "abc\r\nde\bf", "abc   ", "df    "},
      {"the last column wraps on the next character", "abcdefgh", "abcdef", "gh    "},
      {"clears of the line and of the screen", "abcdef\x1B[1;3H\x1B[K\r\nxyz\x1B[2;2H\x1B[J",
       "ab    ", "x     "},
      {"UTF-8, and a full-width letter in two cells", "\xE2\x96\x88\xEF\xBC\xA1x",
       "\xE2\x96\x88\xEF\xBC\xA1x  ", "      "},
  };
  for (const Reading& r : readings) {
    TerminalPicture picture(3, 6, {.strict = false});
    picture.apply(r.bytes);
    EXPECT_EQ(picture.row_text(0), r.row0) << r.what;
    EXPECT_EQ(picture.row_text(1), r.row1) << r.what;
  }
}

TEST(TerminalPicture, ScrollsAtTheBottom) {
  TerminalPicture picture(2, 3, {.strict = false});
  picture.apply("abc\r\ndef\r\ng");
  EXPECT_EQ(picture.row_text(0), "def");
  EXPECT_EQ(picture.row_text(1), "g  ");
  TerminalPicture no_glitch(2, 3, {.scrolls_at_last_cell = true});
  no_glitch.apply("\x1B[2;1Hxyz");
  EXPECT_EQ(no_glitch.row_text(0), "xyz") << "scrolled by the bottom-right cell";
}

// Strict, for the terminal output's own bytes: anything it would have to guess at is a fault.
TEST(TerminalPicture, RefusesWhatItWouldHaveToGuessWhenStrict) {
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"a character set", "\x1B(B"},
      {"a carriage return", "a\r"},
      {"an unknown mode", "\x1B[?1049h"},
      {"bold", "\x1B[1m"},
      {"broken UTF-8", "\xC3("},
      {"text after the last column", "\x1B[1;6Hxy"},
      {"an address outside the screen", "\x1B[4;1H"},
  };
  for (const auto& r : refused) {
    TerminalPicture picture(3, 6);
    EXPECT_THROW(picture.apply(r.bytes), std::runtime_error) << r.what;
  }
}

TEST(TerminalPicture, ReadsColoursOfEachDepth) {
  TerminalPicture picture(1, 4);
  picture.apply(
      "\x1B[37;40ma\x1B[38;5;248m\x1B[48;5;16mb\x1B[38;2;170;170;170;48;2;0;0;0mc\x1B[39;49md");
  const int expected[][2] = {{7, 0},
                             {248, 16},
                             {TerminalPicture::rgb(170, 170, 170), TerminalPicture::rgb(0, 0, 0)},
                             {TerminalPicture::kDefaultColour, TerminalPicture::kDefaultColour}};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(picture.foreground(0, x), expected[x][0]) << "column " << x;
    EXPECT_EQ(picture.background(0, x), expected[x][1]) << "column " << x;
  }
}

TEST(TerminalPicture, ClearsInTheColoursInUseWhereTheTerminalDoes) {
  for (const bool bce : {true, false}) {
    TerminalPicture picture(2, 4, {.strict = false, .erases_in_colour = bce});
    picture.apply("\x1B[37m\x1B[40m\x1B[2J\x1B[1;1Hab\x1B[0m");
    EXPECT_TRUE(picture.in_game_colours(0, 1)) << "written grey on black";
    EXPECT_EQ(picture.in_game_colours(1, 3), bce) << "cleared, bce " << bce;
    EXPECT_EQ(picture.background(1, 3), bce ? 0 : TerminalPicture::kDefaultColour);
  }
}

}  // namespace
}  // namespace kc::test
