/*
 * Turns the PC screen into terminal cells and works out which of them to send, without writing
 * anything itself. In TerminalHost::draw, layout_frame places the area, diff_frame compares the
 * screen with the FrameRows kept from the last frame, and with_short_gaps_written turns the
 * differences into the final list of writes. FrameRows is the state they share: diff_frame must
 * update it before the gaps are filled from it, and forget_frame must follow a clearing of the
 * terminal, or cells now blank would count as drawn.
 */
#include "terminal/terminal_frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace kc {
namespace {

// Above the last Unicode code point, 0x10FFFF, so it compares unequal to every real glyph.
constexpr char32_t kNoGlyph = 0xFFFFFFFF;
constexpr std::size_t kBytesAtOnce = 8;
// Keeps the last block compared in diff_frame within the row: ten blocks of eight bytes make the
// 80.
static_assert(FrameLayout::kColumns % kBytesAtOnce == 0);

// Shades, blocks and the plain horizontal lines, which read right only when doubled.
bool doubles_cleanly(std::uint8_t byte) {
  switch (byte) {
    case 176:
    case 177:
    case 178:  // light, medium and dark shade
    case 196:
    case 205:  // horizontal lines
    case 219:
    case 220:
    case 223:  // full, lower and upper block
      return true;
    default:
      return false;
  }
}

}  // namespace

FrameLayout layout_frame(int lines, int columns) {
  FrameLayout layout;
  layout.fits = lines >= FrameLayout::kRows && columns >= FrameLayout::kColumns;
  if (layout.fits) {
    // An odd cell left over goes below or to the right: 83 columns give left 1, with 2 columns
    // after the area.
    layout.top = (lines - FrameLayout::kRows) / 2;
    layout.left = (columns - FrameLayout::kColumns) / 2;
  }
  return layout;
}

namespace {

// The glyph of every byte, looked up once: a frame maps all 2,000 cells of the screen.
const std::array<char32_t, 256>& glyphs() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      t[static_cast<std::size_t>(byte)] = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    }
    return t;
  }();
  return table;
}

}  // namespace

TerminalRow terminal_row(const ScreenModel& screen, int row) {
  const std::array<char32_t, 256>& glyph_of = glyphs();
  const auto& bytes = screen.row_cells(row);
  TerminalRow cells;
  const int width = screen.width();
  if (width >= FrameLayout::kColumns) {
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = glyph_of[bytes[c]];
    return cells;
  }
  cells.fill(U' ');
  // Screen column 3 fills cells 4 and 5, and column 40 the last two, 78 and 79. The second
  // condition keeps a width between 41 and 79 from writing past the row.
  for (int c = 1; c <= width && 2 * c <= FrameLayout::kColumns; ++c) {
    const std::uint8_t byte = bytes[static_cast<std::size_t>(c - 1)];
    const char32_t glyph = glyph_of[byte];
    char32_t& first = cells[static_cast<std::size_t>(2 * (c - 1))];
    char32_t& second = cells[static_cast<std::size_t>(2 * (c - 1) + 1)];
    first = glyph;
    second = doubles_cleanly(byte) ? glyph : U' ';
  }
  return cells;
}

void diff_frame(const ScreenModel& screen, FrameRows& drawn, std::vector<CellChange>& changes) {
  changes.clear();
  const bool same_width = drawn.width == screen.width();
  // Versions count within one screen's history: another screen's say nothing of this one.
  const bool same_screen = drawn.lineage == screen.lineage();
  for (int row = 0; row < FrameLayout::kRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    const std::uint64_t version = screen.row_version(row + 1);
    // A change of width makes every row unknown but leaves its cells in place, so the remade row
    // is still compared with what the terminal shows.
    const bool known = same_width && drawn.known[r];
    if (known && same_screen && drawn.versions[r] == version) continue;
    // Recorded even if the bytes prove equal below, so that the next frame can skip the row by its
    // version alone.
    drawn.versions[r] = version;
    const auto& bytes = screen.row_cells(row + 1);
    TerminalRow& shown = drawn.cells[r];
    if (known && screen.width() >= FrameLayout::kColumns) {
      // A cell a byte: only the bytes that changed are looked up, and each changes its glyph.
      // Eight at a time, since a row written mostly changes a cell or two.
      const std::array<char32_t, 256>& glyph_of = glyphs();
      for (std::size_t from = 0; from < bytes.size(); from += kBytesAtOnce) {
        if (std::memcmp(&bytes[from], &drawn.bytes[r][from], kBytesAtOnce) == 0) continue;
        for (std::size_t c = from; c < from + kBytesAtOnce; ++c) {
          if (bytes[c] == drawn.bytes[r][c]) continue;
          drawn.bytes[r][c] = bytes[c];
          shown[c] = glyph_of[bytes[c]];
          changes.push_back({row, static_cast<int>(c), shown[c]});
        }
      }
      continue;
    }
    if (known && drawn.bytes[r] == bytes) continue;
    drawn.bytes[r] = bytes;
    drawn.known[r] = true;
    const TerminalRow next = terminal_row(screen, row + 1);
    if (next == shown) continue;
    for (int x = 0; x < FrameLayout::kColumns; ++x) {
      const char32_t glyph = next[static_cast<std::size_t>(x)];
      if (glyph == shown[static_cast<std::size_t>(x)]) continue;
      changes.push_back({row, x, glyph});
    }
    shown = next;
  }
  // Set only after the loop, since every row is judged against the width and lineage of the
  // previous frame.
  drawn.width = screen.width();
  drawn.lineage = screen.lineage();
}

// Both steps are needed: an unknown row gets past the version and byte checks, and the impossible
// glyph then makes each of its cells differ.
void forget_frame(FrameRows& drawn) {
  for (TerminalRow& row : drawn.cells) row.fill(kNoGlyph);
  drawn.known.fill(false);
}

void with_short_gaps_written(const std::vector<CellChange>& changes, const FrameRows& drawn,
                             std::vector<CellChange>& writes) {
  writes.clear();
  // Where the terminal's cursor stands after the last cell written, within the area.
  int row = -1;
  int column = -1;
  for (const CellChange& change : changes) {
    const int gap = change.column - column;
    // After a write at column 10 the cursor stands at 11: a change at 15 has a gap of 4, so 11 to
    // 14 are written again; one at 16 is jumped to.
    if (change.row == row && gap > 0 && gap <= kRewriteAtMost) {
      const TerminalRow& cells = drawn.cells[static_cast<std::size_t>(row)];
      for (int x = column; x < change.column; ++x) {
        writes.push_back({row, x, cells[static_cast<std::size_t>(x)]});
      }
    }
    writes.push_back(change);
    row = change.row;
    column = change.column + 1;
  }
}

// In 40-column mode column 3 gives 4, and a column of 41 gives 80, just outside the area, which
// mark_cursor checks for.
int terminal_column_of(const ScreenModel& screen, int column) {
  return screen.width() >= FrameLayout::kColumns ? column - 1 : 2 * (column - 1);
}

std::vector<std::string> too_small_message(int lines, int columns) {
  const std::string text =
      "Keycascade needs a terminal of at least " + std::to_string(FrameLayout::kColumns) + " x " +
      std::to_string(FrameLayout::kRows) + "; this one is " + std::to_string(columns) + " x " +
      std::to_string(lines) + ". Please enlarge it.";
  std::vector<std::string> out;
  // With a limit of zero the cutting loop below would remove nothing and never end.
  if (columns <= 0) return out;
  const std::size_t limit = static_cast<std::size_t>(columns);
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string_view word(text.data() + start, end - start);
    start = end + 1;
    // A word longer than a whole line is cut where the line ends.
    while (word.size() > limit) {
      // The line begun before goes out first, to keep the words in order. At 4 columns
      // "Keycascade" gives "Keyc" and "asca", and "de" starts the next line.
      if (!line.empty()) out.push_back(std::exchange(line, {}));
      out.emplace_back(word.substr(0, limit));
      word.remove_prefix(limit);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= limit) {
      line += ' ';
      line += word;
    } else {
      out.push_back(std::exchange(line, std::string(word)));
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace kc
