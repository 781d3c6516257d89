#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "support/random_screen_writes.h"

namespace kc {
namespace {

std::string trimmed_row(const ScreenModel& s, int row) {
  std::string bytes = s.row_bytes(row);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return bytes;
}

struct PrintCase {
  const char* name;
  int row, column;   // where the cursor stands before the print
  std::string text;  // printed without a line end
  bool line_end;     // then a line end
  int cursor_row, cursor_column;
  int check_row;
  std::string check_text;  // that row afterwards, trailing blanks cut
};

void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintRules : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintRules, PlacesTextAndCursor) {
  const PrintCase& p = GetParam();
  ScreenModel s;
  s.locate(p.row, p.column);
  s.print(p.text);
  if (p.line_end) s.line_end();
  EXPECT_EQ(s.cursor().row, p.cursor_row);
  EXPECT_EQ(s.cursor().column, p.cursor_column);
  EXPECT_EQ(trimmed_row(s, p.check_row), p.check_text);
}

const std::string k80(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRules,
    ::testing::Values(
        PrintCase{"plain", 3, 5, "abc", false, 3, 8, 3, "    abc"},
        PrintCase{"line_end", 3, 5, "abc", true, 4, 1, 3, "    abc"},
        PrintCase{"wrap_at_80", 2, 1, std::string(81, 'y'), false, 3, 2, 3, "y"},
        PrintCase{"exact_fill_moves_on", 2, 1, k80, false, 3, 1, 2, k80},
        PrintCase{"exact_fill_then_line_end_skips_a_row", 2, 1, k80, true, 4, 1, 3, ""},
        PrintCase{"does_not_fit_starts_next_row", 5, 75, "abcdefgh", false, 6, 9, 6, "abcdefgh"},
        PrintCase{"does_not_fit_leaves_row_alone", 5, 75, "abcdefgh", false, 6, 9, 5, ""},
        PrintCase{"fits_exactly_at_end", 5, 75, "abcdef", false, 6, 1, 5,
                  std::string(74, ' ') + "abcdef"},
        PrintCase{"ends_one_short_of_the_end", 5, 74, "abcdef", false, 5, 80, 5,
                  std::string(73, ' ') + "abcdef"},
        PrintCase{"long_text_from_column_1_wraps", 7, 1, std::string(100, 'z'), false, 8, 21, 8,
                  std::string(20, 'z')},
        PrintCase{"line_end_on_row_23", 23, 1, "a", true, 24, 1, 23, "a"},
        PrintCase{"line_end_on_row_24_scrolls", 24, 1, "a", true, 24, 1, 23, "a"},
        PrintCase{"line_end_on_row_25_scrolls_above", 25, 1, "a", true, 24, 1, 25, "a"},
        PrintCase{"cr_is_a_line_end", 3, 3, "a\rb", false, 4, 2, 4, "b"},
        PrintCase{"lf_is_a_line_end", 3, 3, "a\nb", false, 4, 2, 4, "b"},
        PrintCase{"tab_to_next_stop", 1, 1, "a\tb", false, 1, 10, 1, "a       b"},
        PrintCase{"tab_on_a_stop_gives_eight", 1, 9, "\tb", false, 1, 18, 1,
                  std::string(16, ' ') + "b"},
        PrintCase{"tab_near_end_goes_to_next_row", 1, 75, "\t", false, 2, 1, 2, ""},
        PrintCase{"cursor_right_and_left", 1, 5,
                  "a\x1c\x1c"
                  "b\x1d\x1d"
                  "c",
                  false, 1, 8, 1, "    a cb"},
        PrintCase{"backspace_is_a_glyph", 1, 1, "a\bb", false, 1, 4, 1, "a\bb"},
        PrintCase{"byte_255_is_kept", 1, 1, "\xff", false, 1, 2, 1, "\xff"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A text printed whole must leave the screen as printing it a byte at a time does, wherever
// it starts and whatever it holds, on both widths: a text that stays within its row is
// copied in one go, and that copy must agree with the byte rules.
TEST(ScreenModel, ATextPrintedWholeIsTheTextPrintedAByteAtATime) {
  std::mt19937 random(7);
  const auto pick = [&random](int least, int most) {
    return std::uniform_int_distribution<int>(least, most)(random);
  };
  const char some_bytes[] = {'a', 'b', ' ', '\t', '\a', '\n', '\x1c', '\x1d', '\xdb'};
  for (int width : {80, 40}) {
    for (int i = 0; i < 2000; ++i) {
      ScreenModel whole;
      whole.set_width(width);
      whole.poke(pick(1, 25), pick(1, width), 'o');  // something to print over
      whole.locate(pick(1, 25), pick(width - 12, width));
      ScreenModel bytes = whole;
      std::string text(static_cast<std::size_t>(pick(1, 14)), 'a');
      for (char& c : text) {
        c = pick(0, 5) == 0 ? some_bytes[pick(0, 8)] : static_cast<char>(pick('a', 'c'));
      }
      const int bells = whole.print(text);
      // A text that does not fit in the rest of the row starts on the next one.
      if (bytes.starts_on_next_row(text)) bytes.line_end();
      int byte_bells = 0;
      for (char c : text) byte_bells += bytes.print(std::string(1, c));
      for (int row = 1; row <= ScreenModel::kRows; ++row) {
        ASSERT_EQ(whole.row_cells(row), bytes.row_cells(row)) << '"' << text << "\" row " << row;
      }
      ASSERT_EQ(whole.cursor().row, bytes.cursor().row) << '"' << text << '"';
      ASSERT_EQ(whole.cursor().column, bytes.cursor().column) << '"' << text << '"';
      ASSERT_EQ(bells, byte_bells) << '"' << text << '"';
    }
  }
}

TEST(ScreenModel, LineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
  ScreenModel s;
  for (int r = 1; r <= 25; ++r) s.poke(r, 1, static_cast<std::uint8_t>('A' + r - 1));
  s.locate(24, 10);
  s.line_end();
  EXPECT_EQ(s.at(1, 1), 'B');   // row 2 moved up
  EXPECT_EQ(s.at(23, 1), 'X');  // row 24 moved up
  EXPECT_EQ(s.at(24, 1), ' ');  // a fresh row
  EXPECT_EQ(s.at(25, 1), 'Y');  // row 25 never moves
  EXPECT_EQ(s.cursor().row, 24);
}

TEST(ScreenModel, WrapInLastColumnOfRow25ScrollsAndLandsOnRow24) {
  ScreenModel s;
  s.poke(2, 1, 'k');
  s.locate(25, 80);
  s.print("q");
  EXPECT_EQ(s.at(25, 80), 'q');
  EXPECT_EQ(s.at(1, 1), 'k');
  EXPECT_EQ(s.cursor().row, 24);
  EXPECT_EQ(s.cursor().column, 1);
}

TEST(ScreenModel, FormFeedClearsAndBellIsCounted) {
  ScreenModel s;
  s.print("hello");
  EXPECT_EQ(s.print("\x0c"
                    "a\x07"),
            1);
  EXPECT_EQ(trimmed_row(s, 1), "a");
  EXPECT_EQ(s.cursor().column, 2);
}

TEST(ScreenModel, TabToColumn) {
  ScreenModel s;
  s.locate(4, 1);
  s.print("abc");
  s.tab_to(10);
  EXPECT_EQ(s.cursor().column, 10);
  s.print("0123456789");  // now at column 20
  s.tab_to(15);           // already past it: same column on the next row
  EXPECT_EQ(s.cursor().row, 5);
  EXPECT_EQ(s.cursor().column, 15);
}

TEST(ScreenModel, WidthSwitchClearsOnlyOnChange) {
  ScreenModel s;
  s.print("x");
  s.set_width(80);
  EXPECT_EQ(s.at(1, 1), 'x');
  s.set_width(40);
  EXPECT_EQ(s.width(), 40);
  EXPECT_EQ(s.at(1, 1), ' ');
  s.locate(3, 40);
  s.print("ab");  // does not fit in the one column left
  EXPECT_EQ(s.at(4, 1), 'a');
}

// A host clears its display when the screen is cleared as a whole, and only then: the ways
// of clearing count, and nothing else does, not even a change that blanks every cell.
TEST(ScreenModel, CountsEveryClearOfTheWholeScreenAndNothingElse) {
  struct Case {
    const char* what;
    void (*act)(ScreenModel&);
    std::uint64_t clears;
  };
  const Case cases[] = {
      {"clear", [](ScreenModel& s) { s.clear(); }, 1},
      {"form feed",
       [](ScreenModel& s) {
         s.print(
             "ab\x0c"
             "c");
       },
       1},
      {"to forty columns", [](ScreenModel& s) { s.set_width(40); }, 1},
      {"to forty and back",
       [](ScreenModel& s) {
         s.set_width(40);
         s.set_width(80);
       },
       2},
      {"the width it has", [](ScreenModel& s) { s.set_width(80); }, 0},
      {"text and cursor",
       [](ScreenModel& s) {
         s.locate(3, 4);
         s.print("hello");
         s.set_cursor_visible(true);
         s.set_cursor_shape(0, 7);
       },
       0},
      {"scrolled blank",
       [](ScreenModel& s) {
         s.locate(24, 1);
         for (int i = 0; i < 30; ++i) s.line_end();
       },
       0},
      {"cells blanked one by one",
       [](ScreenModel& s) {
         for (int row = 1; row <= ScreenModel::kRows; ++row) s.poke(row, 1, ' ');
       },
       0},
  };
  for (const Case& c : cases) {
    ScreenModel s;
    s.print("x");
    const std::uint64_t before = s.clears();
    c.act(s);
    EXPECT_EQ(s.clears() - before, c.clears) << c.what;
  }
}

void print_at(ScreenModel& s, int row, int column, const std::string& text) {
  s.locate(row, column);
  s.print(text);
}

// The rows whose version moved, as "3 4" say.
std::string rows_moved(const ScreenModel& before, const ScreenModel& after) {
  std::string rows;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (after.row_version(row) == before.row_version(row)) continue;
    rows += (rows.empty() ? "" : " ") + std::to_string(row);
  }
  return rows;
}

TEST(ScreenModel, ARowVersionMovesWithItsCellsAndOnlyThen) {
  std::string all;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    all += (all.empty() ? "" : " ") + std::to_string(row);
  }
  std::string scrolling = all.substr(0, all.rfind(' '));  // rows 1 to 24
  struct Case {
    const char* what;
    void (*act)(ScreenModel&);
    std::string rows;
  };
  const Case cases[] = {
      {"a cell poked", [](ScreenModel& s) { s.poke(7, 40, 'x'); }, "7"},
      {"a text printed", [](ScreenModel& s) { print_at(s, 3, 70, "abc"); }, "3"},
      {"a text run on to the next row",
       [](ScreenModel& s) {
         s.locate(3, 1);
         s.print(std::string(85, 'w'));
       },
       "3 4"},
      {"the same byte written again", [](ScreenModel& s) { s.poke(10, 1, ' '); }, ""},
      {"the same text printed over itself", [](ScreenModel& s) { print_at(s, 1, 1, "x"); }, ""},
      {"a tab's blanks over the x", [](ScreenModel& s) { print_at(s, 1, 1, "\t"); }, "1"},
      {"a tab's blanks over blanks", [](ScreenModel& s) { print_at(s, 12, 2, "\t"); }, ""},
      {"the cursor moved, shown and shaped",
       [](ScreenModel& s) {
         s.locate(9, 9);
         s.set_cursor_visible(true);
         s.set_cursor_shape(0, 7);
         s.print("\x1c\x1d\a");  // cursor right, left, and the bell
       },
       ""},
      {"a line end within the screen",
       [](ScreenModel& s) {
         s.locate(5, 1);
         s.line_end();
       },
       ""},
      {"a scroll", [](ScreenModel& s) { print_at(s, 24, 1, "\n"); }, scrolling},
      {"a clear", [](ScreenModel& s) { s.clear(); }, all},
      {"a form feed", [](ScreenModel& s) { s.print("\f"); }, all},
      {"forty columns", [](ScreenModel& s) { s.set_width(40); }, all},
  };
  for (const Case& c : cases) {
    ScreenModel s;
    s.print("x");
    const ScreenModel before = s;
    c.act(s);
    EXPECT_EQ(rows_moved(before, s), c.rows) << c.what;
  }
}

TEST(ScreenModel, CopiesShareALineageAndNewScreensDoNot) {
  ScreenModel first;
  ScreenModel second;
  const ScreenModel copy = first;
  EXPECT_EQ(copy.lineage(), first.lineage());
  EXPECT_NE(second.lineage(), first.lineage());
}

// Everything a host can read of a screen.
void expect_same_screen(const ScreenModel& kept, const ScreenModel& screen, int step) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    ASSERT_EQ(kept.row_cells(row), screen.row_cells(row)) << "row " << row << ", step " << step;
    ASSERT_EQ(kept.row_version(row), screen.row_version(row)) << "row " << row << ", step " << step;
  }
  ASSERT_EQ(kept.width(), screen.width()) << "step " << step;
  ASSERT_EQ(kept.cursor().row, screen.cursor().row) << "step " << step;
  ASSERT_EQ(kept.cursor().column, screen.cursor().column) << "step " << step;
  ASSERT_EQ(kept.cursor().visible, screen.cursor().visible) << "step " << step;
  ASSERT_EQ(kept.cursor().first_line, screen.cursor().first_line) << "step " << step;
  ASSERT_EQ(kept.cursor().last_line, screen.cursor().last_line) << "step " << step;
  ASSERT_EQ(kept.version(), screen.version()) << "step " << step;
  ASSERT_EQ(kept.clears(), screen.clears()) << "step " << step;
  ASSERT_EQ(kept.lineage(), screen.lineage()) << "step " << step;
}

// A copy that catches up a few steps at a time, as a host keeps what it shows, must be the
// screen itself each time, whatever wrote it.
TEST(ScreenModel, ACopyThatCatchesUpIsTheScreen) {
  std::mt19937 random(20270102);
  ScreenModel screen;
  ScreenModel kept = screen;
  for (int step = 0; step < 3000; ++step) {
    test::write_at_random(screen, random);
    // Some frames see several writes at once.
    if (std::uniform_int_distribution<int>(0, 2)(random) != 0) continue;
    kept.catch_up_with(screen);
    ASSERT_NO_FATAL_FAILURE(expect_same_screen(kept, screen, step));
  }
}

// Versions say nothing across screens, nor of a state the copy has already gone past: those
// are copied whole.
TEST(ScreenModel, CatchingUpWithAnotherScreenOrAnEarlierStateCopiesItWhole) {
  ScreenModel first;
  ScreenModel second;
  first.poke(5, 1, 'a');
  second.poke(5, 1, 'b');
  ASSERT_EQ(first.row_version(5), second.row_version(5));
  ScreenModel kept = first;
  kept.catch_up_with(second);
  ASSERT_NO_FATAL_FAILURE(expect_same_screen(kept, second, 0));

  const ScreenModel earlier = first;
  first.poke(6, 1, 'c');
  kept = first;
  kept.catch_up_with(earlier);
  EXPECT_NO_FATAL_FAILURE(expect_same_screen(kept, earlier, 1));
}

TEST(ScreenModel, LocateClampsAndCursorShapeIsKept) {
  ScreenModel s;
  s.locate(30, 99);
  EXPECT_EQ(s.cursor().row, 25);
  EXPECT_EQ(s.cursor().column, 80);
  s.set_cursor_shape(0, 7);
  s.set_cursor_visible(true);
  s.clear();
  EXPECT_EQ(s.cursor().first_line, 0);
  EXPECT_TRUE(s.cursor().visible);
  EXPECT_EQ(s.cursor().row, 1);
}

// The query and the print itself must agree for every byte at every place that matters: the
// last rows (23 does not scroll, 24 and 25 do) and the columns around the last tab stop and
// the last cell, on both widths. A mark on row 2 shows a scroll by reaching row 1.
TEST(ScreenModel, WouldScrollAgreesWithWhatThePrintDoes) {
  for (int width : {80, 40}) {
    for (int row : {23, 24, 25}) {
      for (int from_end : {0, 1, 7, 8, 9, width - 1}) {
        const int column = width - from_end;
        for (int b = 0; b < 256; ++b) {
          const auto byte = static_cast<std::uint8_t>(b);
          ScreenModel s;
          s.set_width(width);
          s.poke(2, 1, 'M');
          s.locate(row, column);
          const bool predicted = s.would_scroll(byte);
          s.print(std::string(1, static_cast<char>(byte)));
          const bool scrolled = s.at(1, 1) == 'M';
          EXPECT_EQ(predicted, scrolled)
              << "byte " << b << " at row " << row << ", column " << column << " of " << width;
        }
      }
    }
  }
}

// Whether a text starts on the next row, asked before the print, against where its first
// byte then lands.
TEST(ScreenModel, StartsOnNextRowAgreesWithWhereTheTextLands) {
  for (int column : {1, 2, 40, 75, 79, 80}) {
    for (std::size_t length : {1u, 2u, 6u, 7u, 80u, 81u}) {
      ScreenModel s;
      s.locate(5, column);
      const std::string text(length, 'z');
      const bool predicted = s.starts_on_next_row(text);
      s.print(text);
      const bool moved = s.at(5, column) != 'z';
      EXPECT_EQ(predicted, moved) << length << " bytes from column " << column;
    }
  }
}

// Outside the screen there is no cell to read or write: the call is a fault and says so, on
// either width, while the corner cells are ordinary cells.
TEST(ScreenModel, CellsOutsideTheScreenAreRefused) {
  struct Case {
    int width, row, column;
  };
  const Case outside[] = {{80, 0, 1},  {80, 26, 1}, {80, 1, 0},
                          {80, 1, 81}, {40, 1, 41}, {40, 25, 80}};
  for (const Case& c : outside) {
    ScreenModel s;
    s.set_width(c.width);
    EXPECT_THROW(s.at(c.row, c.column), std::out_of_range) << c.row << ", " << c.column;
    EXPECT_THROW(s.poke(c.row, c.column, 'x'), std::out_of_range) << c.row << ", " << c.column;
  }
  ScreenModel s;
  s.set_width(40);
  s.poke(25, 40, 'x');
  s.poke(1, 1, 'y');
  EXPECT_EQ(s.at(25, 40), 'x');
  EXPECT_EQ(s.at(1, 1), 'y');
  EXPECT_THROW(s.row_bytes(26), std::out_of_range);
}

}  // namespace
}  // namespace kc
