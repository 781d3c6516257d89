#include "terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "support/terminal_picture.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_frame.h"

namespace kc {
namespace {

using test::TerminalPicture;

// Descriptions built here differ in nothing but their name, so where two of them expect different
// cursor sequences, the name alone decides it. The style fields are not set here; a test that
// needs them fills them in afterwards.
TerminalCaps ansi_caps(const std::string& name) {
  TerminalCaps caps;
  caps.name = name;
  caps.clear = "\x1B[H\x1B[2J";
  // The %i adds one to both parameters, which lets callers count from zero: row 4, column 9 goes
  // out as "\x1B[5;10H".
  caps.cursor_address = "\x1B[%i%p1%d;%p2%dH";
  caps.hide_cursor = "\x1B[?25l";
  caps.normal_cursor = "\x1B[?25h";
  caps.visible_cursor = "\x1B[?12;25h";
  caps.default_colours = "\x1B[39;49m";
  caps.grey_on_black = "\x1B[37m\x1B[40m";
  return caps;
}

TEST(CursorSequences, FollowWhatTheTerminalUnderstands) {
  TerminalCaps styled = ansi_caps("xterm-256color");
  styled.block_style = "\x1B[1 q";
  styled.underline_style = "\x1B[3 q";
  styled.default_style = "\x1B[0 q";
  styled.reset_style = "\x1B[2 q";
  TerminalCaps vte = styled;
  vte.vte = true;
  struct Case {
    const char* what;
    TerminalCaps caps;
    CursorSequences expected;
  };
  const Case cases[] = {
      {"the style template; Se gives the user's shape back",
       styled,
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[2 q\x1B[?25h"}},
      {"VTE, whatever its name, reads 0 as the user's choice, blinking or steady",
       vte,
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[0 q\x1B[?25h"}},
      {"rxvt-unicode, no template: its steady block, as 0 would blink",
       ansi_caps("rxvt-unicode-256color"),
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[2 q\x1B[?25h"}},
      {"mlterm likewise",
       ansi_caps("mlterm"),
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[2 q\x1B[?25h"}},
      {"tmux without Ss in its description",
       ansi_caps("tmux-256color"),
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[0 q\x1B[?25h"}},
      {"the Linux console: normal and very visible",
       ansi_caps("linux"),
       {"\x1B[?25l", "\x1B[?25h", "\x1B[?12;25h", "\x1B[?25h"}},
      // Shown first, then very visible: cvvis alone may not show a hidden cursor.
      {"any other terminal",
       ansi_caps("vt220"),
       {"\x1B[?25l", "\x1B[?25h", "\x1B[?25h\x1B[?12;25h", "\x1B[?25h"}},
  };
  for (const Case& c : cases) {
    const CursorSequences got = cursor_sequences(c.caps);
    EXPECT_EQ(got.hidden, c.expected.hidden) << c.what;
    EXPECT_EQ(got.thin, c.expected.thin) << c.what;
    EXPECT_EQ(got.block, c.expected.block) << c.what;
    EXPECT_EQ(got.restore, c.expected.restore) << c.what;
  }
}

TEST(CursorSequences, PaddingIsDropped) {
  EXPECT_EQ(without_padding("\x1B[H\x1B[J$<50>"), "\x1B[H\x1B[J");
  // A delay is cut out wherever it stands, flags such as "/" included, and the text after it is
  // kept. A dollar sign that no "<" follows is ordinary text.
  EXPECT_EQ(without_padding("\x1B[%i%p1%d;%p2%dH$<5/>x"), "\x1B[%i%p1%d;%p2%dHx");
  EXPECT_EQ(without_padding("cost $5"), "cost $5");
}

// Applies what `out` gathered to the picture, as the terminal would on a flush.
void show(TerminalOutput& out, TerminalPicture& picture) {
  picture.apply(out.pending());
  // Without this the next call would replay the old bytes as well, and the picture would count
  // their moves twice.
  out.discard_pending();
}

TEST(TerminalOutput, MovesOnlyWhereTheCursorIsNotAlready) {
  TerminalOutput out(ansi_caps("xterm"), TextEncoding::kUtf8);
  TerminalPicture picture(25, 80);
  out.set_size(25, 80);
  out.move_to(4, 9);
  out.put(U'A');
  out.put(U'\u2592');  // UTF-8, and the cursor follows
  out.move_to(4, 11);
  out.put(U'\u263A');
  out.move_to(4, 13);  // a cell further on: a jump
  out.put(U'B');
  out.move_to(5, 0);
  show(out, picture);
  EXPECT_EQ(picture.row(4, 8, 7), U" A\u2592\u263A B ");
  for (int x : {9, 10, 11, 13}) EXPECT_TRUE(picture.in_game_colours(4, x)) << "column " << x;
  for (int x : {12, 14}) EXPECT_FALSE(picture.in_game_colours(4, x)) << "column " << x;
  EXPECT_EQ(picture.moves(), 3) << "the first cell, the jump, and the next row";
  EXPECT_EQ(picture.cursor_y(), 5);
  EXPECT_EQ(picture.cursor_x(), 0);
}

TEST(TerminalOutput, ForgetsTheCursorInTheLastColumnAndSparesTheLastCellWithoutXenl) {
  TerminalCaps caps = ansi_caps("xterm");
  caps.moves_after_last_column = false;
  TerminalOutput out(caps, TextEncoding::kUtf8);
  // Such a terminal scrolls once its bottom-right cell is written.
  TerminalPicture picture(25, 80, {.scrolls_at_last_cell = true});
  out.set_size(25, 80);
  out.move_to(3, 79);
  out.put(U'x');
  out.move_to(4, 0);  // where a wrap would have taken it, but terminals differ
  out.put(U'y');
  out.move_to(24, 78);
  out.put(U'w');
  out.put(U'z');  // would scroll the whole terminal
  show(out, picture);
  EXPECT_EQ(picture.at(3, 79), U'x');
  EXPECT_EQ(picture.at(4, 0), U'y');
  EXPECT_EQ(picture.row(24, 78, 2), U"w ");
}

// A frame as the terminal host draws it: the cells that changed, with the short gaps
// between them written again, put where the area stands.
void draw_frame(const ScreenModel& screen, const FrameLayout& layout, FrameRows& drawn,
                TerminalOutput& out) {
  // The same drawn record must be passed for successive frames, because it stands for what the
  // terminal already shows. The diff has to run first: its changes are the input for filling the
  // gaps, and the unchanged cells between them are not in that list.
  std::vector<CellChange> changes;
  std::vector<CellChange> writes;
  diff_frame(screen, drawn, changes);
  with_short_gaps_written(changes, drawn, writes);
  out.put_cells(writes, layout.top, layout.left);
}

// Compares the whole terminal with the screen: the area shows each row's terminal cells, the
// margins are blank, and every cell is in the game's colours, black to the terminal's edges.
void expect_terminal_shows(const TerminalPicture& picture, const ScreenModel& screen,
                           const FrameLayout& layout, int lines, int columns,
                           const std::string& when) {
  for (int y = 0; y < lines; ++y) {
    const int row = y - layout.top;
    for (int x = 0; x < columns; ++x) {
      const int column = x - layout.left;
      // This guards the index below: margin cells give a row or column outside the area and must
      // not reach terminal_row. Screen rows count from 1 and picture rows from 0, hence the row +
      // 1.
      const bool in_area =
          row >= 0 && row < FrameLayout::kRows && column >= 0 && column < FrameLayout::kColumns;
      const char32_t expected =
          in_area ? terminal_row(screen, row + 1)[static_cast<std::size_t>(column)] : U' ';
      // A failed ASSERT leaves only this helper, so a broken frame reports its first wrong cell
      // and the caller goes on to its next step.
      ASSERT_EQ(picture.at(y, x), expected) << when << ": terminal row " << y << ", column " << x;
      ASSERT_TRUE(picture.in_game_colours(y, x))
          << when << ": terminal row " << y << ", column " << x;
    }
  }
}

TEST(TerminalOutput, EachFrameLeavesTheTerminalShowingTheScreen) {
  constexpr int kLines = 30;
  constexpr int kColumns = 100;
  TerminalOutput out(ansi_caps("xterm"), TextEncoding::kUtf8);
  TerminalPicture picture(kLines, kColumns);
  out.set_size(kLines, kColumns);
  const FrameLayout layout = layout_frame(kLines, kColumns);
  FrameRows drawn{};
  out.clear_screen();
  forget_frame(drawn);

  ScreenModel screen;
  struct Step {
    const char* what;
    std::function<void(ScreenModel&)> change;
  };
  const Step steps[] = {
      {"the first frame", [](ScreenModel& s) { s.print("LEVEL 1"); }},
      {"a sentence",
       [](ScreenModel& s) {
         s.locate(10, 5);
         s.print("the cat sat on a mat");
       }},
      // Changes two cells, one or four apart, and a word five cells on.
      {"some letters of it",
       [](ScreenModel& s) {
         s.poke(10, 5, 'T');
         s.poke(10, 9, 'C');
         s.poke(10, 14, 'S');
         s.poke(10, 24, 'M');
       }},
      {"a falling letter", [](ScreenModel& s) { s.poke(2, 36, 'X'); }},
      {"a falling letter, a row on",
       [](ScreenModel& s) {
         s.poke(2, 36, ' ');
         s.poke(3, 36, 'X');
       }},
      {"box drawing and the last cell",
       [](ScreenModel& s) {
         s.poke(25, 1, 201);
         s.poke(25, 2, 205);
         s.poke(25, 80, 188);
       }},
      {"forty columns, letters and blanks",
       [](ScreenModel& s) {
         s.set_width(40);
         s.locate(12, 15);
         s.print("Keycascade");
       }},
      {"one letter of forty changes", [](ScreenModel& s) { s.poke(12, 16, 'E'); }},
      {"back to eighty",
       [](ScreenModel& s) {
         s.set_width(80);
         s.print("a b c");
       }},
  };
  for (const Step& step : steps) {
    step.change(screen);
    draw_frame(screen, layout, drawn, out);
    show(out, picture);
    expect_terminal_shows(picture, screen, layout, kLines, kColumns, step.what);
  }
}

TEST(TerminalOutput, AShortGapCostsNoMove) {
  TerminalOutput out(ansi_caps("xterm"), TextEncoding::kUtf8);
  TerminalPicture picture(25, 80);
  out.set_size(25, 80);
  const FrameLayout layout = layout_frame(25, 80);
  FrameRows drawn{};
  forget_frame(drawn);
  ScreenModel screen;
  screen.locate(10, 1);
  screen.print("a b  c     d");
  draw_frame(screen, layout, drawn, out);
  show(out, picture);
  struct Case {
    int column;  // of the second change, the first being column 1
    int moves;
  };
  // Gaps of one, four and ten unchanged cells.
  for (const Case c : {Case{3, 1}, Case{6, 1}, Case{12, 2}}) {
    const int before = picture.moves();
    screen.poke(10, 1, screen.at(10, 1) == 'a' ? 'A' : 'a');
    screen.poke(10, c.column, static_cast<std::uint8_t>(screen.at(10, c.column) ^ 0x20));
    draw_frame(screen, layout, drawn, out);
    show(out, picture);
    EXPECT_EQ(picture.moves() - before, c.moves) << "column " << c.column;
    expect_terminal_shows(picture, screen, layout, 25, 80, "column " + std::to_string(c.column));
  }
}

TEST(TerminalOutput, SendsACursorStateOnlyWhenItChanges) {
  TerminalOutput out(ansi_caps("linux"), TextEncoding::kUtf8);
  out.set_cursor(CursorLook::kHidden);
  out.set_cursor(CursorLook::kHidden);
  out.set_cursor(CursorLook::kBlock);
  out.set_cursor(CursorLook::kBlock);
  out.forget_cursor();  // after a suspension: sent again
  out.set_cursor(CursorLook::kBlock);
  EXPECT_EQ(out.pending(), "\x1B[?25l\x1B[?12;25h\x1B[?12;25h");
}

// Each glyph reaches the terminal in its encoding: UTF-8; Latin-1's byte where it has one
// (an e with diaeresis, a pound sign) and an ASCII stand-in elsewhere (the arrow, the block);
// and in a locale's own set, the plain C locale here, which has only ASCII.
TEST(TerminalOutput, SendsEachGlyphInTheTerminalsEncoding) {
  const std::u32string glyphs = U"A\u00EB\u00A3\u2191\u2588";
  struct Case {
    TextEncoding encoding;
    std::string expected;
  };
  const Case cases[] = {
      {TextEncoding::kUtf8, "A\xC3\xAB\xC2\xA3\xE2\x86\x91\xE2\x96\x88"},
      {TextEncoding::kLatin1, "A\xEB\xA3^#"},
      {TextEncoding::kLocale, "AeL^#"},
  };
  std::setlocale(LC_CTYPE, "C");
  for (const Case& c : cases) {
    TerminalOutput out(ansi_caps("xterm"), c.encoding);
    out.set_size(24, 80);
    out.move_to(0, 0);
    out.discard_pending();
    for (const char32_t glyph : glyphs) out.put(glyph);
    EXPECT_EQ(out.pending(), "\x1B[37m\x1B[40m" + c.expected) << static_cast<int>(c.encoding);
  }
}

}  // namespace
}  // namespace kc
