#pragma once
#include <string>
#include <string_view>

namespace kc {

// The few strings of the terminal's description that drawing needs, read once, with any
// padding removed. Empty where the terminal lacks one.
struct TerminalCaps {
  std::string name;            // the terminal type, as in TERM
  std::string clear;           // clear the screen, cursor home
  std::string cursor_address;  // the cup template, with its parameters
  std::string hide_cursor;     // civis
  std::string normal_cursor;   // cnorm
  std::string visible_cursor;  // cvvis: the more visible cursor, a block on some terminals
  // The cursor styles of the terminal's Ss template (DECSCUSR on most terminals): 1, the
  // blinking block; 3, the blinking underline; 0, the terminal's own default.
  std::string block_style;
  std::string underline_style;
  std::string default_style;
  std::string reset_style;              // Se
  std::string default_colours;          // op, else sgr0
  std::string grey_on_black;            // setaf 7 and setab 0
  std::string bell;                     // bel, else flash: the visible bell
  bool moves_after_last_column = true;  // xenl: writing the last column leaves the cursor there
  bool erases_in_colour = false;        // bce: a clear leaves the background colour in use
};

// The caps of the terminal curses has just set up.
TerminalCaps read_terminal_caps();

// The bytes that put the terminal's cursor in each state the PC screen knows, and that give
// the terminal its own cursor back at the end.
struct CursorSequences {
  std::string hidden;
  std::string thin;   // the PC's blinking underline
  std::string block;  // the PC's blinking full block
  std::string restore;
};

// Each state starts by making the cursor visible (where it is shown), then sets its shape:
// with the style template where the terminal has one; with DECSCUSR on the types of tmux,
// screen, rxvt-unicode, mlterm and kitty, which understand it although their descriptions
// may not say so; with
// the Linux console's own normal and very visible cursors, which are its underline and
// block; elsewhere the normal cursor for both, or the very visible one for the block.
CursorSequences cursor_sequences(const TerminalCaps& caps);

// A string from the terminal's description without its "$<...>" padding, which only slow
// hardware terminals needed.
std::string without_padding(std::string_view text);

}  // namespace kc
