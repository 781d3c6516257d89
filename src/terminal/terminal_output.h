#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "terminal/terminal_frame.h"
#include "terminal/text_encoding.h"
#include "terminal/users_colours.h"

namespace kc {

// How the terminal's own cursor looks.
enum class CursorLook { kUnknown, kHidden, kThin, kBlock };

// The bytes of a frame, gathered and then written to the terminal in one go. It remembers
// where the terminal's cursor stands and how it looks, so a frame holds only the moves and
// the cells that change: a letter that falls one row is two moves and two characters.
class TerminalOutput {
 public:
  // `users`: the default and cursor colours the terminal reported, which the game takes
  // over for its time (take_colours) and gives back (restore_cursor); where it reported both
  // default colours, the cells are drawn in them.
  TerminalOutput(TerminalCaps caps, TextEncoding encoding, UsersColours users = {});

  // The terminal is `lines` x `columns`; a change forgets where the cursor stands.
  void set_size(int lines, int columns);
  // Blanks the whole terminal, black like the PC's screen wherever the terminal clears in
  // the colours in use (the others need paint_black for that); the cursor goes home.
  void clear_screen();
  // Writes `count` black blanks from a terminal cell on: the margin around the screen, on a
  // terminal whose clear leaves its own background.
  void paint_black(int y, int x, int count);
  bool clears_to_black() const { return caps_.erases_in_colour; }
  // Moves the cursor to a terminal cell, counted from 0, unless it stands there already.
  void move_to(int y, int x);
  // Writes one character, one cell wide, at the cursor, light grey on black.
  void put(char32_t glyph);
  // Writes each cell where it belongs, the area's top-left corner at terminal row `top` and
  // column `left`: one move for a cell that does not follow the one before.
  void put_cells(const std::vector<CellChange>& cells, int top, int left);
  // Writes plain text, light grey on black (the notice of a too small terminal).
  void put_text(const std::string& text);
  void set_cursor(CursorLook look);
  // The terminal's own cursor cannot be seen on the game's black: rxvt-unicode draws it in
  // the user's text colour, black in its default theme, and reports no colours, so none can be
  // changed and given back. The host then leaves it hidden and marks the cell under the PC's
  // cursor instead.
  bool marks_cursor_cell() const { return marks_cursor_cell_; }
  // Writes one character at the cursor as the PC's cursor over it: in reverse for the block,
  // underlined for the thin cursor.
  void put_marked(char32_t glyph, CursorLook look);
  // Sounds the terminal's bell once.
  void ring_bell();
  // The terminal forgets nothing, but we may: after a resize or a return from suspension
  // the cursor's place and look are unknown.
  void forget_cursor();
  // Makes the terminal's default colours and its cursor's the PC's, where it reported them:
  // at the start, and again on a return from suspension.
  void take_colours();
  // Gives the terminal its own cursor back, visible, and its own colours.
  void restore_cursor();
  // What restore_cursor sends, whatever the terminal was last sent: for a moment when the
  // program cannot know that (a suspension that comes in the middle of a frame).
  std::string restore_sequence() const;
  // The restore, the keypad's normal mode and the normal screen: what a program that can no
  // longer go on sends to leave the terminal usable.
  std::string rescue_sequence() const;

  // Writes everything gathered to `fd`; false when the terminal is gone.
  bool flush(int fd);
  const std::string& pending() const { return buffer_; }
  // Drops what was gathered, as if it had been written (the benchmarks time its making).
  void discard_pending() { buffer_.clear(); }
  // Bytes written so far, for the benchmarks.
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  enum class Colours { kUnknown, kTerminal, kGame };
  void use_colours(Colours colours);
  void append_cursor_address(int y, int x);

  TerminalCaps caps_;
  CursorSequences cursor_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::string take_colours_;  // the controls that set the PC's colours
  std::string give_back_;     // and those that give the user's back
  bool marks_cursor_cell_ = false;
  bool ansi_cursor_address_ = false;  // cup is ESC [ row ; column H, formatted here
  int lines_ = 0;
  int columns_ = 0;
  int y_ = -1;  // where the cursor stands; -1 when unknown
  int x_ = -1;
  CursorLook look_ = CursorLook::kUnknown;
  Colours colours_ = Colours::kUnknown;
  std::string buffer_;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace kc
