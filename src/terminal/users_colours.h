#pragma once
#include <string>
#include <string_view>

namespace kc {

// The colours the user's terminal draws in by default, text and background, and its cursor's
// colour, as the terminal itself reports them (OSC 10, 11 and 12 asked with "?"). The game
// sets them to the PC's for its time, so that the padding round the cells and the cursor are
// the PC's too, and gives them back at the end. Only what the terminal reported is set: a
// terminal that answers can be given its own colours back exactly.
struct UsersColours {
  // As the terminal spelt them, such as "rgb:ffff/ffff/dddd"; empty where it did not answer.
  std::string foreground;
  std::string background;
  std::string cursor;

  // Text and background both: the cells may then be drawn in the default colours, which are
  // the PC's grey and black exactly, whatever palette the terminal has.
  bool has_both_defaults() const { return !foreground.empty() && !background.empty(); }
};

// Terminals of the families that take these colour controls; others (the Linux console, the
// multiplexers, hardware terminals) are not asked, since some would print the question.
bool may_ask_colours(std::string_view term);

// The colours reported in a terminal's answers.
UsersColours parse_colour_answers(std::string_view answers);

// Asks the terminal on `in` and `out`, waiting at most `timeout_ms`.
UsersColours ask_users_colours(int in, int out, int timeout_ms);

// The controls that make each reported colour the PC's: light grey for the text and the
// cursor, black for the background.
std::string pc_colours(const UsersColours& users);
// The controls that give each reported colour back: the reported value, then the reset to
// the terminal's own default, which a terminal without that control ignores; but for the
// type `term` of rxvt-unicode, which prints the reset.
std::string users_colours_back(const UsersColours& users, std::string_view term);

}  // namespace kc
