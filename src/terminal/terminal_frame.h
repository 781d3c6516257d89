#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_model.h"

namespace kc {

// Where the PC screen stands on a terminal, and what each terminal cell of it shows. Pure, so
// that centring, the double-width title mode and the size message are tested without one.
struct FrameLayout {
  static constexpr int kRows = ScreenModel::kRows;
  static constexpr int kColumns = ScreenModel::kMaxColumns;

  bool fits = false;
  int top = 0;   // terminal row of screen row 1, from 0
  int left = 0;  // terminal column of screen column 1, from 0
};

// Centres the 80 x 25 area in a terminal of `lines` x `columns`.
FrameLayout layout_frame(int lines, int columns);

// The 80 terminal cells of one screen row, as code points. In 40-column mode every cell of
// the screen takes two terminal cells, so the title fills the same area: shade and block
// glyphs are doubled, so bars stay solid; any other glyph is followed by a blank. Letters are
// never drawn as their full-width forms: most fonts outside East Asia lack those, and where
// a font has them they look just like a narrow letter and a blank.
using TerminalRow = std::array<char32_t, FrameLayout::kColumns>;
TerminalRow terminal_row(const ScreenModel& screen, int row);

// What the terminal shows of the screen: the rows of terminal cells last drawn, with the
// screen's bytes, row versions and width each was made from, so that a frame looks only at
// the rows written since (in a round, the falling letter's two and the status line) and
// makes again only those whose bytes changed.
struct FrameRows {
  std::array<TerminalRow, FrameLayout::kRows> cells{};
  std::array<std::array<std::uint8_t, FrameLayout::kColumns>, FrameLayout::kRows> bytes{};
  std::array<std::uint64_t, FrameLayout::kRows> versions{};
  std::array<bool, FrameLayout::kRows> known{};  // false: the row is made and compared anew
  std::uint64_t lineage = 0;                     // of the screen drawn last
  int width = 0;
};

// One cell to draw, counted from 0 within the area.
struct CellChange {
  int row = 0;
  int column = 0;
  char32_t glyph = U' ';
};

// Compares the rows to draw with the rows drawn, in one pass: the cells that differ go into
// `changes` (cleared first), and `drawn` becomes what the terminal then shows.
void diff_frame(const ScreenModel& screen, FrameRows& drawn, std::vector<CellChange>& changes);

// Matches no glyph, so that the next diff draws every cell: after the terminal was cleared.
void forget_frame(FrameRows& drawn);

// The longest run of unchanged cells written again rather than jumped over.
inline constexpr int kRewriteAtMost = 4;

// The cells to write for `changes`, in their order, into `writes` (cleared first): each
// change, and before it the cells of a gap of at most kRewriteAtMost unchanged cells on the
// same row since the cell written last, as `drawn` (the frame after diff_frame) holds them. A
// short gap is cheaper written again than jumped (a jump takes some eight bytes): the words
// of a sentence, say.
void with_short_gaps_written(const std::vector<CellChange>& changes, const FrameRows& drawn,
                             std::vector<CellChange>& writes);

// The terminal column, from the left edge of the area, of a screen column.
int terminal_column_of(const ScreenModel& screen, int column);

// The notice shown while the terminal is smaller than the screen, broken at blanks into lines
// of at most `columns` characters.
std::vector<std::string> too_small_message(int lines, int columns);

}  // namespace kc
