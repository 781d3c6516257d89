// The terminal host on a real pseudo-terminal: what a frame costs the terminal, and keys that
// arrive around the host's waits. Each case runs the host in a child process whose standard
// input and output are the pseudo-terminal; the test plays the terminal and the typist.
#include "terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/bell_sink.h"
#include "console/tone.h"
#include "support/process_io.h"

namespace kc {
namespace {

using test::write_calls;

// Lines between the test and the child, over a pair of pipes.
class Channel {
 public:
  Channel(int in, int out) : in_(in), out_(out) {}
  void send(const std::string& line) const {
    const std::string text = line + "\n";
    if (write(out_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      std::perror("channel write");
    }
  }
  // The next line, or empty when the other side has gone.
  std::string receive() const {
    std::string line;
    char c = 0;
    while (read(in_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

 private:
  int in_;
  int out_;
};

// A child process on a fresh 30 x 100 pseudo-terminal. `body` runs there with a channel to
// the test and returns its findings as "name=value" lines; the test reads the terminal's
// output all along, as a terminal would, so the child never blocks on it.
class ChildOnTerminal {
 public:
  // `term` sets TERM for the child; empty keeps the test's own (xterm-256color without one).
  explicit ChildOnTerminal(const std::function<std::string(TerminalHost&, const Channel&)>& body,
                           const std::string& term = "") {
    int to_child[2];
    int to_test[2];
    if (pipe(to_child) != 0 || pipe(to_test) != 0) return;
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      close(to_child[1]);
      close(to_test[0]);
      const Channel channel(to_child[0], to_test[1]);
      if (!term.empty()) {
        setenv("TERM", term.c_str(), 1);
      } else if (std::getenv("TERM") == nullptr) {
        setenv("TERM", "xterm-256color", 1);
      }
      std::string report;
      try {
        TerminalHost host([](std::function<void()> ring_bell) {
          return std::make_unique<BellSink>(std::move(ring_bell));
        });
        report = body(host, channel);
        host.restore();
      } catch (const TerminalUnavailable& error) {
        report = std::string("unavailable=") + error.what();
      }
      channel.send(report);
      channel.send("end");
      _exit(0);
    }
    close(to_child[0]);
    close(to_test[1]);
    channel_ = std::make_unique<Channel>(to_test[0], to_child[1]);
    fds_[0] = to_test[0];
    fds_[1] = to_child[1];
    drain_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
          output_.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO once the child has closed its side
      }
    });
  }

  ~ChildOnTerminal() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) close(master_);
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  bool started() const { return child_ > 0 && channel_ != nullptr; }
  const Channel& channel() const { return *channel_; }
  void type(const std::string& keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      std::perror("typing");
    }
  }

  // Everything the child wrote to the terminal, once report() has seen it finish.
  const std::string& output() {
    if (drain_.joinable()) drain_.join();
    return output_;
  }

  // The child's findings, once it has finished.
  std::map<std::string, std::string> report() {
    std::map<std::string, std::string> values;
    for (std::string line = channel_->receive(); !line.empty() && line != "end";
         line = channel_->receive()) {
      std::istringstream fields(line);
      for (std::string field; fields >> field;) {
        const auto equals = field.find('=');
        if (equals != std::string::npos) values[field.substr(0, equals)] = field.substr(equals + 1);
      }
    }
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return values;
  }

 private:
  pid_t child_ = -1;
  int master_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<Channel> channel_;
  std::string output_;  // written by the drain thread until it ends
  std::thread drain_;
};

TEST(TerminalHostOnATerminal, AFrameThatMovesALetterIsOneWrite) {
  ChildOnTerminal child([](TerminalHost& host, const Channel&) {
    ScreenModel screen;
    screen.locate(20, 29);
    screen.print("======   ======");
    screen.locate(1, 32);
    screen.print("XXXXXXXXX");
    host.present(screen);  // the first frame paints the whole screen
    const long before = write_calls();
    for (int row = 2; row <= 19; ++row) {
      screen.poke(row - 1, 36, ' ');
      screen.poke(row, 36, 'X');
      screen.locate(5, 60);
      screen.print(" 29 seconds remain. ");
      host.present(screen);
    }
    return "writes=" + std::to_string(write_calls() - before);
  });
  ASSERT_TRUE(child.started());
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  if (report["writes"] == "-1") GTEST_SKIP() << "no count of write calls on this system";
  // Curses left to itself writes each cursor movement out on its own: three or four writes a
  // frame, each a wake-up for the terminal.
  EXPECT_EQ(report["writes"], "18");
}

// Splits the terminal's output at the markers the child writes between its steps.
std::vector<std::string> split_at_markers(const std::string& output) {
  const std::string marker = "\x1B_step\x1B\\";
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = output.find(marker); at != std::string::npos;
       at = output.find(marker, from)) {
    parts.push_back(output.substr(from, at - from));
    from = at + marker.size();
  }
  parts.push_back(output.substr(from));
  return parts;
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1B' ? std::string("\\E") : std::string(1, c);
  return out;
}

struct CursorCase {
  const char* term;
  std::string thin, block, hidden, restore;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << c.term;
}

class CursorOnEachTerminal : public ::testing::TestWithParam<CursorCase> {};

// Each state of the PC cursor, as the bytes the terminal receives: the cursor is made
// visible before its shape is set, and the terminal gets its own cursor back at the end.
TEST_P(CursorOnEachTerminal, SendsTheShapesAndGivesTheCursorBack) {
  const CursorCase c = GetParam();
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        const auto step = [&host](const ScreenModel& screen) {
          host.present(screen);
          const std::string marker = "\x1B_step\x1B\\";
          if (write(STDOUT_FILENO, marker.data(), marker.size()) < 0) std::perror("marker");
        };
        ScreenModel screen;
        screen.locate(3, 1);
        screen.print("LEVEL 1");
        step(screen);  // the first frame, cursor hidden
        screen.locate(5, 10);
        screen.set_cursor_visible(true);
        screen.set_cursor_shape(7, 7);
        step(screen);  // thin
        screen.set_cursor_shape(0, 7);
        step(screen);  // block
        screen.set_cursor_visible(false);
        step(screen);  // hidden
        screen.set_cursor_shape(7, 7);
        screen.set_cursor_visible(true);
        step(screen);  // thin again, from hidden
        return std::string("done=1");
      },
      c.term);
  ASSERT_TRUE(child.started());
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 6u) << printable(child.output());
  // The terminal is 30 x 100, so row 5, column 10 of the screen is its row 7, column 20.
  const std::string move = "\x1B[7;20H";
  EXPECT_EQ(printable(steps[1]), printable(move + c.thin)) << "visible thin";
  EXPECT_EQ(printable(steps[2]), printable(c.block)) << "visible block";
  EXPECT_EQ(printable(steps[3]), printable(c.hidden)) << "hidden";
  EXPECT_EQ(printable(steps[4]), printable(c.thin)) << "thin, shown again";
  EXPECT_EQ(printable(steps[5].substr(0, c.restore.size())), printable(c.restore))
      << "restored at the end: " << printable(steps[5]);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CursorOnEachTerminal,
    ::testing::Values(
        // The style template (DECSCUSR): blinking underline 3, blinking block 1, and 0, the
        // shape the user chose, at the end.
        CursorCase{"xterm-256color", "\x1B[?12l\x1B[?25h\x1B[3 q", "\x1B[?12l\x1B[?25h\x1B[1 q",
                   "\x1B[?25l", "\x1B[0 q\x1B[?12l\x1B[?25h"},
        // tmux and screen understand DECSCUSR whether their descriptions say so or not.
        CursorCase{"tmux-256color", "\x1B[34h\x1B[?25h\x1B[3 q", "\x1B[34h\x1B[?25h\x1B[1 q",
                   "\x1B[?25l", "\x1B[0 q\x1B[34h\x1B[?25h"},
        CursorCase{"screen", "\x1B[34h\x1B[?25h\x1B[3 q", "\x1B[34h\x1B[?25h\x1B[1 q", "\x1B[?25l",
                   "\x1B[0 q\x1B[34h\x1B[?25h"},
        // The Linux console's normal cursor is its underline, the very visible one its block.
        CursorCase{"linux", "\x1B[?25h\x1B[?0c", "\x1B[?25h\x1B[?8c", "\x1B[?25l\x1B[?1c",
                   "\x1B[?25h\x1B[?0c"}),
    [](const ::testing::TestParamInfo<CursorCase>& param_info) {
      std::string name = param_info.param.term;
      std::erase(name, '-');
      return name;
    });

// Back from a suspension (Ctrl+Z, then fg) the terminal shows whatever the shell left there:
// the whole screen is drawn again, cursor included.
TEST(TerminalHostOnATerminal, DrawsEverythingAgainWhenTheProgramGoesOn) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen;
        screen.locate(3, 1);
        screen.print("LEVEL 1");
        screen.locate(5, 10);
        screen.set_cursor_visible(true);
        host.present(screen);
        const std::string marker = "\x1B_step\x1B\\";
        if (write(STDOUT_FILENO, marker.data(), marker.size()) < 0) std::perror("marker");
        kill(getpid(), SIGCONT);
        host.sleep_until(host.now_us() + 100'000);
        host.present(screen);  // nothing changed since: nothing more is sent
        return std::string("done=1");
      },
      "xterm-256color");
  ASSERT_TRUE(child.started());
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 2u);
  const std::string& again = steps[1];
  EXPECT_NE(again.find("\x1B[H\x1B[2J"), std::string::npos) << "cleared: " << printable(again);
  EXPECT_NE(again.find("LEVEL 1"), std::string::npos) << printable(again);
  EXPECT_NE(again.find("\x1B[7;20H\x1B[?12l\x1B[?25h\x1B[3 q"), std::string::npos)
      << "the cursor in its place and shape: " << printable(again);
  EXPECT_EQ(again.find("LEVEL 1"), again.rfind("LEVEL 1")) << "drawn once";
}

// Without a sound system a beep is the terminal's bell, sent by the host's own output at once
// (no frame follows to carry it), once for each beep.
TEST(TerminalHostOnATerminal, ABeepRingsTheBellAtOnce) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen;
        screen.print("LEVEL 1");
        host.present(screen);
        const std::string marker = "\x1B_step\x1B\\";
        if (write(STDOUT_FILENO, marker.data(), marker.size()) < 0) std::perror("marker");
        host.sound(kBeepTone, host.now_us());
        if (write(STDOUT_FILENO, marker.data(), marker.size()) < 0) std::perror("marker");
        host.sound(kBeepTone, host.now_us() + 30'000);
        host.sleep_until(host.now_us() + 100'000);
        host.present(screen);
        return std::string("done=1");
      },
      "xterm-256color");
  ASSERT_TRUE(child.started());
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(std::count(steps[0].begin(), steps[0].end(), '\a'), 0) << printable(steps[0]);
  EXPECT_EQ(steps[1], "\a") << "the first beep, on its own: " << printable(steps[1]);
  EXPECT_EQ(std::count(steps[2].begin(), steps[2].end(), '\a'), 1)
      << "the second, when it falls due: " << printable(steps[2]);
}

// Home and End in the spellings of tmux, rxvt and xterm's two modes, typed on a terminal
// whose description lists only xterm's own.
TEST(TerminalHostOnATerminal, TakesHomeAndEndInEachSpelling) {
  const std::string typed = "\x1B[1~\x1B[4~\x1B[7~\x1B[8~\x1B[H\x1B[F\x1BOH\x1BOF";
  constexpr std::size_t kKeys = 8;
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel& channel) {
        host.present(ScreenModel{});
        channel.send("ready");
        std::string keys;
        std::size_t count = 0;
        const std::int64_t give_up = host.now_us() + 10'000'000;
        while (count < kKeys && host.wait_for_key(give_up)) {
          for (const PcKey& key : host.take_keys()) {
            keys += (keys.empty() ? "" : ",") + std::to_string(key.code) + ":" +
                    std::to_string(key.scan);
            ++count;
          }
        }
        return "keys=" + keys;
      },
      "xterm-256color");
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "ready");
  child.type(typed);
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  EXPECT_EQ(report["keys"], "0:71,0:79,0:71,0:79,0:71,0:79,0:71,0:79");
}

// When the key is typed, relative to the host's waits.
enum class Typed { kBeforeTheWait, kDuringASleep, kDuringTheWait, kNever };

struct KeyCase {
  const char* name;
  Typed typed;
  bool found;
  // How long the wait lasts, at least and at most; a key that is missed keeps it waiting
  // for its whole deadline of 3 s.
  long at_least_ms;
  long at_most_ms;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeysAroundWaits : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysAroundWaits, AreFoundAsSoonAsTheyArrive) {
  const KeyCase c = GetParam();
  ChildOnTerminal child([&c](TerminalHost& host, const Channel& channel) {
    host.present(ScreenModel{});
    host.take_keys();  // nothing yet: curses has been asked and had nothing
    channel.send("ready");
    if (c.typed == Typed::kDuringASleep) host.sleep_until(host.now_us() + 300'000);
    channel.receive();  // the test has typed, or will do so during the wait
    const std::int64_t start = host.now_us();
    const bool found = host.wait_for_key(start + (c.found ? 3'000'000 : 200'000));
    const long waited_ms = static_cast<long>((host.now_us() - start) / 1000);
    std::string keys;
    for (const PcKey& key : host.take_keys()) keys += key.text();
    return "found=" + std::to_string(found) + " waited_ms=" + std::to_string(waited_ms) +
           " keys=" + (keys.empty() ? "none" : keys);
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "ready");
  switch (c.typed) {
    case Typed::kBeforeTheWait:
    case Typed::kDuringASleep:
      child.type("k");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      child.channel().send("go");
      break;
    case Typed::kDuringTheWait:
      child.channel().send("go");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      child.type("k");
      break;
    case Typed::kNever:
      child.channel().send("go");
      break;
  }
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  EXPECT_EQ(report["found"], c.found ? "1" : "0");
  EXPECT_EQ(report["keys"], c.found ? "k" : "none");
  const long waited = std::stol(report["waited_ms"]);
  EXPECT_GE(waited, c.at_least_ms);
  EXPECT_LE(waited, c.at_most_ms);
}

INSTANTIATE_TEST_SUITE_P(Moments, KeysAroundWaits,
                         ::testing::Values(
                             // Typed while the game was busy after its last look at the keyboard:
                             // the wait ends at once, although curses was last found empty.
                             KeyCase{"TypedBeforeTheWait", Typed::kBeforeTheWait, true, 0, 500},
                             // Typed while the host slept without watching the keyboard.
                             KeyCase{"TypedDuringASleep", Typed::kDuringASleep, true, 0, 500},
                             KeyCase{"TypedDuringTheWait", Typed::kDuringTheWait, true, 50, 2000},
                             // No key: the wait lasts until its deadline and no longer.
                             KeyCase{"NeverTyped", Typed::kNever, false, 200, 1000}),
                         [](const ::testing::TestParamInfo<KeyCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace kc
