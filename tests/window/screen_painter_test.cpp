// The window's drawing, without a display: a ScreenModel painted into memory, compared pixel
// by pixel with a picture made straight from the font file the page draws with.
#include "window/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kc {
namespace {

constexpr std::uint32_t kInk = 0xAAAAAA;
constexpr std::uint32_t kPaper = 0x000000;

// Binary mode keeps the glyph bytes unchanged. A file that cannot be opened gives an empty vector,
// and the bounds-checked at() in expected_picture then throws instead of comparing against
// garbage.
std::vector<std::uint8_t> font_file() {
  std::ifstream in(KC_SOURCE_DIR "/web/font/cp437-8x16.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  // The fill is neither kInk nor kPaper, so a pixel the painter never writes shows up as a
  // difference from the expected picture.
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0x123456) {}
  // The view points into this Picture's own vector, so it must not outlive the Picture. Rows
  // follow each other without a gap, as at() assumes.
  PixelView view() { return {pixels.data(), width, height, width}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The picture a window of that size should show: each pixel worked out on its own from the
// font file, the cells and the cursor.
Picture expected_picture(const ScreenModel& screen, bool cursor_lit, int width, int height) {
  static const std::vector<std::uint8_t> font = font_file();
  Picture picture(width, height);
  // Whole multiples only, and never below 1. A 2000 x 1250 window gives min(3, 3) = 3, with
  // margins of 40 and 25 pixels; 600 x 380 gives 0, raised to 1, and the offsets become -20 and
  // -10, which cuts the screen evenly on both sides.
  const int scale = std::max(1, std::min(width / 640, height / 400));
  const int left = (width - 640 * scale) / 2;
  const int top = (height - 400 * scale) / 2;
  const int cell_width = 640 / screen.width();
  const ScreenModel::Cursor& cursor = screen.cursor();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = (x - left) / scale;
      const int sy = (y - top) / scale;
      bool lit = false;
      // The comparison with left and top is needed because division rounds towards zero: with left
      // 40 and scale 3, x = 38 gives sx = 0 and would otherwise be taken for the first column.
      if (x >= left && y >= top && sx < 640 && sy < 400) {
        const int row = sy / 16 + 1;
        const int column = sx / cell_width + 1;
        // Maps the cell back to the font's 8 columns. At 40 columns a cell is 16 wide, so offsets
        // 4 and 5 both give glyph column 2.
        const int gx = (sx % cell_width) * 8 / cell_width;
        const int gy = sy % 16;
        const std::uint8_t byte = screen.at(row, column);
        // A glyph is 16 bytes, one for each line from the top, with the leftmost pixel in the
        // highest bit.
        lit = (font.at(static_cast<std::size_t>(byte * 16 + gy)) >> (7 - gx) & 1) != 0;
        if (cursor.visible && cursor_lit && row == cursor.row && column == cursor.column &&
            gy >= 2 * cursor.first_line && gy <= 2 * cursor.last_line + 1) {
          lit = true;
        }
      }
      picture.pixels[static_cast<std::size_t>(y * width + x)] = lit ? kInk : kPaper;
    }
  }
  return picture;
}

// The first pixel where two pictures differ, for the failure message.
std::string first_difference(const Picture& got, const Picture& want) {
  // Walks the size of want, so got must be at least as large.
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "none";
}

struct GoldenCase {
  const char* name;
  int columns;
  int window_width;
  int window_height;
  int cursor_first;
  int cursor_last;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class PaintedScreen : public ::testing::TestWithParam<GoldenCase> {};

// Glyphs from both halves of the set, the control codes' pictures, box drawing, and a row
// full to the last column.
ScreenModel sample_screen(int columns, int first, int last) {
  ScreenModel screen;
  screen.set_width(columns);
  screen.locate(1, 1);
  screen.print("Now type the following: asdf jkl;");
  // At 80 columns c * 3 reaches 240, so it still fits a byte. Row 25 cycles through 0xB0 to 0xDF.
  for (int c = 1; c <= columns; ++c) {
    screen.poke(3, c, static_cast<std::uint8_t>(c * 3));
    screen.poke(25, c, static_cast<std::uint8_t>(0xB0 + c % 0x30));
  }
  screen.poke(12, columns, 0xDB);
  screen.locate(12, 5);
  screen.set_cursor_shape(first, last);
  screen.set_cursor_visible(true);
  return screen;
}

TEST_P(PaintedScreen, MatchesThePictureMadeFromTheFont) {
  const GoldenCase& c = GetParam();
  const ScreenModel screen = sample_screen(c.columns, c.cursor_first, c.cursor_last);
  Picture got(c.window_width, c.window_height);
  ScreenPainter painter(kInk, kPaper);
  std::vector<PixelRect> changed;
  painter.paint(screen, {}, place_screen(got.width, got.height), got.view(), changed);
  const Picture want = expected_picture(screen, true, got.width, got.height);
  EXPECT_TRUE(got.pixels == want.pixels) << first_difference(got, want);
  EXPECT_EQ(changed, (std::vector<PixelRect>{PixelRect{0, 0, got.width, got.height}}))
      << "the first paint covers the whole window, the margins included";
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PaintedScreen,
    ::testing::Values(GoldenCase{"eighty_columns_at_1x_thin_cursor", 80, 640, 400, 7, 7},
                      GoldenCase{"forty_columns_at_2x_block_cursor", 40, 1280, 800, 0, 7},
                      GoldenCase{"3x_centred_in_a_wider_window", 80, 2000, 1250, 6, 7},
                      GoldenCase{"1x_cut_in_a_window_too_small", 80, 600, 380, 7, 7}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ScreenPainter, RepaintsOnlyTheCellsThatChanged) {
  ScreenModel screen = sample_screen(80, 7, 7);
  Picture got(1280, 800);
  ScreenPainter painter(kInk, kPaper);
  std::vector<PixelRect> changed;
  const ScreenPlacement place = place_screen(got.width, got.height);
  painter.paint(screen, {}, place, got.view(), changed);

  // A falling letter moves down one row, and the cursor steps right.
  screen.poke(5, 40, 'k');
  // Row 5 gets the letter and loses it again before the next paint, so its cell ends as it began
  // and must not appear among the changed rectangles.
  screen.poke(6, 40, 'k');
  screen.poke(5, 40, ' ');
  screen.locate(12, 6);
  changed.clear();
  painter.paint(screen, {}, place, got.view(), changed);
  const Picture want = expected_picture(screen, true, got.width, got.height);
  EXPECT_TRUE(got.pixels == want.pixels) << first_difference(got, want);
  // Cells of 16 x 32 at 2x: the letter's new cell, and the cursor's two neighbouring cells
  // as one run.
  EXPECT_EQ(changed,
            (std::vector<PixelRect>{{39 * 16, 5 * 32, 16, 32}, {4 * 16, 11 * 32, 32, 32}}));

  changed.clear();
  painter.paint(screen, {}, place, got.view(), changed);
  EXPECT_TRUE(changed.empty()) << "nothing changed, nothing is painted";
}

TEST(ScreenPainter, BlinkAndFocusSignComeAndGoWithoutATrace) {
  // A cursor over the full height, so that a blink has to restore its whole cell.
  const ScreenModel screen = sample_screen(80, 0, 7);
  Picture got(640, 400);
  ScreenPainter painter(kInk, kPaper);
  std::vector<PixelRect> changed;
  const ScreenPlacement place = place_screen(got.width, got.height);
  painter.paint(screen, {}, place, got.view(), changed);

  painter.paint(screen, {.cursor_lit = false}, place, got.view(), changed);
  const Picture dark = expected_picture(screen, false, got.width, got.height);
  EXPECT_TRUE(got.pixels == dark.pixels) << first_difference(got, dark);

  // The sign: its rows in black on grey across its width, centred, over whatever was there.
  painter.paint(screen, {.cursor_lit = true, .focus_sign = true}, place, got.view(), changed);
  // At 640 x 400 the scale is 1 with no margins, so a cell is 8 x 16 pixels and the one-based row
  // and the column convert directly.
  const int sign_left = (80 - FocusSign::kWidth) / 2 * 8;
  const int sign_top = (FocusSign::kTopRow - 1) * 16;
  for (int x = sign_left; x < sign_left + FocusSign::kWidth * 8; ++x) {
    EXPECT_EQ(got.at(x, sign_top), kInk) << "the glyphs' blank top line, inverse, x " << x;
  }
  EXPECT_EQ(got.at(sign_left - 1, sign_top), kPaper) << "left of the sign";
  EXPECT_EQ(got.at(sign_left + FocusSign::kWidth * 8, sign_top), kPaper) << "right of the sign";
  // One line through the middle of the glyphs is enough, and any dark pixel on it will do, so the
  // test does not depend on the sign's wording.
  bool dark_pixels_in_text_row = false;
  for (int x = sign_left; x < sign_left + FocusSign::kWidth * 8; ++x) {
    dark_pixels_in_text_row |= got.at(x, sign_top + 8) == kPaper;
  }
  EXPECT_TRUE(dark_pixels_in_text_row) << "the sign's text shows in black";

  // Default options take the sign away and light the cursor again. The whole picture is compared,
  // so a leftover of the sign anywhere would fail.
  painter.paint(screen, {}, place, got.view(), changed);
  const Picture lit = expected_picture(screen, true, got.width, got.height);
  EXPECT_TRUE(got.pixels == lit.pixels) << first_difference(got, lit);
}

TEST(ScreenPainter, ANewSizeOrWidthPaintsTheWholeScreenAgain) {
  ScreenModel screen = sample_screen(80, 7, 7);
  Picture small(640, 400);
  ScreenPainter painter(kInk, kPaper);
  std::vector<PixelRect> changed;
  painter.paint(screen, {}, place_screen(640, 400), small.view(), changed);

  // The same painter now draws into a fresh buffer. Cells it skipped as unchanged since the small
  // window would keep the fill colour.
  Picture large(1300, 900);
  changed.clear();
  painter.paint(screen, {}, place_screen(large.width, large.height), large.view(), changed);
  Picture want = expected_picture(screen, true, large.width, large.height);
  EXPECT_TRUE(large.pixels == want.pixels) << first_difference(large, want);

  // Window and placement stay the same here, but cells go from 8 to 16 screen pixels wide, so the
  // painter has to notice the new width by itself.
  screen.set_width(40);
  screen.print("TITLE");
  painter.paint(screen, {}, place_screen(large.width, large.height), large.view(), changed);
  want = expected_picture(screen, true, large.width, large.height);
  EXPECT_TRUE(large.pixels == want.pixels) << first_difference(large, want);
}

struct PlaceCase {
  int width;
  int height;
  ScreenPlacement place;
};

TEST(PlaceScreen, TheLargestWholeMultipleThatFitsCentred) {
  // The place holds scale, left and top. 1279 x 799 is one pixel short of double size each way, so
  // the scale stays 1 and the odd margins round down: 639 / 2 = 319 and 399 / 2 = 199. For 3840 x
  // 2160 the height decides: min(6, 5) = 5.
  const PlaceCase cases[] = {
      {640, 400, {1, 0, 0}},       {1279, 799, {1, 319, 199}}, {1280, 800, {2, 0, 0}},
      {1920, 1080, {2, 320, 140}}, {1920, 1200, {3, 0, 0}},    {3840, 2160, {5, 320, 80}},
      {600, 380, {1, -20, -10}},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(place_screen(c.width, c.height), c.place) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace kc
