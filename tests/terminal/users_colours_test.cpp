/*
 * Checks the string handling behind borrowing a terminal's default colours: which terminal names
 * may be asked, how the replies are read, and what is sent to set the colours and to give them
 * back. The tests compare plain strings, so no terminal is needed. An empty field in UsersColours
 * means that colour was not reported, and both writers then send nothing for it.
 */
#include "terminal/users_colours.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

TEST(UsersColours, ReadsWhatTheTerminalReported) {
  struct Case {
    const char* what;
    const char* answers;
    UsersColours expected;
  };
  const Case cases[] = {
      {"all three, ended by ST and BEL, the position report after them",
       "\x1B]10;rgb:1111/2222/3333\x1B\\\x1B]11;rgb:ffff/ffff/ffff\x07"
       "\x1B]12;rgb:0000/0000/0000\x1B\\\x1B[1;1R",
       {"rgb:1111/2222/3333", "rgb:ffff/ffff/ffff", "rgb:0000/0000/0000"}},
      {"only the background: the others stay unset",
       "\x1B]11;rgb:0000/0000/0000\x07\x1B[5;1R",
       {"", "rgb:0000/0000/0000", ""}},
      {"a key typed before the answers leaves them readable",
       "x\x1B]10;#aabbcc\x07\x1B[1;1R",
       {"#aabbcc", "", ""}},
      {"no answers at all", "\x1B[1;1R", {}},
      {"an answer cut short", "\x1B]10;rgb:1111/22", {}},
      {"a value with controls in it is refused, not sent back later",
       "\x1B]10;rgb:11\x1B[2J\x07\x1B]11;red;blue\x07\x1B[1;1R",
       {}},
      {"a value too long to be a colour",
       "\x1B]10;rgb:11111111111111111111/22222222222222222222/3333333333333\x07",
       {}},
  };
  for (const Case& c : cases) {
    const UsersColours got = parse_colour_answers(c.answers);
    EXPECT_EQ(got.foreground, c.expected.foreground) << c.what;
    EXPECT_EQ(got.background, c.expected.background) << c.what;
    EXPECT_EQ(got.cursor, c.expected.cursor) << c.what;
  }
}

// Only what the terminal reported is taken over, and each comes back as it was reported, then
// reset to the terminal's own default for the terminals that know that control.
TEST(UsersColours, TakesAndGivesBackOnlyWhatWasReported) {
  const UsersColours all{"rgb:1111/2222/3333", "rgb:ffff/ffff/ffff", "#000000"};
  // The reported values play no part here, only whether there is one: every reported colour is
  // replaced by the same grey or black.
  EXPECT_EQ(pc_colours(all),
            "\x1B]10;rgb:aa/aa/aa\x1B\\\x1B]11;rgb:00/00/00\x1B\\\x1B]12;rgb:aa/aa/aa\x1B\\");
  // Each colour gets its reported value first and its reset second. In that order a terminal that
  // ignores the reset still ends on the reported colour.
  EXPECT_EQ(users_colours_back(all, "xterm-256color"),
            "\x1B]10;rgb:1111/2222/3333\x1B\\\x1B]110\x1B\\"
            "\x1B]11;rgb:ffff/ffff/ffff\x1B\\\x1B]111\x1B\\"
            "\x1B]12;#000000\x1B\\\x1B]112\x1B\\");
  const UsersColours background_only{"", "rgb:0000/0000/0000", ""};
  EXPECT_EQ(pc_colours(background_only), "\x1B]11;rgb:00/00/00\x1B\\");
  EXPECT_EQ(users_colours_back(background_only, "mlterm"),
            "\x1B]11;rgb:0000/0000/0000\x1B\\\x1B]111\x1B\\");
  EXPECT_EQ(users_colours_back(background_only, "rxvt-unicode-256color"),
            "\x1B]11;rgb:0000/0000/0000\x1B\\")
      << "which would print the reset";
  // A background without a foreground is not enough.
  EXPECT_FALSE(background_only.has_both_defaults());
  EXPECT_EQ(pc_colours({}), "");
  EXPECT_EQ(users_colours_back({}, "xterm"), "");
}

TEST(UsersColours, AsksOnlyTheFamiliesThatTakeTheControls) {
  for (const char* term : {"xterm-256color", "xterm-kitty", "rxvt-unicode-256color", "mlterm",
                           "alacritty", "foot", "vte-256color"}) {
    EXPECT_TRUE(may_ask_colours(term)) << term;
  }
  // The suffix does not decide: tmux-256color is refused while vte-256color is accepted.
  for (const char* term : {"linux", "tmux-256color", "screen", "vt100", "dumb"}) {
    EXPECT_FALSE(may_ask_colours(term)) << term;
  }
}

}  // namespace
}  // namespace kc
