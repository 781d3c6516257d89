// What the game costs while it waits with nothing to do, counted over all of its threads, and
// how soon its sound reaches a sound server: run with a PulseAudio server of its own (a null
// sink, whose monitor this program records live) and without any.
//
//   keycascade_sound_figures [--no-server] [--window=S] [--silence=S] [--beeps=N]
//                            [--starts=N] [PROGRAM]
//
// With the server: from exec to the first title note reaching the sink (median of --starts,
// 5 by default) beside the same for pacat playing a beep; then one game played through the
// title, the menu and a drill page, each watched for --window seconds (10) once still, its
// threads' processor time and wake-ups; a beep at the menu after --silence seconds (10) of
// silence, --beeps times (5), from the key to the sink; and the peak resident memory. With
// --no-server, PULSE_SERVER names a socket where nothing listens, so every sound library
// finds no server: the same waits, without the sound's figures. PROGRAM is the game (the one
// built beside this program by default).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound_figures/live_monitor.h"
#include "sound_figures/thread_watch.h"
#include "support/private_sound_server.h"
#include "support/process_tree.h"
#include "support/program_on_terminal.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using kc::bench::LiveMonitor;
using kc::bench::ThreadFigures;

std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void sleep_s(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

struct Options {
  bool server = true;
  double window_s = 10;
  double silence_s = 10;
  int beeps = 5;
  int starts = 5;
  std::string program = KC_BINARY;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void print_latencies(const char* what, const std::vector<double>& ms, int tries) {
  if (ms.empty()) {
    std::printf("%-44s none of %d reached the sink\n", what, tries);
    return;
  }
  std::printf("%-44s median %6.1f ms, best %6.1f, worst %6.1f (%zu of %d)\n", what, median(ms),
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
              ms.size(), tries);
}

void print_still(const char* where, const ThreadFigures& f) {
  std::printf(
      "%-44s %.3f %% of a core, %.1f wake-ups a second, %.0f us a second, %d threads at most\n",
      where, f.cpu_percent(), f.wake_ups_a_second(),
      static_cast<double>(f.run_ns) / 1e3 / f.seconds, f.most_threads);
}

// From exec to the first audible sample at the sink, `tries` times.
std::vector<double> first_sound(LiveMonitor& monitor, const std::vector<std::string>& argv,
                                const fs::path& folder, const std::string& address, int tries) {
  std::vector<double> ms;
  for (int i = 0; i < tries; ++i) {
    const std::int64_t start = steady_us();
    {
      const kc::test::ProgramOnTerminal program(argv, folder, address);
      const auto onset = monitor.onset_after(start, start + 3'000'000);
      if (onset) ms.push_back(static_cast<double>(*onset - start) / 1000.0);
    }
    // What the server still holds of the last run plays out before the next starts.
    sleep_s(0.3);
  }
  return ms;
}

// A square-wave beep as the game plays it, for pacat.
fs::path write_beep(const fs::path& folder) {
  const fs::path file = folder / "beep.raw";
  std::ofstream out(file, std::ios::binary);
  const int frames = LiveMonitor::kRate / 5;
  for (int i = 0; i < frames; ++i) {
    const std::int16_t sample = (i * 800 * 2 / LiveMonitor::kRate) % 2 ? -8192 : 8192;
    out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
  }
  return file;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      const std::string prefix = std::string(name) + "=";
      return arg.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
    };
    if (arg == "--no-server") {
      options.server = false;
    } else if (const char* window = value("--window")) {
      options.window_s = std::max(1.0, std::atof(window));
    } else if (const char* silence = value("--silence")) {
      options.silence_s = std::max(0.0, std::atof(silence));
    } else if (const char* beeps = value("--beeps")) {
      options.beeps = std::max(0, std::atoi(beeps));
    } else if (const char* starts = value("--starts")) {
      options.starts = std::max(0, std::atoi(starts));
    } else if (!arg.empty() && arg[0] != '-') {
      options.program = arg;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--no-server] [--window=S] [--silence=S] [--beeps=N] "
                   "[--starts=N] [PROGRAM]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  const kc::test::TempDirectory folder("kc-sound-figures");
  fs::copy_file(fs::path(KC_SOURCE_DIR) / "packaging" / "SCORE.DTA", folder.path() / "SCORE.DTA");

  std::unique_ptr<kc::test::PrivateSoundServer> server;
  std::unique_ptr<LiveMonitor> monitor;
  std::string address = "unix:" + (folder.path() / "no-server").string();
  if (options.server) {
    if (!kc::test::PrivateSoundServer::installed()) {
      std::fprintf(stderr, "pulseaudio, pactl and parec are needed (or --no-server)\n");
      return 1;
    }
    server = std::make_unique<kc::test::PrivateSoundServer>();
    if (!server->ready()) {
      std::fprintf(stderr, "the sound server did not start\n");
      return 1;
    }
    address = server->address();
    monitor = std::make_unique<LiveMonitor>(address);
    if (!monitor->wait_until_flowing()) {
      std::fprintf(stderr, "the sink's monitor records nothing\n");
      return 1;
    }
  }
  std::printf("%s, %s\n", options.program.c_str(),
              options.server ? "a PulseAudio server with a null sink" : "no sound server");

  if (monitor && options.starts > 0) {
    const fs::path beep = write_beep(folder.path());
    const auto pacat = first_sound(*monitor,
                                   {"/usr/bin/pacat", "--raw", "--format=s16le", "--rate=48000",
                                    "--channels=1", beep.string()},
                                   folder.path(), address, options.starts);
    print_latencies("exec to pacat's beep at the sink", pacat, options.starts);
    const auto title =
        first_sound(*monitor, {options.program}, folder.path(), address, options.starts);
    print_latencies("exec to the first title note at the sink", title, options.starts);
  }

  kc::test::ProgramOnTerminal game({options.program}, folder.path(), address);
  if (!game.wait_for("PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS")) {
    std::fprintf(stderr, "the title's prompt never came\n");
    return 1;
  }
  if (monitor) {
    // Until the title's tunes have ended: a second and a half without a sound.
    const std::int64_t give_up = steady_us() + 30'000'000;
    for (;;) {
      const auto last = monitor->last_sound_us();
      if ((last && steady_us() - *last > 1'500'000) || steady_us() > give_up) break;
      sleep_s(0.1);
    }
  } else {
    sleep_s(10);  // as long as the tunes would play
  }
  print_still("at the title's prompt, the tunes over",
              kc::bench::watch_threads(game.pid(), options.window_s));

  game.type(" ");
  if (!game.wait_for("Enter the number of your choice")) return 1;
  sleep_s(1);
  print_still("at the menu", kc::bench::watch_threads(game.pid(), options.window_s));

  if (monitor && options.beeps > 0) {
    std::vector<double> ms;
    std::int64_t last_beep = steady_us() - static_cast<std::int64_t>(options.window_s * 1e6);
    for (int i = 0; i < options.beeps; ++i) {
      const std::int64_t due = last_beep + static_cast<std::int64_t>(options.silence_s * 1e6);
      if (due > steady_us()) sleep_s(static_cast<double>(due - steady_us()) / 1e6);
      const std::int64_t typed = steady_us();
      game.type("0 ");
      const auto onset = monitor->onset_after(typed, typed + 3'000'000);
      if (onset) ms.push_back(static_cast<double>(*onset - typed) / 1000.0);
      game.wait_for("YOU MUST ENTER A NUMBER FROM 1 TO 17");
      last_beep = steady_us();
    }
    char what[64];
    std::snprintf(what, sizeof what, "a beep at the menu after %.0f s of silence",
                  options.silence_s);
    print_latencies(what, ms, options.beeps);
  }

  game.type("1 ");
  if (game.wait_for("Type in your (first or last) name")) {
    game.type("x ");
    if (game.wait_for("Are you a Beginning")) game.type("B");
    if (game.wait_for("Now type the following:")) {
      sleep_s(1);
      print_still("on the first drill page",
                  kc::bench::watch_threads(game.pid(), options.window_s));
    }
  }
  // The game's process, then the sound's, which lives as long as the game where there is a
  // server and ends at once where there is none.
  const auto mib = [](long kib) { return static_cast<double>(kib) / 1024.0; };
  long proportional = 0;
  for (const pid_t process : kc::test::process_tree(game.pid())) {
    const bool game_itself = process == game.pid();
    std::printf("%-44s %.2f MiB\n",
                game_itself ? "peak resident memory" : "peak resident memory, sound process",
                mib(kc::bench::peak_rss_kib(process)));
    proportional += kc::bench::proportional_kib(process);
  }
  std::printf("%-44s %.2f MiB\n", "memory now, shared pages shared out (Pss)", mib(proportional));
  return 0;
}
