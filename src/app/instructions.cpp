/*
 * Keeps the text of the four help pages in constant tables and shows them in a fixed order. Each
 * page is drawn whole under the same heading, then holds control until the space bar is struck, so
 * there is no way to leave early or turn back. Nothing in the game's state is read or changed
 * here; only the console is used, and the level menu follows the last page.
 */
#include <array>
#include <span>
#include <string_view>

#include "app/app.h"

namespace kc {
namespace {

constexpr std::string_view kPrompt = "PRESS THE SPACE BAR TO CONTINUE";

// A page only refers to its text: the span points into one of the constant arrays below, which
// last as long as the program.
struct Page {
  std::span<const std::string_view> lines;  // from row 4, one per row
  // The two long pages end low on the screen, where a line end after the prompt would
  // scroll it: their prompt comes after an empty row and has no line end.
  bool prompt_after_empty_row;
};

// The array size sets the number of rows: a string left out becomes an empty row at the end, and
// one too many does not compile. These 16 lines take rows 4 to 19, so the prompt stands on row 20.
constexpr std::array<std::string_view, 16> kPage1 = {
    "  Using KEYCASCADE you may learn to type.  As you play a game",
    "you learn new letters and your typing speed improves.",
    "",
    "16 Levels",
    "=========",
    "",
    "  KEYCASCADE has 16 levels.  The first level consists of the",
    "`home' keys:  asdf  jkl;.  On these 8 keys your fingers rest.",
    "Your fingers move from the home keys to all the other keys.",
    "",
    "  Levels 2 through 9 add two letters each.  Level 10 adds c and comma",
    "while level 11 adds  x,period,z,and backslash. Level 12 adds only",
    "the question mark.  Levels 13 to 15 add the 10 numbers 1234567890.",
    "Level 16 adds the uppercase letters and the symbols @ # $.",
    "",
    "",
};

constexpr std::array<std::string_view, 19> kPage2 = {
    "Keycascade",
    "==========",
    "",
    "  Each level has two sections.  In the first section single letters",
    "fall down the screen.  Your challenge is to type the letter before",
    "it touches bottom.  The computer beeps at you if you make an error;",
    "if you have time, retype the correct letter.",
    "",
    "Wordrain",
    "========",
    "",
    "  The second section of each level has words falling down the screen",
    "and your challenge is to type the word AND PRESS THE SPACE BAR",
    "before the word reaches the bottom.  If you mistype a letter,",
    "retype the correct letter.",
    "",
    "  Whenever a new word appears, simply type the new word and press the space",
    "bar.  Look at the screen and not at your fingers or the keyboard!",
    "",
};

// These 19 lines take rows 4 to 22. The empty row is then 23 and the prompt stands on row 24,
// which is why it must not end its line.
constexpr std::array<std::string_view, 19> kPage3 = {
    "",
    "Function Keys",
    "=============",
    "",
    "  At the bottom of most pages you will see the message",
    "",
    "             F1 for next page, F2 for last page, ESC for Menu",
    "",
    "  The function key F1 is on the upper left on PC keyboards.  On the",
    "PCjr, hold down the Fn key in the upper right, and press the number 1",
    "key to obtain F1.  Throughout most of KEYCASCADE,  F1 takes you to the next",
    "page.",
    "",
    "  Beginning typists will benefit by repeating each of the opening exercises",
    "three times.  To do so, let the program take you to a new page, and then",
    "press F2 to return to the preceeding page.",
    "",
    "  The ESC key is on the upper left of your keyboard.  During the program",
    "simply press the ESC key when you wish to return to the menu.",
};

constexpr std::array<std::string_view, 7> kPage4 = {
    "",
    "  Some of the words you will see are rarely used.  They are put in",
    "the game to give you practice typing.",
    "",
    "  Watch punctuation.  Be careful to type periods, semicolons and commas",
    "exactly as they appear in the falling word.",
    "",
};

// The order here is the order of reading, and the flag must suit how low each page ends.
constexpr std::array<Page, 4> kPages = {{
    {kPage1, false},
    {kPage2, false},
    {kPage3, true},
    {kPage4, true},
}};

void show_page(Console& c, const Page& page) {
  c.clear();
  c.hide_cursor();
  c.print_line_at(2, 35, "INSTRUCTIONS");
  c.print_line_at(3, 35, "============");
  // The heading's line end on row 3 leaves the cursor at row 4, where the text begins.
  for (std::string_view line : page.lines) c.print_line(line);
  // A space struck while the page was drawn must not turn it unread.
  c.empty_keyboard();
  if (page.prompt_after_empty_row) {
    c.print_line();
    c.print(kPrompt);
  } else {
    c.print_line(kPrompt);
  }
  // Only the space bar turns the page; the pager keys of a level mean nothing here.
  while (c.wait_key() != " ") {
  }
}

}  // namespace

Screen show_instructions(Game& game) {
  for (const Page& page : kPages) show_page(game.console, page);
  return Screen::kLevelMenu;
}

}  // namespace kc
