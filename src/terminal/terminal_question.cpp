/*
 * Sends a terminal a question and gathers the reply until a cursor position report arrives or the
 * time is up. The position request goes out behind the question, so the report marks the end of
 * the answers. After each read the scan runs again over everything gathered, since a report may
 * come in pieces.
 */
#include "terminal/terminal_question.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "audio/machine_clock.h"
#include "terminal/signal_safe_write.h"

namespace kc {
namespace {

constexpr std::string_view kPositionRequest = "\x1B[6n";

}  // namespace

int reported_column(std::string_view text) {
  // A sequence that fails to parse only moves the search on to the next ESC [, so keys or other
  // answers ahead of the report do no harm: ESC [A ESC [12;40R gives 40.
  for (std::size_t at = text.find("\x1B["); at != std::string_view::npos;
       at = text.find("\x1B[", at + 1)) {
    std::size_t i = at + 2;
    int numbers[2] = {0, 0};
    int digits[2] = {0, 0};
    for (int field = 0; field < 2 && i < text.size(); ++field) {
      // Five digits at most keep the number within an int; a sixth is neither ; nor R, and the
      // sequence is passed over.
      while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits[field] < 5) {
        numbers[field] = numbers[field] * 10 + (text[i] - '0');
        ++digits[field];
        ++i;
      }
      if (i >= text.size() || digits[field] == 0) break;
      if (field == 0 && text[i] == ';') {
        ++i;
      } else if (field == 1 && text[i] == 'R') {
        return numbers[1];
      } else {
        break;
      }
    }
  }
  return 0;
}

std::string ask_terminal(int in, int out, std::string_view question, int timeout_ms) {
  std::string bytes(question);
  bytes += kPositionRequest;
  if (!write_all(out, bytes.data(), bytes.size())) return {};
  // One fixed end for the whole wait: interrupted polls and partial reads go round again without
  // extending it.
  const long long give_up = monotonic_us() + static_cast<long long>(timeout_ms) * 1000;
  std::string answer;
  while (reported_column(answer) == 0) {
    const long long left_us = give_up - monotonic_us();
    if (left_us <= 0) break;
    pollfd ready{in, POLLIN, 0};
    // Rounded up, so that the wait is never cut short of the bound.
    const int n = poll(&ready, 1, static_cast<int>((left_us + 999) / 1000));
    if (n < 0 && errno == EINTR) continue;
    // On a timeout, a failure or a hang-up with nothing to read, the caller still gets what came
    // before.
    if (n <= 0 || (ready.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  return answer;
}

}  // namespace kc
