/*
 * Turns the screen model into window pixels in two steps. First compose builds a grid of the cells
 * wanted, with the cursor and the focus sign laid over the text; then paint compares it with the
 * grid of cells last painted and draws the differences. The caller gets back the changed
 * rectangles, cut to the window. The comparison holds only while the window's pixels survive
 * between paints, which is why lost pixels call for forget first.
 */
#include "window/screen_painter.h"

#include <algorithm>
#include <cstring>

#include "window/pc_font.h"

namespace kc {
namespace {

// The cursor's shape counts lines 0 to 7 of a cell, as on a PC's colour adapter; each is two
// of the font's sixteen pixel rows.
constexpr int kPixelsPerCursorLine = kGlyphHeight / 8;

}  // namespace

ScreenPlacement place_screen(int window_width, int window_height) {
  // A 1920 x 1080 window allows 3 across and 2 down, so the scale is 2 and the corner (320, 140).
  // A window 600 wide stays at scale 1 with left at -20, and paint_cell cuts off what lies
  // outside.
  const int scale =
      std::max(1, std::min(window_width / kScreenPixelWidth, window_height / kScreenPixelHeight));
  return {scale, (window_width - kScreenPixelWidth * scale) / 2,
          (window_height - kScreenPixelHeight * scale) / 2};
}

void ScreenPainter::compose(const ScreenModel& screen, Overlay overlay, Grid& grid) {
  const int width = screen.width();
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    const auto& cells = screen.row_cells(row);
    auto& out = grid[static_cast<std::size_t>(row - 1)];
    for (int column = 0; column < width; ++column) {
      // A fresh Cell also clears the cursor rows and inverse flag left in the reused grid by the
      // frame before.
      out[static_cast<std::size_t>(column)] = Cell{cells[static_cast<std::size_t>(column)]};
    }
  }
  const ScreenModel::Cursor& cursor = screen.cursor();
  if (cursor.visible && overlay.cursor_lit) {
    const int first = std::clamp(cursor.first_line, 0, 7);
    const int last = std::clamp(cursor.last_line, first, 7);
    Cell& cell = grid[static_cast<std::size_t>(cursor.row - 1)]
                     [static_cast<std::size_t>(std::min(cursor.column, width) - 1)];
    cell.cursor_first = static_cast<std::int8_t>(first * kPixelsPerCursorLine);
    cell.cursor_last = static_cast<std::int8_t>((last + 1) * kPixelsPerCursorLine - 1);
  }
  // Laid on after the cursor, whose cell it replaces when the two meet.
  if (overlay.focus_sign) {
    const int sign_width = std::min(FocusSign::kWidth, width);
    // At 40 columns the sign starts at column 3, at 80 at column 23, counted from 0. Cells beside
    // the text become inverse blanks, so both lines form one even box.
    const int left = (width - sign_width) / 2;
    for (std::size_t i = 0; i < FocusSign::kLines.size(); ++i) {
      const std::string_view text = FocusSign::kLines[i];
      const int text_left = left + (sign_width - static_cast<int>(text.size())) / 2;
      auto& out = grid[static_cast<std::size_t>(FocusSign::kTopRow - 1) + i];
      for (int column = left; column < left + sign_width; ++column) {
        const int at = column - text_left;
        const bool in_text = at >= 0 && at < static_cast<int>(text.size());
        out[static_cast<std::size_t>(column)] =
            Cell{in_text ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(at)])
                         : ScreenModel::kBlank,
                 true};
      }
    }
  }
}

void ScreenPainter::paint_cell(const Cell& cell, int row, int column, PixelView view) const {
  // Relies on a width that divides kMaxColumns and is not zero; paint sets width_ before it calls
  // this.
  const int doubling = ScreenModel::kMaxColumns / width_;  // glyph columns drawn twice at 40
  const int scale = place_.scale;
  const int cell_left = place_.left + column * kGlyphWidth * doubling * scale;
  const int cell_top = place_.top + row * kGlyphHeight * scale;
  const int cell_width = kGlyphWidth * doubling * scale;
  // Only the part inside the window (all of it, unless the window is smaller than the screen).
  const int x_from = std::max(0, -cell_left);
  // x counts from the cell's own left edge: with cell_left at -4, drawing starts at x = 4, the
  // window's first pixel.
  const int x_to = std::min(cell_width, view.width - cell_left);
  if (x_from >= x_to) return;
  for (int gy = 0; gy < kGlyphHeight; ++gy) {
    const bool cursor = gy >= cell.cursor_first && gy <= cell.cursor_last;
    const std::uint8_t bits =
        kPcFont[static_cast<std::size_t>(cell.glyph) * kGlyphHeight + static_cast<std::size_t>(gy)];
    for (int sy = 0; sy < scale; ++sy) {
      const int y = cell_top + gy * scale + sy;
      if (y < 0 || y >= view.height) continue;
      std::uint32_t* line = view.pixels + static_cast<std::ptrdiff_t>(y) * view.stride + cell_left;
      for (int x = x_from; x < x_to; ++x) {
        const int gx = x / (scale * doubling);
        // The cursor lights its rows whatever the glyph or the inverse flag says; elsewhere the
        // inequality flips the glyph's bit in an inverse cell.
        const bool lit = cursor || (((bits << gx) & 0x80) != 0) != cell.inverse;
        line[x] = lit ? ink_ : paper_;
      }
    }
  }
}

void ScreenPainter::paint(const ScreenModel& screen, Overlay overlay, ScreenPlacement place,
                          PixelView view, std::vector<PixelRect>& changed) {
  // A moved or rescaled screen leaves old pixels in the border, so the window has to be cleared as
  // well.
  if (place != place_) whole_ = true;
  place_ = place;
  // A change of width alone redraws all the cells but not the border, since the screen covers the
  // same 640 x 400 area at either width.
  const bool all = whole_ || screen.width() != width_;
  width_ = screen.width();
  if (whole_) {
    for (int y = 0; y < view.height; ++y) {
      std::fill_n(view.pixels + static_cast<std::ptrdiff_t>(y) * view.stride, view.width, paper_);
    }
    changed.push_back({0, 0, view.width, view.height});
  }
  compose(screen, overlay, wanted_);
  const int cell_width = kGlyphWidth * (ScreenModel::kMaxColumns / width_) * place_.scale;
  const int cell_height = kGlyphHeight * place_.scale;
  for (int row = 0; row < ScreenModel::kRows; ++row) {
    auto& wanted = wanted_[static_cast<std::size_t>(row)];
    auto& painted = painted_[static_cast<std::size_t>(row)];
    int span_from = -1;  // the first column of a run of repainted cells
    // Runs one column past the end, where nothing is repainted, to close a run that reaches the
    // right edge. If columns 3 to 5 differ, column 6 closes a rectangle three cells wide.
    for (int column = 0; column <= width_; ++column) {
      const bool repaint =
          column < width_ && (all || wanted[static_cast<std::size_t>(column)] !=
                                         painted[static_cast<std::size_t>(column)]);
      if (repaint) {
        const Cell& cell = wanted[static_cast<std::size_t>(column)];
        paint_cell(cell, row, column, view);
        painted[static_cast<std::size_t>(column)] = cell;
        if (span_from < 0) span_from = column;
        continue;
      }
      if (span_from < 0) continue;
      // One rectangle for the run, cut to the window.
      PixelRect rect{place_.left + span_from * cell_width, place_.top + row * cell_height,
                     (column - span_from) * cell_width, cell_height};
      const int x0 = std::max(0, rect.x);
      const int y0 = std::max(0, rect.y);
      const int x1 = std::min(view.width, rect.x + rect.width);
      const int y1 = std::min(view.height, rect.y + rect.height);
      // After a full clear the whole window is already in the list, so the runs add nothing.
      if (!whole_ && x0 < x1 && y0 < y1) changed.push_back({x0, y0, x1 - x0, y1 - y0});
      span_from = -1;
    }
  }
  whole_ = false;
}

}  // namespace kc
