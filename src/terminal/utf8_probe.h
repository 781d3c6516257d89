#pragma once

namespace kc {

// What a terminal did with one character of two UTF-8 bytes.
enum class Utf8Answer {
  kOneCell,   // it moved the cursor one cell: it decodes UTF-8
  kMore,      // two cells (or any other number): it shows each byte as a character
  kNoAnswer,  // it reported no cursor position in time
};

// Asks the terminal on `in` and `out` whether it decodes UTF-8: the character goes to the
// top-left cell, the cursor position is asked for, and the cell is blanked again. The
// terminal must already be in the mode that reads keys one by one without echo. Waits at most
// `timeout_ms` for the answer; whatever else arrives meanwhile (a key) is dropped.
Utf8Answer probe_utf8(int in, int out, int timeout_ms);

}  // namespace kc
