#pragma once
#include <functional>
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
  std::string grey_on_black;            // the PC's colours, as pc_grey_on_black chooses them
  std::string reverse;                  // rev
  std::string underline;                // smul
  std::string plain;                    // sgr0: every attribute and colour off
  std::string exit_keypad;              // rmkx
  std::string exit_alternate_screen;    // rmcup
  std::string bell;                     // bel, else flash: the visible bell
  bool moves_after_last_column = true;  // xenl: writing the last column leaves the cursor there
  bool erases_in_colour = false;        // bce: a clear leaves the background colour in use
  // The terminal is one of VTE's, whatever TERM says (VTE_VERSION is set): it reads the
  // cursor style 0 as the user's own choice, blinking or not.
  bool vte = false;
};

// How many colours the terminal draws text in.
enum class ColourDepth { kEight, k256, kDirect };

// Direct colour where the terminal says so in COLORTERM ("truecolor" or "24bit") or in its
// description (the RGB or Tc flag); else 256 or eight colours, as the description counts them.
ColourDepth colour_depth(std::string_view colorterm, bool rgb_flag, int colours);

// The PC's light grey on black at each depth: #AAAAAA on #000000 in direct colour; the nearest
// entries of the 256 (grey 248, #A8A8A8, and the cube's black 16, which no theme changes);
// eight colours have only white 7 and black 0. `setaf` and `setab` give the terminal's own
// controls for a colour number, empty where it has none.
std::string pc_grey_on_black(ColourDepth depth, const std::function<std::string(int)>& setaf,
                             const std::function<std::string(int)>& setab);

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
// The user's own shape comes back with the description's reset (Se) where it has one. VTE,
// tmux, screen and kitty read DECSCUSR 0 as the user's own choice, blinking or steady, and
// get that; rxvt-unicode and mlterm read 0 as a blinking block, and get their default, the
// steady block.
CursorSequences cursor_sequences(const TerminalCaps& caps);

// A string from the terminal's description without its "$<...>" padding, which only slow
// hardware terminals needed.
std::string without_padding(std::string_view text);

}  // namespace kc
