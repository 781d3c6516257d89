// The question to a terminal in the plain C locale, against a fake terminal: the test holds
// the other end of a pseudo-terminal, reads the question and answers as a terminal would.
#include "terminal/utf8_probe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>

namespace kc {
namespace {

struct ProbeCase {
  const char* name;
  const char* answer;  // what the terminal sends back once asked; nullptr: nothing at all
  Utf8Answer expected;
};
void PrintTo(const ProbeCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Utf8Probe, TellsWhatTheTerminalDidWithTheCharacter) {
  const ProbeCase c = GetParam();
  int terminal = -1;
  int program = -1;
  ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
  termios modes{};
  tcgetattr(program, &modes);
  cfmakeraw(&modes);  // keys one by one, no echo: as curses leaves it
  tcsetattr(program, TCSANOW, &modes);

  // The program's own bound where no answer comes; a wide one where it does, so that a busy
  // machine cannot make a late answer of the test's look like none.
  const int timeout_ms = c.expected == Utf8Answer::kNoAnswer ? 100 : 10'000;
  const auto start = std::chrono::steady_clock::now();
  auto asked = std::async(std::launch::async, [program, timeout_ms] {
    return probe_utf8(program, program, timeout_ms);
  });
  // The terminal reads the question up to its request for the cursor's place.
  std::string question;
  while (question.find("\x1B[6n") == std::string::npos) {
    pollfd ready{terminal, POLLIN, 0};
    ASSERT_GT(poll(&ready, 1, 5'000), 0) << "no question came";
    char buffer[64];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    question.append(buffer, static_cast<std::size_t>(n));
  }
  // The character of two UTF-8 bytes at the top-left cell.
  EXPECT_EQ(question, "\x1B[H\xC3\xA9\x1B[6n");
  if (c.answer != nullptr) {
    const std::string answer = c.answer;
    ASSERT_EQ(write(terminal, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  }
  EXPECT_EQ(asked.get(), c.expected);
  const auto waited = std::chrono::steady_clock::now() - start;
  if (c.expected == Utf8Answer::kNoAnswer) {
    // A silent terminal keeps the program waiting for the bound, and not much longer.
    EXPECT_GE(waited, std::chrono::milliseconds(timeout_ms));
    EXPECT_LT(waited, std::chrono::seconds(2));
  }
  // The cell is blanked again, whatever the terminal made of the bytes.
  char buffer[64];
  pollfd ready{terminal, POLLIN, 0};
  ASSERT_GT(poll(&ready, 1, 5'000), 0);
  const ssize_t n = read(terminal, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            "\x1B[H  \x1B[H");
  close(terminal);
  close(program);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Utf8Probe,
    ::testing::Values(
        // Row 1, column 2: the cursor moved one cell, so the terminal decodes UTF-8.
        ProbeCase{"MovedOne", "\x1B[1;2R", Utf8Answer::kOneCell},
        // Column 3: it showed each byte as a character of its own (Latin-1, say).
        ProbeCase{"MovedTwo", "\x1B[1;3R", Utf8Answer::kMore},
        ProbeCase{"Silent", nullptr, Utf8Answer::kNoAnswer},
        // Keys typed just before are read past, an arrow's sequence among them.
        ProbeCase{"AfterKeys", "k\x1B[A\x1B[1;5A\x1B[1;2R", Utf8Answer::kOneCell},
        // A report that never ends is no answer either.
        ProbeCase{"CutShort", "\x1B[1;", Utf8Answer::kNoAnswer}),
    [](const ::testing::TestParamInfo<ProbeCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kc
