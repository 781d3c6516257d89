#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "console/screen_model.h"

namespace kc {

// The PC screen in its own pixels: 640 x 400 at either width (a cell of the 40-column mode is
// 16 pixels wide, each glyph column drawn twice).
inline constexpr int kScreenPixelWidth = 640;
inline constexpr int kScreenPixelHeight = 400;

// A rectangle of the window's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Where the screen stands in a window: the whole multiple it is drawn at and its top left
// corner in window pixels.
struct ScreenPlacement {
  int scale = 1;
  int left = 0;
  int top = 0;
  bool operator==(const ScreenPlacement&) const = default;
};

// The largest whole multiple of the screen that fits the window, centred; a window smaller
// than the screen shows it at 1x, centred and cut.
ScreenPlacement place_screen(int window_width, int window_height);

// The window's pixels, 32 bits each in the window's own format; `stride` counts pixels.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// What the window shows over the cells: the cursor in the lit half of its blink, and the sign
// that the keys go elsewhere.
struct Overlay {
  bool cursor_lit = true;
  bool focus_sign = false;
  bool operator==(const Overlay&) const = default;
};

// Paints the screen's cells in the PC font, and the cursor as the game shaped it, in `ink` on
// `paper`. It remembers what it painted, so that a frame repaints only the cells that differ:
// a falling letter costs two cells, not the whole window.
class ScreenPainter {
 public:
  ScreenPainter(std::uint32_t ink, std::uint32_t paper) : ink_(ink), paper_(paper) {}

  // The next paint covers the whole window, the black around the screen included (after a
  // resize, or when the pixels were lost).
  void forget() { whole_ = true; }

  // Paints what differs from the last paint and appends the rectangles it changed.
  void paint(const ScreenModel& screen, Overlay overlay, ScreenPlacement place, PixelView view,
             std::vector<PixelRect>& changed);

 private:
  // One cell as painted: its glyph, drawn inverse (the sign), and the cursor's pixel rows
  // over it (none when first > last).
  struct Cell {
    std::uint8_t glyph = ScreenModel::kBlank;
    bool inverse = false;
    std::int8_t cursor_first = 1;
    std::int8_t cursor_last = 0;
    bool operator==(const Cell&) const = default;
  };
  using Grid = std::array<std::array<Cell, ScreenModel::kMaxColumns>, ScreenModel::kRows>;

  static void compose(const ScreenModel& screen, Overlay overlay, Grid& grid);
  void paint_cell(const Cell& cell, int row, int column, PixelView view) const;

  std::uint32_t ink_;
  std::uint32_t paper_;
  bool whole_ = true;
  int width_ = 0;  // the screen's width when last painted
  ScreenPlacement place_{};
  Grid painted_{};
  Grid wanted_{};  // kept here so that a frame allocates nothing
};

// The sign over the screen while the window has no focus: its rows and text, centred on the
// screen as it is wide.
struct FocusSign {
  static constexpr int kTopRow = 12;
  static constexpr std::array<const char*, 2> kLines = {"The keys go to another window.",
                                                        "Click here to play on."};
  static constexpr int kWidth = 34;
};

}  // namespace kc
