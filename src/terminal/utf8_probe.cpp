#include "terminal/utf8_probe.h"

#include <string>
#include <string_view>

#include "terminal/signal_safe_write.h"
#include "terminal/terminal_question.h"

namespace kc {
namespace {

// Home and an e with an acute accent (C3 A9); the position request follows.
constexpr std::string_view kProbe = "\x1B[H\xC3\xA9";
// Home, two blanks over whatever the bytes showed, home again.
constexpr std::string_view kWipe = "\x1B[H  \x1B[H";

}  // namespace

Utf8Answer probe_utf8(int in, int out, int timeout_ms) {
  const std::string answer = ask_terminal(in, out, kProbe, timeout_ms);
  write_all(out, kWipe.data(), kWipe.size());
  const int column = reported_column(answer);
  if (column == 0) return Utf8Answer::kNoAnswer;
  return column == 2 ? Utf8Answer::kOneCell : Utf8Answer::kMore;
}

}  // namespace kc
