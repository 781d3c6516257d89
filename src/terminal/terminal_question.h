#pragma once
#include <string>
#include <string_view>

namespace kc {

// Asks the terminal on `in` and `out` something it answers on its input: `question` is
// written, followed by a request for the cursor's position, which every terminal of the
// family answers, and after whatever answers the terminal gives to the question itself; so
// a terminal that ignores the question costs one round trip, not the whole wait. The
// terminal must already be in the mode that reads keys one by one without echo. Waits at
// most `timeout_ms`; returns everything read meanwhile (a key typed then is lost among it),
// or nothing when the question could not be written.
std::string ask_terminal(int in, int out, std::string_view question, int timeout_ms);

// The column of the first complete cursor position report, ESC [ row ; column R, in `text`;
// 0 while there is none.
int reported_column(std::string_view text);

}  // namespace kc
