// Micro-benchmarks of the pieces every frame goes through: the screen model's printing, the
// terminal cells of a row, the one diff against what the terminal shows, and its bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/screen_model.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_frame.h"
#include "terminal/terminal_output.h"

namespace kc {
namespace {

// A line end on row 24 scrolls rows 1 to 24 up: the costliest print there is.
void BM_PrintLineThatScrolls(benchmark::State& state) {
  ScreenModel screen;
  const std::string line(60, 'x');
  screen.locate(24, 1);
  for (auto _ : state) {
    screen.print(line);
    screen.line_end();
    benchmark::DoNotOptimize(screen.row_cells(23).data());
  }
}
BENCHMARK(BM_PrintLineThatScrolls);

// One terminal row of the title's 40-column mode: letters with blanks, and doubled blocks.
void BM_TerminalRowFortyColumns(benchmark::State& state) {
  ScreenModel screen;
  screen.set_width(40);
  screen.locate(12, 5);
  screen.print("KEYCASCADE \xDB\xDB\xB1\xB1 typing 1.0");
  for (auto _ : state) {
    TerminalRow cells = terminal_row(screen, 12);
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_TerminalRowFortyColumns);

// The letter round's frame: a letter falls one row and the clock's text is printed again.
ScreenModel round_screen() {
  ScreenModel screen;
  screen.locate(1, 32);
  screen.print("XXXXXXXXX");
  screen.locate(20, 29);
  screen.print("======   ======");
  screen.locate(25, 1);
  screen.print("F1 for next page, F2 for last page, ESC for Menu.");
  return screen;
}

void BM_DiffOfAFrameThatMovesALetter(benchmark::State& state) {
  ScreenModel screen = round_screen();
  FrameRows drawn{};
  forget_frame(drawn);
  std::vector<CellChange> changes;
  diff_frame(screen, drawn, changes);
  int row = 2;
  for (auto _ : state) {
    screen.poke(row, 36, ' ');
    row = row == 19 ? 2 : row + 1;
    screen.poke(row, 36, 'X');
    diff_frame(screen, drawn, changes);
    benchmark::DoNotOptimize(changes.data());
  }
}
BENCHMARK(BM_DiffOfAFrameThatMovesALetter);

void BM_BytesOfAFrameThatMovesALetter(benchmark::State& state) {
  TerminalCaps caps;
  caps.cursor_address = "\x1B[%i%p1%d;%p2%dH";
  caps.grey_on_black = "\x1B[37m\x1B[40m";
  TerminalOutput out(caps, TextEncoding::kUtf8);
  out.set_size(60, 200);
  std::size_t bytes = 0;
  int row = 2;
  for (auto _ : state) {
    out.move_to(17 + row, 95);
    out.put(U' ');
    ++row;
    out.move_to(17 + row, 95);
    out.put(U'X');
    if (row == 19) row = 2;
    bytes = out.pending().size();
    benchmark::DoNotOptimize(out.pending().data());
    out.discard_pending();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BytesOfAFrameThatMovesALetter);

}  // namespace
}  // namespace kc
