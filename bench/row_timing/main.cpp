// How exactly the rounds keep their pace on a real terminal, and what the pace costs. Plays
// the letter and word rounds of level 1 with no keys, for each skill, on the terminal host
// inside a pseudo-terminal, and times every row of the fall from the frames the host is
// handed: a row lasts from the frame that moves the falling copy to the frame that moves it
// again. Prints each round's row lengths against their poll budgets (median and worst, and
// how many rows are more than 5 % off), the drift over the round, the processor time, wake-ups
// and terminal writes the round used, and the processor time of a wait for a key.
//
// A row is timed from the moment each frame had been written to the terminal; "worst handed"
// times it from the moments the game handed the frames over instead. The two differ by the
// drawing, and by any time the scheduler took the processor away while the host drew.
//
// A plain program rather than a microbenchmark: the figures are of whole seconds of real time.
//
//   keycascade_row_timing [--quick] [--load[=N]] [--csv=FILE] [--only=letters|words]
//                         [--skill=Beginning|Intermediate|Advanced] [--size=LINESxCOLUMNS]
//                         [--sound-server] [--floor[=N]] [--games=N] [--typing=MS]
//                         [--typed=BYTES] [--player=MS] [--floor-inside]
//                         [--sound-in-process]
//
// --quick plays three rounds (Beginning and Advanced letters, Advanced words) and waits 3 s
// for a key, instead of all six rounds and 10 s. --load starts N busy processes (one per
// core by default) at the game's own priority for the whole run. --csv writes every row.
// --only and --skill keep only the rounds named. --size sets the pseudo-terminal's size
// (30 x 100 by default; at least 25 x 80). --sound-server plays with a PulseAudio server of
// its own (a null sink), which the game reaches as it would a desktop's; without it the game
// finds whatever this machine has. The processor time and wake-ups are the whole process's,
// every thread counted, the sound's included. --floor runs N floors of each of the two kinds
// (floor_beside.h; 5 when no N is given) beside the game, and sets the game's processor time
// against the median of each kind over the same seconds, from the first round's start to the
// last one's end: on a shared machine two copies of the same floor can differ by half in the
// same seconds, so one floor says more of the processor it landed on than of the floor. --typing
// types a q (or the bytes --typed gives, a key's sequence say) every MS milliseconds while the
// rounds play, for what keys cost a row. --games=N plays the same rounds in N - 1 more game
// processes beside the first, each in a pseudo-terminal of its own, and sets the median of
// the N against the floors: one game, like one floor, says as much of the processor it
// landed on as of itself. Only the first game's rows are timed and printed; the keys of
// --typing go to every game. (With --floor only: the games are set against the floors.)
// --player types each letter of a letter round MS milliseconds after it appears, as a player
// who never misses would (the timed game only): the round then sounds only as a player's
// does, where without it every letter falls through and plays its note. --floor-inside has
// the timed game's process, its host and sound made as for the rounds, run a round's worth of
// the floor's own rows (the kind that watches for keys) instead of the rounds: what a process
// of the game's make costs a row, against the floors beside it, apart from the game's own work.
// --sound-in-process keeps the sound in the game's process, as the window program has it,
// where the game plays it in a process of its own: what the sound's libraries cost a row.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_output.h"
#include "console/console.h"
#include "game/skill.h"
#include "row_timing/floor_beside.h"
#include "row_timing/process_figures.h"
#include "row_timing/report.h"
#include "row_timing/round_figures.h"
#include "row_timing/timing_host.h"
#include "support/private_sound_server.h"
#include "support/pty_child.h"
#include "terminal/terminal_host.h"

namespace {

using kc::Console;
using kc::SkillPaces;
using kc::bench::RoundFigures;
using kc::bench::RoundType;
using kc::bench::steady_us;

// The child's moments in the wait for a key that belong to getting into it.
constexpr std::int64_t kSettleUs = 500'000;

struct Options {
  bool quick = false;
  int load = 0;
  std::string csv;
  std::string only;
  std::string skill;
  int lines = 30;
  int columns = 100;
  bool sound_server = false;
  int floors = 0;  // of each kind
  int games = 1;   // the one timed, and the ones beside it
  int typing_ms = 0;
  int player_ms = -1;
  bool floor_inside = false;
  bool sound_in_process = false;
  std::string typed = "q";
};

struct Plan {
  RoundType type;
  const SkillPaces* skill;
};

std::vector<Plan> make_plan(const Options& options) {
  std::vector<Plan> plan;
  if (options.quick) {
    const SkillPaces* beginning = &kc::paces_of(kc::Skill::kBeginning);
    const SkillPaces* advanced = &kc::paces_of(kc::Skill::kAdvanced);
    plan = {{RoundType::kLetters, beginning},
            {RoundType::kLetters, advanced},
            {RoundType::kWords, advanced}};
  } else {
    for (RoundType type : {RoundType::kLetters, RoundType::kWords}) {
      for (const SkillPaces& skill : kc::kSkills) plan.push_back({type, &skill});
    }
  }
  std::erase_if(plan, [&options](const Plan& p) {
    return (!options.only.empty() && options.only != kc::bench::round_name(p.type)) ||
           (!options.skill.empty() && options.skill != p.skill->name);
  });
  return plan;
}

// The terminal host as the game makes it, sound and all (or with the sound in the game's own
// process, as the window has it). `bell` says, once it is made, whether the sound goes to the
// terminal's bell for want of a device.
kc::TerminalHost make_host(bool& bell, bool sound_in_process) {
  return kc::TerminalHost([&bell, sound_in_process](std::function<void()> ring_bell) {
    std::unique_ptr<kc::AudioSink> sink = sound_in_process
                                              ? kc::make_audio_sink(std::move(ring_bell))
                                              : kc::make_separate_audio_sink(std::move(ring_bell));
    // The device opens in the background; asking what plays waits for that, so the rounds
    // are timed once it has opened.
    bell = !sink->plays_through_sound_system();
    return sink;
  });
}

// As after the title sequence: every later note plays in the background, so the note of an
// untyped character never holds the round.
void into_the_background(Console& console) {
  console.play_tune("MB");
}

// A game beside the timed one: the same rounds, one after another, until it is ended.
int play_beside(const std::vector<Plan>& plan, bool sound_in_process) {
  bool bell = false;
  kc::TerminalHost host = make_host(bell, sound_in_process);
  kc::bench::TimingHost timing(host);
  Console console(timing);
  into_the_background(console);
  for (;;) {
    for (const Plan& p : plan) kc::bench::play_round(console, timing, p.type, *p.skill);
  }
}

// The game's side: plays the rounds, then tells the parent it waits for a key (which the
// parent types after a while) and measures the wait.
int run_child(const Options& options, const std::vector<Plan>& plan, std::FILE* report,
              int ready_fd, int caller_out_fd) {
  bool bell = false;
  kc::TerminalHost host = make_host(bell, options.sound_in_process);
  kc::bench::TimingHost timing(host);
  if (options.player_ms >= 0) timing.set_caller_out(caller_out_fd);
  Console console(timing);
  into_the_background(console);

  std::vector<RoundFigures> rounds;
  if (write(ready_fd, "r", 1) != 1) return 1;
  if (options.floor_inside) {
    // A round's worth of the floor's rows, on the terminal as the host has set it.
    constexpr long kRoundRows = 30'000'000 / kc::bench::FloorBeside::kRowUs;
    if (kc::bench::floor_rows(kc::bench::FloorBeside::Wait::kWatchingKeys, kRoundRows) != 0) {
      return 1;
    }
    std::fprintf(report, "no round played: the game's process ran the floor's rows instead\n");
  }
  for (const Plan& p : plan) {
    if (options.floor_inside) break;
    rounds.push_back(kc::bench::play_round(console, timing, p.type, *p.skill));
  }

  console.clear();
  console.print_at(12, 30, "Press a key");
  console.empty_keyboard();
  const double wait_cpu_start = kc::bench::cpu_seconds();
  const std::int64_t wait_start = host.now_us();
  if (write(ready_fd, "w", 1) != 1) return 1;
  const std::string key = console.wait_key();
  const double wait_cpu_ms = (kc::bench::cpu_seconds() - wait_cpu_start) * 1000.0;
  const double wait_s = static_cast<double>(host.now_us() - wait_start) / 1e6;
  host.restore();

  std::fprintf(report, "poll period %lld us, %s build, sound: %s\n",
               static_cast<long long>(Console::kPollPeriodUs),
#ifdef NDEBUG
               "optimised",
#else
               "debug",
#endif
               bell ? "terminal bell (no sound device)" : "the machine's sound system");
  for (const RoundFigures& f : rounds) kc::bench::print_round(report, f);
  kc::bench::print_summary(report, rounds, wait_s, wait_cpu_ms, key == "x");
  if (!options.csv.empty()) kc::bench::write_csv(options.csv, rounds);
  return 0;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--sound-server") {
      options.sound_server = true;
    } else if (arg == "--floor") {
      options.floors = 5;
    } else if (arg.rfind("--floor=", 0) == 0 && std::atoi(arg.c_str() + 8) > 0) {
      options.floors = std::atoi(arg.c_str() + 8);
    } else if (arg.rfind("--games=", 0) == 0 && std::atoi(arg.c_str() + 8) > 0) {
      options.games = std::atoi(arg.c_str() + 8);
    } else if (arg == "--load") {
      options.load = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    } else if (arg.rfind("--load=", 0) == 0) {
      options.load = std::atoi(arg.c_str() + 7);
    } else if (arg == "--sound-in-process") {
      options.sound_in_process = true;
    } else if (arg == "--floor-inside") {
      options.floor_inside = true;
    } else if (arg.rfind("--player=", 0) == 0 && std::atoi(arg.c_str() + 9) >= 0) {
      options.player_ms = std::atoi(arg.c_str() + 9);
    } else if (arg.rfind("--typing=", 0) == 0 && std::atoi(arg.c_str() + 9) > 0) {
      options.typing_ms = std::atoi(arg.c_str() + 9);
    } else if (arg.rfind("--typed=", 0) == 0 && arg.size() > 8) {
      options.typed = arg.substr(8);
    } else if (arg.rfind("--csv=", 0) == 0) {
      options.csv = arg.substr(6);
    } else if (arg.rfind("--only=", 0) == 0) {
      options.only = arg.substr(7);
    } else if (arg.rfind("--skill=", 0) == 0) {
      options.skill = arg.substr(8);
    } else if (arg.rfind("--size=", 0) == 0 &&
               std::sscanf(arg.c_str() + 7, "%dx%d", &options.lines, &options.columns) == 2 &&
               options.lines >= 25 && options.columns >= 80) {
    } else {
      std::fprintf(stderr,
                   "usage: %s [--quick] [--load[=N]] [--csv=FILE] [--only=letters|words] "
                   "[--skill=Beginning|Intermediate|Advanced] [--size=LINESxCOLUMNS] "
                   "[--sound-server] [--floor[=N]] [--games=N] [--typing=MS] [--typed=BYTES] "
                   "[--player=MS] [--floor-inside] [--sound-in-process]\n",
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
  const std::vector<Plan> plan = make_plan(options);
  std::unique_ptr<kc::test::PrivateSoundServer> server;
  if (options.sound_server) {
    server = std::make_unique<kc::test::PrivateSoundServer>();
    if (!server->ready()) {
      std::fprintf(stderr, "the sound server did not start (pulseaudio installed?)\n");
      return 1;
    }
    setenv("PULSE_SERVER", server->address().c_str(), 1);
  }
  int report[2];
  int ready[2];
  int called_out[2];  // the letters for the player to type
  if (pipe(report) != 0 || pipe(ready) != 0 || pipe(called_out) != 0) return 1;
  const std::vector<pid_t> busy = kc::bench::start_load(options.load);
  // The floors that sleep, then as many that also watch for keys.
  std::vector<std::unique_ptr<kc::bench::FloorBeside>> floors;
  const kc::test::TerminalSize floor_size{options.lines, options.columns};
  for (const auto wait :
       {kc::bench::FloorBeside::Wait::kSleep, kc::bench::FloorBeside::Wait::kWatchingKeys}) {
    for (int i = 0; i < options.floors; ++i) {
      floors.push_back(std::make_unique<kc::bench::FloorBeside>(floor_size, wait));
    }
  }
  // Started before the timed game, so that they are well into their rounds when its own
  // begin.
  std::vector<std::unique_ptr<kc::test::PtyChild>> beside;
  for (int i = 1; i < options.games; ++i) {
    beside.push_back(std::make_unique<kc::test::PtyChild>(
        [&plan, &options] { return play_beside(plan, options.sound_in_process); }, floor_size));
  }
  kc::test::PtyChild child(
      [&] {
        close(report[0]);
        close(ready[0]);
        close(called_out[0]);
        std::FILE* out = fdopen(report[1], "w");
        try {
          const int status = run_child(options, plan, out, ready[1], called_out[1]);
          std::fclose(out);
          return status;
        } catch (const std::exception& error) {
          std::fprintf(out, "failed: %s\n", error.what());
          std::fclose(out);
          return 1;
        }
      },
      kc::test::TerminalSize{options.lines, options.columns});
  if (!child.started()) {
    std::perror("forkpty");
    kc::bench::stop_load(busy);
    return 1;
  }
  const int master = child.master();
  close(report[1]);
  close(ready[1]);
  close(called_out[1]);
  const std::int64_t wait_us = options.quick ? 3'000'000 : 10'000'000;
  std::fprintf(stderr, "playing %zu rounds of 30 s%s...\n", plan.size(),
               options.load > 0
                   ? (" with " + std::to_string(options.load) + " busy processes").c_str()
                   : "");
  // Reads everything the terminal shows, as a terminal would, so the child never blocks, and
  // types a key once the child has waited long enough.
  std::string figures;
  std::int64_t key_due = -1;
  std::int64_t sample_due = -1;
  const std::int64_t typing_us = static_cast<std::int64_t>(options.typing_ms) * 1000;
  std::int64_t type_due = typing_us > 0 ? steady_us() + typing_us : -1;
  kc::bench::SchedSample wait_from;
  kc::bench::SchedSample wait_to;
  // The game, the floors, then the games beside it, over the rounds' seconds.
  std::vector<pid_t> watched;
  for (const auto& floor : floors) watched.push_back(floor->started() ? floor->pid() : -1);
  for (const auto& game : beside) watched.push_back(game->started() ? game->pid() : -1);
  std::vector<kc::bench::SchedSample> rounds_from(1 + watched.size());
  std::vector<kc::bench::SchedSample> rounds_to(1 + watched.size());
  std::vector<pollfd> fds = {{master, POLLIN, 0},
                             {report[0], POLLIN, 0},
                             {ready[0], POLLIN, 0},
                             {called_out[0], POLLIN, 0}};
  constexpr std::size_t kFirstFloorFd = 4;
  // The player's keys to come: when each is due, and the key.
  std::deque<std::pair<std::int64_t, char>> player_keys;
  bool floors_started = true;
  for (const auto& floor : floors) {
    floors_started = floors_started && floor->started();
    fds.push_back({floor->started() ? floor->master() : -1, POLLIN, 0});
  }
  bool beside_started = true;
  for (const auto& game : beside) {
    beside_started = beside_started && game->started();
    fds.push_back({game->started() ? game->master() : -1, POLLIN, 0});
  }
  bool report_open = true;
  for (;;) {
    int timeout_ms = -1;
    std::int64_t due = sample_due >= 0 ? sample_due : key_due;
    if (type_due >= 0 && (due < 0 || type_due < due)) due = type_due;
    if (!player_keys.empty() && (due < 0 || player_keys.front().first < due)) {
      due = player_keys.front().first;
    }
    if (due >= 0) {
      timeout_ms = static_cast<int>(std::max<std::int64_t>(0, (due - steady_us() + 999) / 1000));
    }
    if (poll(fds.data(), fds.size(), timeout_ms) < 0 && errno != EINTR) break;
    char buffer[4096];
    if (sample_due >= 0 && steady_us() >= sample_due) {
      wait_from = kc::bench::sched_sample(child.pid());
      sample_due = -1;
    }
    if (key_due >= 0 && sample_due < 0 && steady_us() >= key_due) {
      wait_to = kc::bench::sched_sample(child.pid());
      wait_to.at_us -= wait_from.at_us;
      if (write(master, "x", 1) != 1) break;
      key_due = -1;
    }
    if (type_due >= 0 && steady_us() >= type_due) {
      const std::string& typed = options.typed;
      if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) break;
      for (const auto& game : beside) {
        if (!game->started()) continue;
        // One that has gone shows at the end, where its figures are missing.
        const ssize_t written = write(game->master(), typed.data(), typed.size());
        static_cast<void>(written);
      }
      type_due += typing_us;
    }
    while (!player_keys.empty() && steady_us() >= player_keys.front().first) {
      if (write(master, &player_keys.front().second, 1) != 1) break;
      player_keys.pop_front();
    }
    if (fds[3].revents != 0) {
      const ssize_t n = read(called_out[0], buffer, sizeof buffer);
      if (n <= 0) fds[3].fd = -1;
      const std::int64_t due_us = steady_us() + std::int64_t{options.player_ms} * 1000;
      for (ssize_t i = 0; i < n; ++i) player_keys.emplace_back(due_us, buffer[i]);
    }
    if (fds[0].revents != 0 && read(master, buffer, sizeof buffer) <= 0) break;
    for (std::size_t i = kFirstFloorFd; i < fds.size(); ++i) {  // the others' terminals
      if (fds[i].revents != 0 && read(fds[i].fd, buffer, sizeof buffer) <= 0) fds[i].fd = -1;
    }
    if (fds[2].revents != 0) {
      const ssize_t n = read(ready[0], buffer, sizeof buffer);
      if (n <= 0) {
        fds[2].fd = -1;
      } else {
        // 'r': the rounds begin; 'w': they are over, and the wait for a key begins.
        const bool rounds_begin = buffer[0] == 'r';
        std::vector<kc::bench::SchedSample>& at = rounds_begin ? rounds_from : rounds_to;
        at[0] = kc::bench::sched_sample(child.pid());
        for (std::size_t i = 0; i < watched.size(); ++i) {
          if (watched[i] > 0) at[i + 1] = kc::bench::sched_sample(watched[i]);
        }
        if (!rounds_begin) {
          type_due = -1;  // the rounds are over
          player_keys.clear();
          // The first moments belong to getting into the wait; the scheduler's own count
          // of the child's time then covers the wait alone.
          sample_due = steady_us() + kSettleUs;
          key_due = steady_us() + wait_us;
        }
      }
    }
    if (report_open && fds[1].revents != 0) {
      const ssize_t n = read(report[0], buffer, sizeof buffer);
      if (n <= 0) {
        report_open = false;
        fds[1].fd = -1;
      } else {
        figures.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  const int status = child.wait();
  for (auto& floor : floors) floor.reset();
  beside.clear();
  kc::bench::stop_load(busy);
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n <= 0) break;
    figures.append(buffer, static_cast<std::size_t>(n));
  }
  double load_average[3] = {0, 0, 0};
  getloadavg(load_average, 3);
  std::printf("%ld cores; load average %.2f %.2f %.2f at the end (this run's own load included)\n",
              sysconf(_SC_NPROCESSORS_ONLN), load_average[0], load_average[1], load_average[2]);
  if (options.load > 0)
    std::printf("load: %d busy processes at the game's priority\n", options.load);
  std::fputs(figures.c_str(), stdout);
  if (wait_from.ok && wait_to.ok) {
    std::printf(
        "  while it waited (%.2f s, from %.1f s in until the key): %.3f ms on a processor, "
        "scheduled %llu times\n",
        static_cast<double>(wait_to.at_us) / 1e6, kSettleUs / 1e6,
        static_cast<double>(wait_to.run_ns - wait_from.run_ns) / 1e6,
        static_cast<unsigned long long>(wait_to.slices - wait_from.slices));
  }
  if (server) std::printf("sound server: a private PulseAudio with a null sink\n");
  if (!floors.empty() && floors_started && beside_started) {
    std::vector<double> games = {kc::bench::us_per_row(rounds_from[0], rounds_to[0])};
    int gone = 0;
    for (std::size_t i = floors.size(); i < watched.size(); ++i) {
      // A game whose terminal closed before the end ended early: its time would be too short.
      if (fds[kFirstFloorFd + i].fd < 0 || !rounds_to[i + 1].ok) {
        ++gone;
        continue;
      }
      games.push_back(kc::bench::us_per_row(rounds_from[i + 1], rounds_to[i + 1]));
    }
    if (gone > 0) std::printf("  %d of the games beside it ended early: left out\n", gone);
    const double game = kc::bench::median_of(games);
    std::vector<double> sleeping;
    std::vector<double> watching;
    for (std::size_t i = 0; i < floors.size(); ++i) {
      const double us = kc::bench::us_per_row(rounds_from[i + 1], rounds_to[i + 1]);
      (i < static_cast<std::size_t>(options.floors) ? sleeping : watching).push_back(us);
    }
    std::printf("over the rounds' %.1f s, processor time every 20 ms, every thread:\n",
                static_cast<double>(rounds_to[0].at_us - rounds_from[0].at_us) / 1e6);
    kc::bench::print_games(stdout, games);
    kc::bench::print_threads(stdout, rounds_from[0], rounds_to[0]);
    kc::bench::print_floors(stdout, "floors beside it that sleep and write the 18-byte frame",
                            sleeping, game);
    kc::bench::print_floors(stdout,
                            "floors that wait watching for keys (a ppoll of a terminal and a pipe)",
                            watching, game);
  } else if (!floors.empty()) {
    std::printf("no figures against the floors: %s did not start\n",
                floors_started ? "a game beside it" : "a floor");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
