// The terminal host on a real pseudo-terminal: what a frame costs the terminal, and keys that
// arrive around the host's waits. Each case runs the host in a child process whose standard
// input and output are the pseudo-terminal; the test plays the terminal and the typist.
#include "terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/bell_sink.h"
#include "console/tone.h"
#include "support/process_io.h"
#include "support/pty_child.h"
#include "support/terminal_picture.h"

namespace kc {
namespace {

using test::read_calls;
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

// How the child is started.
struct ChildOptions {
  std::string term;  // TERM for the child; empty keeps the test's own (xterm-256color without one)
  int rows = 30;
  int columns = 100;
  // Further environment of the child; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment{};
  // The child runs as a job of a small shell, in a process group of its own in the
  // terminal's foreground, so that a stop signal really stops it (the group of a session's
  // leader has no one to continue it, and the kernel ignores its stops). The shell writes
  // kStoppedMarker to the terminal whenever the job stops, then continues it, as fg would.
  bool as_a_job = false;
  // What the terminal answers, at once, as a real terminal does, to each request it is sent:
  // the request and its answer. A request not listed is never answered.
  std::vector<std::pair<std::string, std::string>> answers{};
};

const std::string kStoppedMarker = "\x1B_stopped\x1B\\";
// What the child writes to the terminal between its steps, for the test to split the output at.
const std::string kStepMarker = "\x1B_step\x1B\\";

void mark_step() {
  if (write(STDOUT_FILENO, kStepMarker.data(), kStepMarker.size()) < 0) std::perror("marker");
}

// A screen with LEVEL 1 at the start of `row`: the plain frame most cases draw.
ScreenModel level_one_on_row(int row) {
  ScreenModel screen;
  screen.locate(row, 1);
  screen.print("LEVEL 1");
  return screen;
}

// Runs `job` in a process group of its own in the terminal's foreground, and plays the shell
// that continues it after each stop; ends the process with the job.
[[noreturn]] void run_as_a_job(const std::function<void()>& job) {
  int go[2];
  if (pipe(go) != 0) _exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that fails leaves no job behind
    setpgid(0, 0);
    char c = 0;
    if (read(go[0], &c, 1) != 1) _exit(1);  // in the foreground now
    close(go[0]);
    job();
    _exit(0);
  }
  close(go[0]);
  setpgid(pid, pid);
  std::signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground from the background
  tcsetpgrp(STDIN_FILENO, pid);
  if (write(go[1], "x", 1) != 1) _exit(1);
  close(go[1]);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) < 0) _exit(1);
    if (!WIFSTOPPED(status)) _exit(0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    if (write(STDOUT_FILENO, kStoppedMarker.data(), kStoppedMarker.size()) < 0) _exit(1);
    tcsetpgrp(STDIN_FILENO, pid);
    kill(pid, SIGCONT);
  }
}

// The terminal host in a child process on a fresh pseudo-terminal, 30 x 100 unless told
// otherwise. `body` runs there with a channel to the test and returns its findings as
// "name=value" lines; the test reads the terminal's output all along, as a terminal would, so
// the child never blocks on it.
class ChildOnTerminal {
 public:
  using Body = std::function<std::string(TerminalHost&, const Channel&)>;
  explicit ChildOnTerminal(const Body& body, const std::string& term = "")
      : ChildOnTerminal(body, ChildOptions{.term = term}) {}

  ChildOnTerminal(const Body& body, const ChildOptions& options) {
    int to_child[2];
    int to_test[2];
    if (pipe(to_child) != 0 || pipe(to_test) != 0) return;
    const auto in_child = [&] {
      close(to_child[1]);
      close(to_test[0]);
      const Channel channel(to_child[0], to_test[1]);
      // What the test's own terminal set says nothing of the child's.
      unsetenv("VTE_VERSION");
      unsetenv("COLORTERM");
      for (const auto& [name, value] : options.environment) {
        if (value.empty()) {
          unsetenv(name.c_str());
        } else {
          setenv(name.c_str(), value.c_str(), 1);
        }
      }
      const auto run = [&body, &channel] {
        std::string report;
        try {
          TerminalHost host([](std::function<void()> ring_bell) {
            return std::make_unique<BellSink>(std::move(ring_bell));
          });
          report = body(host, channel);
          host.restore();
        } catch (const TerminalUnavailable& error) {
          report = std::string("unavailable=") + error.what();
        } catch (const QuitRequested& quit) {
          report = "quit=" + std::to_string(quit.signal_number);
        } catch (const std::runtime_error& error) {
          report = std::string("error=") + error.what();
        }
        channel.send(report);
        channel.send("end");
      };
      if (options.as_a_job) run_as_a_job(run);
      run();
      return 0;
    };
    terminal_ = std::make_unique<test::PtyChild>(
        in_child, test::TerminalSize{options.rows, options.columns}, options.term);
    close(to_child[0]);
    close(to_test[1]);
    channel_ = std::make_unique<Channel>(to_test[0], to_child[1]);
    fds_[0] = to_test[0];
    fds_[1] = to_child[1];
    const int master = terminal_->master();
    drain_ = std::thread([this, master, answers = options.answers] {
      char buffer[4096];
      // For each request, the offset before which every one has had its answer.
      std::vector<std::size_t> answered(answers.size(), 0);
      for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
          const std::lock_guard<std::mutex> lock(mutex_);
          output_.append(buffer, static_cast<std::size_t>(n));
          for (std::size_t i = 0; i < answers.size(); ++i) {
            const auto& [request, answer] = answers[i];
            for (std::size_t at = output_.find(request, answered[i]); at != std::string::npos;
                 at = output_.find(request, answered[i])) {
              answered[i] = at + 1;
              if (write(master, answer.data(), answer.size()) < 0) std::perror("answering");
            }
          }
          arrived_.notify_all();
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO once the child has closed its side
      }
    });
  }

  ~ChildOnTerminal() {
    if (terminal_) {
      terminal_->signal(SIGKILL);
      terminal_->wait();
    }
    if (drain_.joinable()) drain_.join();
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  bool started() const { return terminal_ && terminal_->started() && channel_ != nullptr; }
  const Channel& channel() const { return *channel_; }
  void type(const std::string& keys) const { terminal_->type(keys); }
  // The terminal window changes size; the child learns of it as from a real one.
  void resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(terminal_->master(), TIOCSWINSZ, &size);
  }
  // Waits until the terminal has received `text` (at most 10 s); false if it never did.
  bool wait_for_output(const std::string& text) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return output_.find(text) != std::string::npos; });
  }

  // What the child has written to the terminal so far.
  std::string output_so_far() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return output_;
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
    terminal_->wait();
    return values;
  }

 private:
  std::unique_ptr<test::PtyChild> terminal_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<Channel> channel_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string output_;  // written by the drain thread until it ends
  std::thread drain_;
};

// The child's findings, once it has finished, as `report`; the test is skipped where the host
// cannot start on this machine (no description of the terminal type, say). A macro, as only
// the test's own body can end it with a skip.
#define KC_REPORT_OR_SKIP(report, child) \
  ASSERT_TRUE((child).started());        \
  auto report = (child).report();        \
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"]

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
  KC_REPORT_OR_SKIP(report, child);
  if (report["writes"] == "-1") GTEST_SKIP() << "no count of write calls on this system";
  // Curses left to itself writes each cursor movement out on its own: three or four writes a
  // frame, each a wake-up for the terminal.
  EXPECT_EQ(report["writes"], "18");
}

// Splits the terminal's output at the markers the child writes between its steps.
std::vector<std::string> split_at_markers(const std::string& output) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = output.find(kStepMarker); at != std::string::npos;
       at = output.find(kStepMarker, from)) {
    parts.push_back(output.substr(from, at - from));
    from = at + kStepMarker.size();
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
          mark_step();
        };
        ScreenModel screen = level_one_on_row(3);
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
  KC_REPORT_OR_SKIP(report, child);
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
        // The style template (DECSCUSR): blinking underline 3, blinking block 1, and the
        // description's reset (Se) at the end.
        CursorCase{"xterm-256color", "\x1B[?12l\x1B[?25h\x1B[3 q", "\x1B[?12l\x1B[?25h\x1B[1 q",
                   "\x1B[?25l", "\x1B[2 q\x1B[?12l\x1B[?25h"},
        // tmux and screen understand DECSCUSR whether their descriptions say so or not.
        CursorCase{"tmux-256color", "\x1B[34h\x1B[?25h\x1B[3 q", "\x1B[34h\x1B[?25h\x1B[1 q",
                   "\x1B[?25l", "\x1B[0 q\x1B[34h\x1B[?25h"},
        CursorCase{"screen", "\x1B[34h\x1B[?25h\x1B[3 q", "\x1B[34h\x1B[?25h\x1B[1 q", "\x1B[?25l",
                   "\x1B[0 q\x1B[34h\x1B[?25h"},
        // So do mlterm and kitty, whose descriptions lack the template; mlterm reads 0 as a
        // blinking block, and gets its own steady one back.
        CursorCase{"mlterm", "\x1B[?25h\x1B[3 q", "\x1B[?25h\x1B[1 q", "\x1B[?25l",
                   "\x1B[2 q\x1B[?25h"},
        CursorCase{"xterm-kitty", "\x1B[?12h\x1B[?25h\x1B[3 q", "\x1B[?12h\x1B[?25h\x1B[1 q",
                   "\x1B[?25l", "\x1B[0 q\x1B[?12h\x1B[?25h"},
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
        ScreenModel screen = level_one_on_row(3);
        screen.locate(5, 10);
        screen.set_cursor_visible(true);
        host.present(screen);
        mark_step();
        kill(getpid(), SIGCONT);
        host.sleep_until(host.now_us() + 100'000);
        host.present(screen);  // nothing changed since: nothing more is sent
        return std::string("done=1");
      },
      "xterm-256color");
  KC_REPORT_OR_SKIP(report, child);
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
        ScreenModel screen = level_one_on_row(1);
        host.present(screen);
        mark_step();
        host.sound(kBeepTone, host.now_us());
        mark_step();
        host.sound(kBeepTone, host.now_us() + 30'000);
        host.sleep_until(host.now_us() + 100'000);
        host.present(screen);
        return std::string("done=1");
      },
      "xterm-256color");
  KC_REPORT_OR_SKIP(report, child);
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
  KC_REPORT_OR_SKIP(report, child);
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
    host.take_keys();  // nothing yet: the terminal has been read and had nothing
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
  KC_REPORT_OR_SKIP(report, child);
  EXPECT_EQ(report["found"], c.found ? "1" : "0");
  EXPECT_EQ(report["keys"], c.found ? "k" : "none");
  const long waited = std::stol(report["waited_ms"]);
  EXPECT_GE(waited, c.at_least_ms);
  EXPECT_LE(waited, c.at_most_ms);
}

INSTANTIATE_TEST_SUITE_P(Moments, KeysAroundWaits,
                         ::testing::Values(
                             // Typed while the game was busy after its last look at the keyboard:
                             // the wait ends at once, although the terminal was last found empty.
                             KeyCase{"TypedBeforeTheWait", Typed::kBeforeTheWait, true, 0, 500},
                             // Typed while the host slept without watching the keyboard.
                             KeyCase{"TypedDuringASleep", Typed::kDuringASleep, true, 0, 500},
                             KeyCase{"TypedDuringTheWait", Typed::kDuringTheWait, true, 50, 2000},
                             // No key: the wait lasts until its deadline and no longer.
                             KeyCase{"NeverTyped", Typed::kNever, false, 200, 1000}),
                         [](const ::testing::TestParamInfo<KeyCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The read system calls `body` makes, those of reading the count itself left out; -1 where
// the system does not count them.
long reads_during(const std::function<void()>& body) {
  const long first = read_calls();
  const long second = read_calls();
  body();
  const long third = read_calls();
  if (first < 0) return -1;
  return (third - second) - (second - first);
}

// Waits (at most 10 s) until the terminal holds `count` bytes for the child to read.
bool wait_for_bytes_pending(int count) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    int pending = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending >= count) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    poll(nullptr, 0, 1);  // a millisecond for the rest to arrive
  }
}

// A row of a round is a wait and a frame: a wait that the terminal sends nothing during reads
// nothing, and what it sends is read in one go, however many keys it holds, a whole sequence
// among them.
TEST(TerminalHostOnATerminal, ReadsTheTerminalOnlyWhenItHasSentSomething) {
  constexpr int kRows = 40;
  const std::string typed = "\x1BOPab";  // F1, a, b
  ChildOnTerminal child(
      [&typed](TerminalHost& host, const Channel& channel) {
        ScreenModel screen;
        host.present(screen);
        host.take_keys();
        long writes = write_calls();
        const long quiet_reads = reads_during([&] {
          for (int row = 1; row <= kRows; ++row) {
            host.wait_for_key(host.now_us() + 1'000);
            screen.poke(1, 10, static_cast<char>('A' + row % 26));  // a frame each row
            host.present(screen);
          }
        });
        if (writes >= 0) writes = write_calls() - writes;
        channel.send("quiet");
        channel.receive();  // typed
        const bool all_there = wait_for_bytes_pending(static_cast<int>(typed.size()));
        bool found = false;
        const long typed_reads =
            reads_during([&] { found = host.wait_for_key(host.now_us() + 5'000'000); });
        std::string keys;
        for (const PcKey& key : host.take_keys())
          keys += std::to_string(key.code) + ":" + std::to_string(key.scan) + ",";
        return "quiet_reads=" + std::to_string(quiet_reads) + " writes=" + std::to_string(writes) +
               " all_there=" + std::to_string(all_there) + " found=" + std::to_string(found) +
               " typed_reads=" + std::to_string(typed_reads) + " keys=" + keys;
      },
      "xterm-256color");
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "quiet");
  child.type(typed);
  child.channel().send("typed");
  KC_REPORT_OR_SKIP(report, child);
  if (report["quiet_reads"] == "-1") GTEST_SKIP() << "no count of read calls on this system";
  EXPECT_EQ(report["quiet_reads"], "0");
  EXPECT_EQ(report["writes"], std::to_string(kRows)) << "one write a frame, and no more";
  ASSERT_EQ(report["all_there"], "1");
  EXPECT_EQ(report["found"], "1");
  EXPECT_EQ(report["typed_reads"], "1");
  EXPECT_EQ(report["keys"], "0:59,97:0,98:0,");
}

// A lone ESC, or one with a letter after it, is taken as typed once nothing more has come for
// a moment: the wait wakes for that moment, long before its own deadline.
TEST(TerminalHostOnATerminal, TakesALoneEscapeOnceItsMomentHasPassed) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel& channel) {
        host.present(ScreenModel{});
        std::string report;
        for (const std::string step : {"lone", "letter"}) {
          channel.send(step);
          const std::int64_t give_up = host.now_us() + 10'000'000;
          std::string keys;
          while (keys.size() < (step == "lone" ? 3u : 7u) && host.wait_for_key(give_up)) {
            for (const PcKey& key : host.take_keys()) keys += std::to_string(key.code) + ",";
          }
          const bool early = host.now_us() < give_up;
          report += step + "=" + keys + " " + step + "_early=" + std::to_string(early) + " ";
        }
        return report;
      },
      "xterm-256color");
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "lone");
  child.type("\x1B");
  ASSERT_EQ(child.channel().receive(), "letter");
  child.type("\x1Bx");
  KC_REPORT_OR_SKIP(report, child);
  EXPECT_EQ(report["lone"], "27,");
  EXPECT_EQ(report["lone_early"], "1") << "the wait ran to its deadline";
  EXPECT_EQ(report["letter"], "27,120,");
  EXPECT_EQ(report["letter_early"], "1");
}

// A terminal that hangs up ends the game as its hang-up signal would, even where that signal
// never arrives (blocked here, as a launcher may leave it): the wait sees the terminal gone.
// The hang-up's SIGCONT is held back too, since the redraw it brings would find the terminal
// gone on its own.
TEST(TerminalHostOnATerminal, EndsWhenTheTerminalHangsUp) {
  ChildOnTerminal child([](TerminalHost& host, const Channel&) {
    host.present(ScreenModel{});
    sigset_t held{};
    sigemptyset(&held);
    sigaddset(&held, SIGHUP);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    // Hanging up one's own terminal takes the right to configure terminals (root has it).
    if (vhangup() != 0) return std::string("unavailable=no right to hang up the terminal");
    const bool found = host.wait_for_key(host.now_us() + 10'000'000);
    return "returned=" + std::to_string(found);
  });
  KC_REPORT_OR_SKIP(report, child);
  EXPECT_EQ(report["quit"], std::to_string(SIGHUP)) << "returned=" << report["returned"];
}

// A key typed while the game was busy, with no wait between its looks at the keyboard, is
// handed over at the next look: the keyboard's rules for keys that wait behind a busy moment
// see it there.
TEST(TerminalHostOnATerminal, HandsOverAKeyTypedWhileTheGameWasBusy) {
  ChildOnTerminal child([](TerminalHost& host, const Channel& channel) {
    host.present(ScreenModel{});
    const std::vector<PcKey> before = host.take_keys();
    channel.send("ready");
    // The game's busy stretch: it goes on until the key has reached the terminal, and some
    // milliseconds beyond, as a long frame would.
    pollfd typed{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&typed, 1, 3'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string keys;
    for (const PcKey& key : host.take_keys()) keys += key.text();
    return "before=" + std::to_string(before.size()) + " ready=" + std::to_string(ready) +
           " keys=" + (keys.empty() ? "none" : keys);
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "ready");
  child.type("k");
  KC_REPORT_OR_SKIP(report, child);
  EXPECT_EQ(report["before"], "0");
  EXPECT_EQ(report["ready"], "1");
  EXPECT_EQ(report["keys"], "k");
}

// The title's 40 columns fill the 80 of the area as letters with a blank after each: the
// full-width forms would be boxes in every font without East Asian letters.
TEST(TerminalHostOnATerminal, DrawsFortyColumnsAsNarrowLettersAndBlanks) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen;
        screen.set_width(40);
        screen.locate(12, 16);
        screen.print("KEYCASCADE");
        host.present(screen);
        return std::string("done=1");
      },
      "xterm-256color");
  KC_REPORT_OR_SKIP(report, child);
  const std::string& output = child.output();
  // U+FF00 to U+FF7F, the full-width letters among them, all start so in UTF-8.
  EXPECT_EQ(output.find("\xEF\xBC"), std::string::npos) << printable(output);
  EXPECT_EQ(output.find("\xEF\xBD"), std::string::npos) << printable(output);
  test::TerminalPicture terminal(30, 100, {.strict = false});
  terminal.apply(output);
  // Screen row 12 is terminal row 13, from 0; column 16 of 40 is terminal column 10 + 30.
  EXPECT_EQ(terminal.row_text(13).substr(40, 20), "K E Y C A S C A D E ");
  EXPECT_EQ(terminal.row_text(13).substr(0, 40), std::string(40, ' '));
}

// A whole-screen clear clears the terminal for real, even where no cell has changed: a
// terminal that something else wrote on is put right by the next screen.
TEST(TerminalHostOnATerminal, AClearOfTheScreenClearsTheTerminal) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen = level_one_on_row(3);
        host.present(screen);
        mark_step();
        screen.locate(3, 1);
        screen.print("LEVEL 2");
        host.present(screen);  // an ordinary change: the cell that differs, no clear
        mark_step();
        screen.clear();
        screen.locate(3, 1);
        screen.print("LEVEL 2");  // the same cells as before the clear
        host.present(screen);
        return std::string("done=1");
      },
      "xterm-256color");
  KC_REPORT_OR_SKIP(report, child);
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 3u) << printable(child.output());
  EXPECT_EQ(steps[1].find("\x1B[2J"), std::string::npos) << printable(steps[1]);
  EXPECT_NE(steps[2].find("\x1B[H\x1B[2J"), std::string::npos) << printable(steps[2]);
  EXPECT_NE(steps[2].find("LEVEL 2"), std::string::npos) << "drawn again: " << printable(steps[2]);
}

// rxvt-unicode draws its cursor in the user's text colour, black on the game's black in its
// default theme, and reports no colours that could be changed and given back: its cursor
// stays hidden, and the cell under the PC's cursor is drawn underlined for the thin cursor and
// in reverse for the block, the character in it kept; a cell the cursor leaves is drawn plain
// again. The user's own cursor comes back at the end, a steady block.
TEST(TerminalHostOnATerminal, MarksTheCursorsCellWhereTheTerminalsCursorCannotBeSeen) {
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen;
        screen.locate(3, 1);
        screen.print("LEVEL 1");
        host.present(screen);  // the cursor hidden
        mark_step();
        screen.locate(3, 2);
        screen.set_cursor_visible(true);
        screen.set_cursor_shape(7, 7);
        host.present(screen);  // thin, over the E
        mark_step();
        screen.set_cursor_shape(0, 7);
        host.present(screen);  // block
        mark_step();
        screen.locate(5, 10);
        host.present(screen);  // moved on
        mark_step();
        screen.set_cursor_visible(false);
        host.present(screen);  // hidden
        mark_step();
        return std::string("done=1");
      },
      "rxvt-unicode-256color");
  ASSERT_TRUE(child.started());
  auto report = child.report();
  if (report.count("unavailable")) GTEST_SKIP() << report["unavailable"];
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 6u) << printable(child.output());
  const std::string grey = "\x1B[38;5;248m\x1B[48;5;16m";
  const std::string off = "\x1B[m\x1B(B";
  // The terminal is 30 x 100: row 3, column 2 of the screen is its row 5, column 12.
  EXPECT_EQ(printable(steps[1]), printable("\x1B[5;12H\x1B[4mE" + off)) << "thin";
  EXPECT_EQ(printable(steps[2]), printable("\x1B[5;12H" + grey + "\x1B[7mE" + off)) << "block";
  EXPECT_EQ(printable(steps[3]), printable("\x1B[5;12H" + grey + "E\x1B[7;20H\x1B[7m " + off))
      << "moved: the E plain again";
  EXPECT_EQ(printable(steps[4]), printable("\x1B[7;20H" + grey + " ")) << "hidden";
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(steps[i].find("\x1B[?25h"), std::string::npos) << "the terminal's cursor shown";
  }
  const std::string users_cursor = "\x1B[2 q\x1B[?12l\x1B[?25h";
  EXPECT_EQ(printable(steps[5].substr(0, users_cursor.size())), printable(users_cursor))
      << "the user's own cursor at the end: " << printable(steps[5]);
}

struct MarginCase {
  const char* name;
  const char* term;
  const char* colorterm;  // COLORTERM, empty for none
  bool erases_in_colour;  // as the terminal's description says (bce)
  int rows, columns;
  bool fits;
  int black, grey;  // the PC's colours as this terminal draws them
};
void PrintTo(const MarginCase& c, std::ostream* os) {
  *os << c.name;
}

class BlackToTheEdges : public ::testing::TestWithParam<MarginCase> {};

// The whole terminal is the PC's black, around the centred screen too, and around the notice
// of a terminal too small for it; the notice reads in the PC's grey on that black: the colours
// themselves in direct colour, the nearest of the 256 (16 and 248), else black and white of
// the eight. A terminal whose clear keeps its own background gets the margin painted with
// blanks.
TEST_P(BlackToTheEdges, PaintsEveryCellOfTheTerminal) {
  const MarginCase c = GetParam();
  const ChildOptions options{.term = c.term,
                             .rows = c.rows,
                             .columns = c.columns,
                             .environment = {{"COLORTERM", c.colorterm}}};
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen = level_one_on_row(1);
        host.present(screen);
        mark_step();
        return std::string("done=1");
      },
      options);
  KC_REPORT_OR_SKIP(report, child);
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 2u);
  test::TerminalPicture terminal(c.rows, c.columns,
                                 {.strict = false, .erases_in_colour = c.erases_in_colour});
  terminal.apply(steps[0]);
  int not_black = 0;
  for (int y = 0; y < c.rows; ++y) {
    for (int x = 0; x < c.columns; ++x) {
      if (terminal.background(y, x) != c.black) ++not_black;
    }
  }
  EXPECT_EQ(not_black, 0) << printable(steps[0]);
  std::string shown;
  for (int y = 0; y < c.rows; ++y) shown += terminal.row_text(y) + "\n";
  const std::string text = c.fits ? "LEVEL 1" : "needs a terminal";
  const std::size_t at = shown.find(text);
  ASSERT_NE(at, std::string::npos) << shown;
  EXPECT_EQ(terminal.foreground(static_cast<int>(at) / (c.columns + 1),
                                static_cast<int>(at) % (c.columns + 1)),
            c.grey)
      << "light grey";
  // The end gives the terminal its own colours back.
  terminal.apply(steps[1]);
  terminal.apply("\x1B[Hx");
  EXPECT_EQ(terminal.background(0, 0), test::TerminalPicture::kDefaultColour);
  EXPECT_EQ(terminal.foreground(0, 0), test::TerminalPicture::kDefaultColour);
}

constexpr int kDirectBlack = test::TerminalPicture::rgb(0, 0, 0);
constexpr int kDirectGrey = test::TerminalPicture::rgb(0xAA, 0xAA, 0xAA);

INSTANTIATE_TEST_SUITE_P(
    Terminals, BlackToTheEdges,
    ::testing::Values(
        MarginCase{"XtermFits", "xterm-256color", "", true, 30, 100, true, 16, 248},
        MarginCase{"XtermTooSmall", "xterm-256color", "", true, 20, 60, false, 16, 248},
        MarginCase{"TruecolorFits", "xterm-256color", "truecolor", true, 30, 100, true,
                   kDirectBlack, kDirectGrey},
        MarginCase{"TwentyFourBitTooSmall", "xterm-256color", "24bit", true, 20, 60, false,
                   kDirectBlack, kDirectGrey},
        MarginCase{"XtermDirectFits", "xterm-direct", "", true, 30, 100, true, kDirectBlack,
                   kDirectGrey},
        MarginCase{"KittyFits", "xterm-kitty", "", false, 30, 100, true, kDirectBlack, kDirectGrey},
        MarginCase{"KittyTooSmall", "xterm-kitty", "", false, 20, 60, false, kDirectBlack,
                   kDirectGrey},
        MarginCase{"TmuxFits", "tmux-256color", "", false, 27, 90, true, 16, 248},
        MarginCase{"EightColoursFits", "xterm", "", true, 30, 100, true, 0, 7},
        MarginCase{"LinuxFits", "linux", "", true, 30, 100, true, 0, 7}),
    [](const ::testing::TestParamInfo<MarginCase>& param_info) {
      return std::string(param_info.param.name);
    });

// While the notice of a too small terminal stands the player sees nothing of the game, so
// what is typed then is dropped; once the terminal is big enough, keys count again.
TEST(TerminalHostOnATerminal, DropsKeysTypedBehindTheTooSmallNotice) {
  const ChildOptions options{.term = "xterm-256color", .rows = 20, .columns = 60};
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel& channel) {
        ScreenModel screen = level_one_on_row(1);
        host.present(screen);  // hidden behind the notice
        channel.send("small");
        channel.receive();  // typed
        const bool while_small = host.wait_for_key(host.now_us() + 300'000);
        std::string keys;
        for (const PcKey& key : host.take_keys()) keys += key.text();
        channel.send("resize");
        // The wait sees the new size, draws the screen, and then takes the key.
        const std::int64_t give_up = host.now_us() + 5'000'000;
        while (host.wait_for_key(give_up)) {
          const std::vector<PcKey> later = host.take_keys();
          for (const PcKey& key : later) keys += key.text();
          if (!later.empty()) break;
        }
        return "while_small=" + std::to_string(while_small) +
               " keys=" + (keys.empty() ? "none" : keys);
      },
      options);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "small");
  ASSERT_TRUE(child.wait_for_output("enlarge it"));
  child.type("ab");
  child.channel().send("typed");
  ASSERT_EQ(child.channel().receive(), "resize");
  child.resize(30, 100);
  ASSERT_TRUE(child.wait_for_output("LEVEL 1"));
  child.type("k");
  KC_REPORT_OR_SKIP(report, child);
  EXPECT_EQ(report["while_small"], "0");
  EXPECT_EQ(report["keys"], "k") << printable(child.output());
}

// Ctrl+Z gives the shell the terminal's own cursor and colours back before the program stops,
// as the end does; once it goes on, the thin cursor is set again.
TEST(TerminalHostOnATerminal, GivesTheCursorBackBeforeStopping) {
  const ChildOptions options{.term = "xterm-256color", .as_a_job = true};
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel&) {
        ScreenModel screen;
        screen.locate(5, 10);
        screen.set_cursor_visible(true);
        screen.set_cursor_shape(7, 7);
        host.present(screen);
        mark_step();
        kill(getpid(), SIGTSTP);  // stopped here until the shell continues us
        host.sleep_until(host.now_us() + 100'000);
        host.present(screen);
        return std::string("done=1");
      },
      options);
  KC_REPORT_OR_SKIP(report, child);
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 2u) << printable(child.output());
  const std::string& after = steps[1];
  const std::size_t stopped = after.find(kStoppedMarker);
  ASSERT_NE(stopped, std::string::npos) << "never stopped: " << printable(after);
  // xterm's restore: its Se, the normal cursor, the default colours.
  const std::size_t restored = after.find("\x1B[2 q\x1B[?12l\x1B[?25h\x1B[39;49m");
  EXPECT_LT(restored, stopped) << printable(after);
  EXPECT_NE(after.find("\x1B[3 q", stopped), std::string::npos)
      << "the thin cursor again: " << printable(after.substr(stopped));
}

struct PlainLocaleCase {
  const char* name;
  const char* answer;  // the terminal's cursor report to the question; nullptr: none
  const char* typed;   // an e with diaeresis, as that terminal sends it
  bool utf8;           // what the terminal should then be sent
};
void PrintTo(const PlainLocaleCase& c, std::ostream* os) {
  *os << c.name;
}

class PlainLocale : public ::testing::TestWithParam<PlainLocaleCase> {};

// In the plain C locale the host asks the terminal whether it decodes UTF-8, and draws and
// reads keys as the answer says: a terminal that shows each byte as a character gets
// Latin-1, its own letters as their bytes and ASCII stand-ins for the rest of the PC's glyphs
// (the full block as #, the arrow as ^), and its Latin-1 letters are read as such.
TEST_P(PlainLocale, DrawsAndReadsAsTheTerminalAnswers) {
  const PlainLocaleCase c = GetParam();
  ChildOptions options{.term = "xterm-256color",
                       .environment = {{"LC_ALL", "C"}, {"LC_CTYPE", ""}, {"LANG", ""}}};
  if (c.answer != nullptr) options.answers = {{"\x1B[6n", c.answer}};
  ChildOnTerminal child(
      [](TerminalHost& host, const Channel& channel) {
        ScreenModel screen;
        screen.locate(2, 1);
        screen.print("[\xDB\x82\x89\x18]");  // a full block, e acute, e diaeresis, arrow up
        host.present(screen);
        mark_step();
        channel.send("drawn");
        std::string keys;
        if (host.wait_for_key(host.now_us() + 5'000'000)) {
          for (const PcKey& key : host.take_keys()) keys += std::to_string(key.code) + ",";
        }
        return "keys=" + keys;
      },
      options);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.channel().receive(), "drawn");
  EXPECT_NE(child.output_so_far().find("\x1B[6n"), std::string::npos) << "asked";
  child.type(c.typed);
  KC_REPORT_OR_SKIP(report, child);
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 2u);
  // The question's own bytes come before the first frame, which starts with its clear.
  const std::string frame = steps[0].substr(steps[0].rfind("\x1B[2J"));
  EXPECT_NE(frame.find(c.utf8 ? "[\xE2\x96\x88\xC3\xA9\xC3\xAB\xE2\x86\x91]" : "[#\xE9\xEB^]"),
            std::string::npos)
      << printable(frame);
  EXPECT_EQ(report["keys"], "137,") << "the PC's e with diaeresis";
}

INSTANTIATE_TEST_SUITE_P(Answers, PlainLocale,
                         ::testing::Values(PlainLocaleCase{"MovedOne", "\x1B[1;2R", "\xC3\xAB",
                                                           true},
                                           PlainLocaleCase{"MovedTwo", "\x1B[1;3R", "\xEB", false},
                                           PlainLocaleCase{"Silent", nullptr, "\xC3\xAB", true}),
                         [](const ::testing::TestParamInfo<PlainLocaleCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A terminal of a family that reports its colours, as the test's terminal answers for it.
struct ColourFamily {
  const char* name;
  const char* term;
  bool vte;                  // VTE_VERSION set, as VTE's terminals do under any TERM
  const char* users_cursor;  // the user's cursor given back
  const char* colours_back;  // the reported colours given back
};
void PrintTo(const ColourFamily& c, std::ostream* os) {
  *os << c.name;
}

enum class Ending { kExit, kCtrlC, kCtrlZ, kError };

const std::string kPcColours =
    "\x1B]10;rgb:aa/aa/aa\x1B\\\x1B]11;rgb:00/00/00\x1B\\\x1B]12;rgb:aa/aa/aa\x1B\\";
constexpr const char* kBackWithResets =
    "\x1B]10;rgb:1111/2222/3333\x1B\\\x1B]110\x1B\\\x1B]11;rgb:ffff/ffff/ffff\x1B\\"
    "\x1B]111\x1B\\\x1B]12;rgb:0000/0000/0000\x1B\\\x1B]112\x1B\\";
constexpr const char* kBackAsReported =
    "\x1B]10;rgb:1111/2222/3333\x1B\\\x1B]11;rgb:ffff/ffff/ffff\x1B\\"
    "\x1B]12;rgb:0000/0000/0000\x1B\\";

std::string family_and_ending(
    const ::testing::TestParamInfo<std::tuple<ColourFamily, Ending>>& param_info) {
  constexpr const char* kEndings[] = {"Exit", "CtrlC", "CtrlZ", "Error"};
  return std::string(std::get<0>(param_info.param).name) +
         kEndings[static_cast<int>(std::get<1>(param_info.param))];
}

class UsersColoursOnEachEnding : public ::testing::TestWithParam<std::tuple<ColourFamily, Ending>> {
};

// A terminal that reports its colours has them made the PC's for the game's time (the cells
// then drawn in those defaults, exactly the PC's grey on black), and gets them back, with the
// user's own cursor, however the game ends: at its end, on Ctrl+C, on an error, and before
// it stops for Ctrl+Z, after which it takes them again.
TEST_P(UsersColoursOnEachEnding, TakesThePcColoursAndGivesTheUsersBack) {
  const auto& [family, ending] = GetParam();
  ChildOptions options;
  options.term = family.term;
  options.as_a_job = ending == Ending::kCtrlZ;
  if (family.vte) options.environment = {{"VTE_VERSION", "7006"}};
  options.answers = {{"\x1B]10;?", "\x1B]10;rgb:1111/2222/3333\x1B\\"},
                     {"\x1B]11;?", "\x1B]11;rgb:ffff/ffff/ffff\x07"},
                     {"\x1B]12;?", "\x1B]12;rgb:0000/0000/0000\x1B\\"},
                     {"\x1B[6n", "\x1B[1;1R"}};
  const Ending how = ending;
  ChildOnTerminal child(
      [how](TerminalHost& host, const Channel& channel) {
        ScreenModel screen = level_one_on_row(1);
        screen.set_cursor_visible(true);
        screen.set_cursor_shape(7, 7);
        host.present(screen);
        mark_step();
        switch (how) {
          case Ending::kExit:
            break;
          case Ending::kCtrlC:
            channel.send("ready");
            host.wait_for_key(host.now_us() + 10'000'000);
            break;
          case Ending::kCtrlZ:
            kill(getpid(), SIGTSTP);  // stopped here until the shell continues us
            host.sleep_until(host.now_us() + 50'000);
            host.present(screen);
            break;
          case Ending::kError:
            throw std::runtime_error("broken");
        }
        return std::string("done=1");
      },
      options);
  ASSERT_TRUE(child.started());
  if (ending == Ending::kCtrlC) {
    ASSERT_EQ(child.channel().receive(), "ready");
    child.type("\x03");
  }
  KC_REPORT_OR_SKIP(report, child);
  const std::map<Ending, std::pair<std::string, std::string>> outcomes = {
      {Ending::kExit, {"done", "1"}},
      {Ending::kCtrlC, {"quit", std::to_string(SIGINT)}},
      {Ending::kCtrlZ, {"done", "1"}},
      {Ending::kError, {"error", "broken"}}};
  EXPECT_EQ(report[outcomes.at(ending).first], outcomes.at(ending).second);
  const std::vector<std::string> steps = split_at_markers(child.output());
  ASSERT_EQ(steps.size(), 2u) << printable(child.output());
  EXPECT_NE(steps[0].find(kPcColours), std::string::npos) << printable(steps[0]);
  test::TerminalPicture terminal(30, 100, {.strict = false});
  terminal.apply(steps[0]);
  const std::string row = terminal.row_text(2);
  const std::size_t at = row.find("LEVEL 1");
  ASSERT_NE(at, std::string::npos) << row;
  EXPECT_EQ(terminal.foreground(2, static_cast<int>(at)), test::TerminalPicture::kDefaultColour);
  EXPECT_EQ(terminal.background(2, static_cast<int>(at)), test::TerminalPicture::kDefaultColour);

  const std::string given_back =
      std::string(family.users_cursor) + "\x1B[39;49m" + family.colours_back;
  const std::string& after = steps[1];
  const std::size_t last = after.rfind(given_back);
  ASSERT_NE(last, std::string::npos) << "given back at the end: " << printable(after);
  EXPECT_EQ(after.find(kPcColours, last), std::string::npos) << "and not taken again";
  if (ending == Ending::kCtrlZ) {
    const std::size_t stopped = after.find(kStoppedMarker);
    ASSERT_NE(stopped, std::string::npos) << printable(after);
    EXPECT_LT(after.find(given_back), stopped) << "before stopping: " << printable(after);
    const std::size_t again = after.find(kPcColours, stopped);
    EXPECT_NE(again, std::string::npos) << "taken again: " << printable(after);
    EXPECT_LT(again, last);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, UsersColoursOnEachEnding,
    ::testing::Combine(
        ::testing::Values(ColourFamily{"Xterm", "xterm-256color", false,
                                       "\x1B[2 q\x1B[?12l\x1B[?25h", kBackWithResets},
                          ColourFamily{"Vte", "xterm-256color", true, "\x1B[0 q\x1B[?12l\x1B[?25h",
                                       kBackWithResets},
                          ColourFamily{"Alacritty", "alacritty", false,
                                       "\x1B[0 q\x1B[?12l\x1B[?25h", kBackWithResets},
                          ColourFamily{"Kitty", "xterm-kitty", false, "\x1B[0 q\x1B[?12h\x1B[?25h",
                                       kBackWithResets},
                          ColourFamily{"Mlterm", "mlterm", false, "\x1B[2 q\x1B[?25h",
                                       kBackWithResets},
                          // rxvt-unicode would print the resets.
                          ColourFamily{"Rxvt", "rxvt-unicode-256color", false,
                                       "\x1B[2 q\x1B[?12l\x1B[?25h", kBackAsReported}),
        ::testing::Values(Ending::kExit, Ending::kCtrlC, Ending::kCtrlZ, Ending::kError)),
    family_and_ending);

}  // namespace
}  // namespace kc
