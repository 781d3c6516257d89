/*
 * Checks how the 25 screen rows are placed and drawn on a terminal. layout_frame centres an area
 * of 80 by 25 or reports that it does not fit, terminal_row turns one screen row into terminal
 * cells, and terminal_column_of tells where a screen column begins. A 40 column screen fills the
 * same area with two terminal cells for each of its own. For a terminal that is too small,
 * too_small_message gives lines no wider than the terminal.
 */
#include "console/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace kc {
namespace {

TEST(TerminalFrame, CentresTheScreenAndRefusesTooSmallTerminals) {
  struct Case {
    int lines, columns;
    bool fits;
    int top, left;
  };
  // Spare lines and columns are halved and rounded down: 30 by 100 leaves 5 and 20, so top is 2
  // and left is 10, while 26 by 81 leaves one of each and both stay 0.
  const Case cases[] = {
      {25, 80, true, 0, 0},  {30, 100, true, 2, 10}, {26, 81, true, 0, 0},  {50, 200, true, 12, 60},
      {24, 80, false, 0, 0}, {25, 79, false, 0, 0},  {20, 70, false, 0, 0}, {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const FrameLayout layout = layout_frame(c.lines, c.columns);
    EXPECT_EQ(layout.fits, c.fits) << c.lines << " x " << c.columns;
    if (c.fits) {
      EXPECT_EQ(layout.top, c.top) << c.lines << " x " << c.columns;
      EXPECT_EQ(layout.left, c.left) << c.lines << " x " << c.columns;
    }
  }
}

TEST(TerminalFrame, ShowsAnEightyColumnRowCellForCell) {
  ScreenModel screen;
  screen.poke(3, 1, 'K');
  screen.poke(3, 2, 24);    // the up arrow glyph
  screen.poke(3, 79, 219);  // full block
  screen.poke(3, 80, 255);  // shows as a blank
  const auto cells = terminal_row(screen, 3, true);
  EXPECT_EQ(cells[0], U'K');
  EXPECT_EQ(cells[1], U'\u2191');
  EXPECT_EQ(cells[2], U' ');
  EXPECT_EQ(cells[78], U'\u2588');
  EXPECT_EQ(cells[79], U' ');
  EXPECT_EQ(terminal_column_of(screen, 1), 0);
  EXPECT_EQ(terminal_column_of(screen, 80), 79);
}

TEST(TerminalFrame, DrawsFortyColumnsDoubleWideAcrossTheSameArea) {
  ScreenModel screen;
  screen.set_width(40);
  screen.poke(12, 1, 'K');
  screen.poke(12, 2, ' ');
  screen.poke(12, 3, 219);  // full block: doubled, so a bar stays solid
  screen.poke(12, 4, 1);    // smiley: glyph and a blank
  screen.poke(12, 40, 'E');

  const auto wide = terminal_row(screen, 12, true);
  EXPECT_EQ(wide[0], U'\uFF2B');  // full-width K
  EXPECT_EQ(wide[1], 0u) << "the second half of the wide K";
  EXPECT_EQ(wide[2], U' ');
  EXPECT_EQ(wide[3], U' ');
  EXPECT_EQ(wide[4], U'\u2588');
  EXPECT_EQ(wide[5], U'\u2588');
  EXPECT_EQ(wide[6], U'\u263A');
  EXPECT_EQ(wide[7], U' ');
  EXPECT_EQ(wide[78], U'\uFF25');  // full-width E in the last two terminal columns
  EXPECT_EQ(wide[79], 0u);

  // A terminal that cannot show full-width forms gets each letter and a blank.
  const auto narrow = terminal_row(screen, 12, false);
  EXPECT_EQ(narrow[0], U'K');
  EXPECT_EQ(narrow[1], U' ');
  EXPECT_EQ(narrow[78], U'E');
  EXPECT_EQ(narrow[79], U' ');

  EXPECT_EQ(terminal_column_of(screen, 1), 0);
  // Screen columns count from 1 and terminal columns from 0, so column 15 begins at (15 - 1) * 2 =
  // 28.
  EXPECT_EQ(terminal_column_of(screen, 15), 28);
  EXPECT_EQ(terminal_column_of(screen, 40), 78);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // One blank stands in for each line break, so the joined text matches only if the lines break
  // between words and carry no blanks at their ends.
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(TerminalFrame, SaysWhatSizeItNeedsAndWhatItHas) {
  const std::string expected =
      "Keycascade needs a terminal of at least 80 x 25; this one is 70 x 20. Please enlarge it.";
  const auto lines = too_small_message(20, 70);
  EXPECT_EQ(joined(lines), expected);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 70u) << line;
  EXPECT_EQ(lines.size(), 2u);

  // Very narrow terminals still get every word, cut where a word is wider than the terminal.
  const auto tiny = too_small_message(10, 8);
  for (const std::string& line : tiny) EXPECT_LE(line.size(), 8u) << line;
  std::string all;
  for (const std::string& line : tiny) all += line;
  std::string expected_letters;
  const std::string small_expected =
      "Keycascade needs a terminal of at least 80 x 25; this one is 8 x 10. Please enlarge it.";
  for (char c : small_expected) {
    // Blanks are dropped from both texts, because those at line breaks are lost when the lines are
    // run together.
    if (c != ' ') expected_letters += c;
  }
  std::string letters;
  for (char c : all) {
    if (c != ' ') letters += c;
  }
  EXPECT_EQ(letters, expected_letters);
  // With no columns there is no room for even one character, so no lines come back.
  EXPECT_TRUE(too_small_message(10, 0).empty());
}

}  // namespace
}  // namespace kc
