// How long the program takes from exec to its first frame on the terminal. Starts it again
// and again on a fresh pseudo-terminal, in a directory of its own with an empty SCORE.DTA,
// and times the first byte it writes and the first frame of the game (the first character
// outside an escape sequence: the title's blank 80 x 25 area is 2,000 of them); then ends it
// with SIGTERM, which it answers by putting the terminal back.
//
//   keycascade_first_frame [--runs=N] [--term=TYPE] [PROGRAM]
//
// PROGRAM is the game binary (the one built beside this benchmark by default). Build it with
// -DKC_WITH_SDL=OFF to see the start without SDL2; SDL_AUDIODRIVER passes through.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_child.h"
#include "support/temp_directory.h"

namespace {

std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Finds the first character shown, skipping escape sequences, across reads.
class FirstCharacter {
 public:
  bool feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const auto c = static_cast<unsigned char>(data[i]);
      switch (state_) {
        case State::kText:
          if (c == 0x1B) {
            state_ = State::kEscape;
          } else if (c >= 0x20) {
            return true;
          }
          break;
        case State::kEscape:
          state_ = c == '['                   ? State::kControl
                   : c == ']'                 ? State::kString
                   : (c >= 0x20 && c <= 0x2F) ? State::kCharset
                                              : State::kText;
          break;
        case State::kCharset:  // ESC ( B and the like: one more byte
          state_ = State::kText;
          break;
        case State::kControl:
          if (c >= 0x40 && c <= 0x7E) state_ = State::kText;
          break;
        case State::kString:
          if (c == 0x07) state_ = State::kText;
          if (c == 0x1B) state_ = State::kEscape;
          break;
      }
    }
    return false;
  }

 private:
  enum class State { kText, kEscape, kCharset, kControl, kString };
  State state_ = State::kText;
};

struct Start {
  double first_byte_ms = -1;
  double first_frame_ms = -1;
};

Start start_once(const std::string& program, const std::string& term,
                 const std::filesystem::path& dir) {
  const std::int64_t before = steady_us();
  kc::test::PtyChild child(
      [&] {
        if (chdir(dir.c_str()) != 0) return 127;
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        return 127;
      },
      kc::test::TerminalSize{30, 100}, term);
  if (!child.started()) return {};
  const int master = child.master();
  Start start;
  FirstCharacter first;
  char buffer[8192];
  std::int64_t frame_seen = -1;
  bool terminated = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 5'000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    const std::int64_t now = steady_us();
    if (n <= 0) break;  // the program has ended and closed its side
    if (start.first_byte_ms < 0) start.first_byte_ms = static_cast<double>(now - before) / 1000.0;
    if (frame_seen < 0 && first.feed(buffer, static_cast<std::size_t>(n))) {
      frame_seen = now;
      start.first_frame_ms = static_cast<double>(now - before) / 1000.0;
    }
    // The program keeps reading and playing; it is ended once its first frame is out.
    if (frame_seen >= 0 && !terminated) {
      child.signal(SIGTERM);
      terminated = true;
    }
  }
  if (!terminated) child.signal(SIGKILL);
  child.wait();
  return start;
}

void report(const char* what, std::vector<double> ms) {
  std::erase_if(ms, [](double v) { return v < 0; });
  if (ms.empty()) {
    std::printf("  %-12s none\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  %-12s median %7.2f ms   best %7.2f ms   worst %7.2f ms   (%zu starts)\n", what,
              ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::string term = "xterm-256color";
  std::string program = KC_BINARY;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else if (arg.rfind("--term=", 0) == 0) {
      term = arg.substr(7);
    } else if (!arg.empty() && arg[0] != '-') {
      program = std::filesystem::absolute(arg).string();
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N] [--term=TYPE] [PROGRAM]\n", argv[0]);
      return 2;
    }
  }
  const kc::test::TempDirectory folder("kc-first-frame");
  const std::filesystem::path& dir = folder.path();
  {
    std::ofstream score(dir / "SCORE.DTA", std::ios::binary);
    for (int i = 0; i < 10; ++i) score << "\"\",0,0,0\r\n";
    score << '\x1a';
  }
  std::vector<double> first_bytes;
  std::vector<double> first_frames;
  for (int i = 0; i < runs; ++i) {
    const Start s = start_once(program, term, dir);
    first_bytes.push_back(s.first_byte_ms);
    first_frames.push_back(s.first_frame_ms);
  }
  std::printf("%s, TERM=%s, %ld cores\n", program.c_str(), term.c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  report("first byte", first_bytes);
  report("first frame", first_frames);
  return 0;
}
