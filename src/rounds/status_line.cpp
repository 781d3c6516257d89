#include "rounds/status_line.h"

#include "console/number_form.h"
#include "game/layout.h"

namespace kc {

StatusLine::StatusLine(Console& console, int row, int column) : console_(console) {
  console_.locate(row, column);
}

StatusLine& StatusLine::text(std::string_view piece) {
  if (stopped_) return *this;
  const ScreenModel& screen = console_.screen();
  if (screen.starts_on_next_row(piece)) {
    // The line end the console would print first.
    if (screen.would_scroll('\n')) {
      stopped_ = true;
      return *this;
    }
    console_.print_line();
  }
  // Character by character, so that the line can stop inside a piece; a single character
  // always fits, so the console prints each as it would have printed the piece.
  for (char ch : piece) {
    if (screen.would_scroll(static_cast<std::uint8_t>(ch))) {
      stopped_ = true;
      return *this;
    }
    console_.print({&ch, 1});
  }
  return *this;
}

StatusLine& StatusLine::number(float value) {
  return text(number_form(value));
}

void show_round_status(Console& console, const GameState& state, std::string_view maximum_is) {
  StatusLine(console, kRoundStatusRow, kRoundStatusColumn)
      .text("Your score is")
      .number(state.score)
      .text(state.player_name)
      .text(maximum_is)
      .number(state.level_maximum);
}

}  // namespace kc
