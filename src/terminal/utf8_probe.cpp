#include "terminal/utf8_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

namespace kc {
namespace {

// Home, an e with an acute accent (C3 A9), the cursor position report (DSR 6).
constexpr std::string_view kProbe = "\x1B[H\xC3\xA9\x1B[6n";
// Home, two blanks over whatever the bytes showed, home again.
constexpr std::string_view kWipe = "\x1B[H  \x1B[H";

long long monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The column of the first complete report, ESC [ row ; column R, in `text`; 0 while there
// is none.
int reported_column(const std::string& text) {
  for (std::size_t at = text.find("\x1B["); at != std::string::npos;
       at = text.find("\x1B[", at + 1)) {
    std::size_t i = at + 2;
    int numbers[2] = {0, 0};
    int digits[2] = {0, 0};
    for (int field = 0; field < 2 && i < text.size(); ++field) {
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

}  // namespace

Utf8Answer probe_utf8(int in, int out, int timeout_ms) {
  if (!write_all(out, kProbe)) return Utf8Answer::kNoAnswer;
  const long long give_up = monotonic_us() + static_cast<long long>(timeout_ms) * 1000;
  std::string answer;
  int column = 0;
  while (column == 0) {
    const long long left_us = give_up - monotonic_us();
    if (left_us <= 0) break;
    pollfd ready{in, POLLIN, 0};
    // Rounded up, so that the wait is never cut short of the bound.
    const int n = poll(&ready, 1, static_cast<int>((left_us + 999) / 1000));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || (ready.revents & POLLIN) == 0) break;
    char buffer[64];
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
    column = reported_column(answer);
  }
  write_all(out, kWipe);
  if (column == 0) return Utf8Answer::kNoAnswer;
  return column == 2 ? Utf8Answer::kOneCell : Utf8Answer::kMore;
}

}  // namespace kc
