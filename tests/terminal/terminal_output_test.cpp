#include "terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_caps.h"

namespace kc {
namespace {

TerminalCaps ansi_caps(const std::string& name) {
  TerminalCaps caps;
  caps.name = name;
  caps.clear = "\x1B[H\x1B[2J";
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
  TerminalCaps own_reset = styled;
  own_reset.default_style = "\x1B[0 q\x1B[?12l";  // a template that is not plain DECSCUSR
  struct Case {
    const char* what;
    TerminalCaps caps;
    CursorSequences expected;
  };
  const Case cases[] = {
      {"the style template; 0 gives back the user's shape, not Se's fixed one",
       styled,
       {"\x1B[?25l", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[0 q\x1B[?25h"}},
      {"a template of its own: Se ends it",
       own_reset,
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
  EXPECT_EQ(without_padding("\x1B[%i%p1%d;%p2%dH$<5/>x"), "\x1B[%i%p1%d;%p2%dHx");
  EXPECT_EQ(without_padding("cost $5"), "cost $5");
}

TEST(TerminalOutput, MovesOnlyWhereTheCursorIsNotAlready) {
  TerminalOutput out(ansi_caps("xterm"), true);
  out.set_size(25, 80);
  out.move_to(4, 9);
  out.put(U'A');
  out.put(U'\u2592');  // UTF-8, and the cursor follows
  out.move_to(4, 11);
  out.put(U'\u263A');
  out.move_to(4, 13);  // one cell further: a jump
  out.put(U'B');
  out.move_to(5, 0);
  EXPECT_EQ(out.pending(),
            "\x1B[5;10H\x1B[37m\x1B[40m"
            "A\xE2\x96\x92\xE2\x98\xBA"
            "\x1B[5;14HB\x1B[6;1H");
}

TEST(TerminalOutput, ForgetsTheCursorInTheLastColumnAndSparesTheLastCellWithoutXenl) {
  TerminalCaps caps = ansi_caps("xterm");
  caps.moves_after_last_column = false;
  TerminalOutput out(caps, true);
  out.set_size(25, 80);
  out.move_to(3, 79);
  out.put(U'x');
  out.move_to(4, 0);  // where a wrap would have taken it, but terminals differ
  out.put(U'y');
  out.move_to(24, 79);
  out.put(U'z');  // would scroll the whole terminal
  EXPECT_EQ(out.pending(), "\x1B[4;80H\x1B[37m\x1B[40mx\x1B[5;1Hy\x1B[25;80H");
}

TEST(TerminalOutput, SendsACursorStateOnlyWhenItChanges) {
  TerminalOutput out(ansi_caps("linux"), true);
  out.set_cursor(CursorLook::kHidden);
  out.set_cursor(CursorLook::kHidden);
  out.set_cursor(CursorLook::kBlock);
  out.set_cursor(CursorLook::kBlock);
  out.forget_cursor();  // after a suspension: sent again
  out.set_cursor(CursorLook::kBlock);
  EXPECT_EQ(out.pending(), "\x1B[?25l\x1B[?12;25h\x1B[?12;25h");
}

}  // namespace
}  // namespace kc
