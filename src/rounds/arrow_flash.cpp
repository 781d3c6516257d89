/*
 * Draws a hit's column of arrows and wipes it again before returning to the round.
 */
#include "rounds/arrow_flash.h"

#include "game/layout.h"

namespace kc {
namespace {
constexpr char kUpArrow = 24;
}  // namespace

void arrow_flash(Console& console, int column, int top_row) {
  if (top_row > kLowestArrowRow) return;
  for (int row = kLowestArrowRow; row >= top_row; --row)
    console.print_at(row, column, {&kUpArrow, 1});
  console.show_moment(kArrowFlashUs);
  // Includes `top_row`, where the letter round's falling copy stands, so that copy goes too.
  for (int row = kLowestArrowRow; row >= top_row; --row) console.print_at(row, column, " ");
}

}  // namespace kc
