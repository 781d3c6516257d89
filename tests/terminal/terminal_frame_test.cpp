#include "terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/random_screen_writes.h"

namespace kc {
namespace {

TEST(TerminalFrame, CentresTheScreenAndRefusesTooSmallTerminals) {
  struct Case {
    int lines, columns;
    bool fits;
    int top, left;
  };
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
  const auto cells = terminal_row(screen, 3);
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

  // Each letter is its ordinary glyph and a blank: fonts without East Asian letters have
  // no full-width forms, and a row of them would show as boxes.
  const auto cells = terminal_row(screen, 12);
  EXPECT_EQ(cells[0], U'K');
  EXPECT_EQ(cells[1], U' ');
  EXPECT_EQ(cells[2], U' ');
  EXPECT_EQ(cells[3], U' ');
  EXPECT_EQ(cells[4], U'\u2588');
  EXPECT_EQ(cells[5], U'\u2588');
  EXPECT_EQ(cells[6], U'\u263A');
  EXPECT_EQ(cells[7], U' ');
  EXPECT_EQ(cells[78], U'E');
  EXPECT_EQ(cells[79], U' ');

  EXPECT_EQ(terminal_column_of(screen, 1), 0);
  EXPECT_EQ(terminal_column_of(screen, 15), 28);
  EXPECT_EQ(terminal_column_of(screen, 40), 78);
}

// The terminal columns of the changes, as "0 1 35".
std::string columns_of(const std::vector<CellChange>& changes) {
  std::string text;
  for (const CellChange& change : changes) {
    text += (text.empty() ? "" : " ") + std::to_string(change.column);
  }
  return text;
}

TEST(TerminalFrame, DrawsOnlyTheCellsThatChange) {
  const auto screen_of = [](int width, const std::string& text) {
    ScreenModel screen;
    screen.set_width(width);
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.poke(5, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]));
    }
    return screen;
  };
  struct Case {
    const char* what;
    ScreenModel shown, next;
    const char* columns;
  };
  const Case cases[] = {
      {"nothing changed", screen_of(80, "LEVEL 1"), screen_of(80, "LEVEL 1"), ""},
      {"a letter one cell on", screen_of(80, "  X"), screen_of(80, "   X"), "2 3"},
      {"a digit of the clock", screen_of(80, " 29 seconds"), screen_of(80, " 28 seconds"), "2"},
      // In 40 columns a letter and the blank after it stand for one cell of the screen.
      {"eighty to forty", screen_of(80, "ab"), screen_of(40, "K"), "0 1"},
      {"forty to eighty", screen_of(40, "KE"), screen_of(80, "K yz"), "2 3"},
      {"a letter of forty changes", screen_of(40, "KE"), screen_of(40, "KA"), "2"},
  };
  for (const Case& c : cases) {
    FrameRows drawn{};
    forget_frame(drawn);
    std::vector<CellChange> changes;
    diff_frame(c.shown, drawn, changes);
    diff_frame(c.next, drawn, changes);
    for (const CellChange& change : changes) EXPECT_EQ(change.row, 4) << c.what;
    EXPECT_EQ(columns_of(changes), c.columns) << c.what;
    // What was drawn is now the frame: the same screen again changes nothing.
    diff_frame(c.next, drawn, changes);
    EXPECT_TRUE(changes.empty()) << c.what;
  }
}

// The cells written for the changes between two rows 5, as "column:glyph".
std::string writes_between(int shown_width, const std::string& shown, int next_width,
                           const std::string& next) {
  const auto screen_of = [](int width, const std::string& text) {
    ScreenModel screen;
    screen.set_width(width);
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.poke(5, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]));
    }
    return screen;
  };
  FrameRows drawn{};
  forget_frame(drawn);
  std::vector<CellChange> changes;
  diff_frame(screen_of(shown_width, shown), drawn, changes);
  diff_frame(screen_of(next_width, next), drawn, changes);
  std::vector<CellChange> writes;
  with_short_gaps_written(changes, drawn, writes);
  std::string text;
  for (const CellChange& write : writes) {
    EXPECT_EQ(write.row, 4);
    const char glyph = write.glyph < 0x80 ? static_cast<char>(write.glyph) : '?';
    text += (text.empty() ? "" : " ") + std::to_string(write.column) + ":" + glyph;
  }
  return text;
}

TEST(TerminalFrame, WritesShortGapsAgainInsteadOfJumpingThem) {
  struct Case {
    const char* what;
    int shown_width;
    const char* shown;
    int next_width;
    const char* next;
    const char* writes;
  };
  const Case cases[] = {
      {"side by side: nothing between", 80, "ab", 80, "xy", "0:x 1:y"},
      {"a gap of one", 80, "a-b", 80, "x-y", "0:x 1:- 2:y"},
      {"a gap of four, the longest written", 80, "a1234b", 80, "x1234y", "0:x 1:1 2:2 3:3 4:4 5:y"},
      {"a gap of five is jumped", 80, "a12345b", 80, "x12345y", "0:x 6:y"},
      {"the first change of a row is never led in", 80, "  ab", 80, "  xb", "2:x"},
      // In 40 columns each letter is followed by a blank, which a gap writes again too.
      {"a letter of forty in the gap", 40, "aKb", 40, "xKy", "0:x 1:  2:K 3:  4:y"},
      {"a blank of forty in the gap", 40, "a b", 40, "x y", "0:x 1:  2:  3:  4:y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writes_between(c.shown_width, c.shown, c.next_width, c.next), c.writes) << c.what;
  }
}

TEST(TerminalFrame, AGapIsNeverWrittenAcrossRows) {
  ScreenModel screen;
  FrameRows drawn{};
  forget_frame(drawn);
  std::vector<CellChange> changes;
  diff_frame(screen, drawn, changes);
  // Column 3 of the next row is two cells on from column 1, but a whole row away.
  screen.poke(3, 1, 'a');
  screen.poke(4, 3, 'b');
  diff_frame(screen, drawn, changes);
  std::vector<CellChange> writes;
  with_short_gaps_written(changes, drawn, writes);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].row, 2);
  EXPECT_EQ(writes[0].column, 0);
  EXPECT_EQ(writes[1].row, 3);
  EXPECT_EQ(writes[1].column, 2);
}

// A frame kept up to date a screen at a time, as a host keeps it, looks only at the rows
// written since; what it then shows must be what a frame drawn afresh shows, whatever wrote
// the rows.
TEST(TerminalFrame, AFrameKeptUpToDateShowsWhatAFreshOneShows) {
  std::mt19937 random(20270102);
  ScreenModel screen;
  FrameRows kept{};
  forget_frame(kept);
  std::vector<CellChange> changes;
  for (int step = 0; step < 3000; ++step) {
    test::write_at_random(screen, random);
    diff_frame(screen, kept, changes);
    FrameRows fresh{};
    forget_frame(fresh);
    diff_frame(screen, fresh, changes);
    ASSERT_TRUE(kept.cells == fresh.cells) << "after step " << step;
  }
}

// Rows are told apart by their versions only within one screen: two screens written in the
// same steps have the same versions, and a frame shown the other one still draws its cells.
TEST(TerminalFrame, AnotherScreenWithTheSameVersionsIsStillCompared) {
  ScreenModel first;
  ScreenModel second;
  first.poke(5, 1, 'a');
  second.poke(5, 1, 'b');
  ASSERT_EQ(first.row_version(5), second.row_version(5));
  FrameRows drawn{};
  forget_frame(drawn);
  std::vector<CellChange> changes;
  diff_frame(first, drawn, changes);
  diff_frame(second, drawn, changes);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].row, 4);
  EXPECT_EQ(changes[0].glyph, U'b');
}

TEST(TerminalFrame, AForgottenFrameIsDrawnWhole) {
  ScreenModel screen;
  FrameRows drawn{};
  forget_frame(drawn);
  std::vector<CellChange> changes;
  diff_frame(screen, drawn, changes);
  EXPECT_EQ(changes.size(), static_cast<std::size_t>(FrameLayout::kRows * FrameLayout::kColumns));
  screen.set_width(40);
  forget_frame(drawn);
  diff_frame(screen, drawn, changes);
  // Every terminal cell is drawn, the blanks between the letters too.
  EXPECT_EQ(changes.size(), static_cast<std::size_t>(FrameLayout::kRows * FrameLayout::kColumns));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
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
    if (c != ' ') expected_letters += c;
  }
  std::string letters;
  for (char c : all) {
    if (c != ' ') letters += c;
  }
  EXPECT_EQ(letters, expected_letters);
  EXPECT_TRUE(too_small_message(10, 0).empty());
}

}  // namespace
}  // namespace kc
