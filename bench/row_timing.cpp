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
//
// --quick plays three rounds (Beginning and Advanced letters, Advanced words) and waits 3 s
// for a key, instead of all six rounds and 10 s. --load starts N busy processes (one per
// core by default) at the game's own priority for the whole run. --csv writes every row.
// --only and --skill keep only the rounds named. --size sets the pseudo-terminal's size
// (30 x 100 by default; at least 25 x 80).
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/background_open_sink.h"
#include "audio/bell_sink.h"
#include "console/console.h"
#include "content/content.h"
#include "game/game.h"
#include "game/skill.h"
#include "rounds/letter_round.h"
#include "rounds/word_round.h"
#include "support/process_io.h"
#include "terminal/terminal_host.h"

namespace {

using kc::Console;
using kc::test::write_calls;

constexpr int kLetterColumn = 36;
constexpr int kWordColumn = 39;
constexpr int kFirstFallRow = 2;
constexpr int kLastFallRow = 20;
// A pause between rounds, longer than the console's catch-up window, so each round's
// schedule starts afresh as it does after the wait for a key on the screen before it.
constexpr std::int64_t kBetweenRoundsUs = 400'000;

struct Options {
  bool quick = false;
  int load = 0;
  std::string csv;
  std::string only;
  std::string skill;
  int lines = 30;
  int columns = 100;
};

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times the process gave up the processor of its own accord: one per sleep, so one per
// wake-up.
long sleeps() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

// Where the falling copy stands in a frame: the first row from the top that shows something
// in its column (the rows it left are blanked), or the bars' row once it has reached them (the
// target there always shows it, so it counts only when the copy has left row 1); 0 when the
// frame shows no falling copy.
int falling_row(const kc::ScreenModel& screen, int column) {
  for (int row = kFirstFallRow; row < kLastFallRow; ++row) {
    if (screen.at(row, column) != kc::ScreenModel::kBlank) return row;
  }
  const bool left_the_top = screen.at(1, column) == kc::ScreenModel::kBlank;
  return left_the_top && screen.at(kLastFallRow, column) != kc::ScreenModel::kBlank ? kLastFallRow
                                                                                    : 0;
}

// Hands everything to the terminal host, and notes the moments of each frame that moves the
// falling copy.
class TimingHost final : public kc::Host {
 public:
  // A frame that moved the copy: when the game handed it over, and when it had been written
  // to the terminal.
  struct Move {
    int row = 0;
    std::int64_t handed_us = 0;
    std::int64_t at_us = 0;
  };

  explicit TimingHost(kc::TerminalHost& inner) : inner_(inner) {}

  void watch_column(int column) {
    column_ = column;
    last_row_ = 0;
    moves_.clear();
    draw_cpu_ns_.clear();
    draw_bytes_.clear();
  }
  // For each frame that moved the copy: the processor time the host took to draw it, and
  // the bytes it sent.
  const std::vector<std::int64_t>& draw_cpu_ns() const { return draw_cpu_ns_; }
  const std::vector<std::uint64_t>& draw_bytes() const { return draw_bytes_; }
  void stop_watching() { column_ = 0; }
  const std::vector<Move>& moves() const { return moves_; }

  std::int64_t now_us() override { return inner_.now_us(); }
  double seconds_since_midnight() override { return inner_.seconds_since_midnight(); }
  void present(const kc::ScreenModel& screen) override {
    const std::int64_t handed = inner_.now_us();
    const std::uint64_t bytes_before = inner_.bytes_written();
    const std::int64_t cpu_before = thread_cpu_ns();
    inner_.present(screen);
    const std::int64_t cpu = thread_cpu_ns() - cpu_before;
    if (column_ == 0) return;
    const int row = falling_row(screen, column_);
    if (row != 0 && row != last_row_) {
      moves_.push_back({row, handed, inner_.now_us()});
      draw_cpu_ns_.push_back(cpu);
      draw_bytes_.push_back(inner_.bytes_written() - bytes_before);
    }
    last_row_ = row;
  }
  std::vector<kc::PcKey> take_keys() override { return inner_.take_keys(); }
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override {
    return inner_.wait_for_key(deadline_us);
  }
  void sleep_until(std::int64_t deadline_us) override { inner_.sleep_until(deadline_us); }
  void sound(const kc::Tone& tone, std::int64_t start_us) override { inner_.sound(tone, start_us); }

 private:
  static std::int64_t thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  kc::TerminalHost& inner_;
  int column_ = 0;
  int last_row_ = 0;
  std::vector<Move> moves_;
  std::vector<std::int64_t> draw_cpu_ns_;
  std::vector<std::uint64_t> draw_bytes_;
};

using Skill = kc::SkillPaces;
using kc::kSkills;

enum class RoundType { kLetters, kWords };

// warm-up: the round's first rows, which the letter round slows; first: a character's or
// word's first row; last: its row on the bars, after which the next one is drawn.
enum class RowKind { kWarmUp, kFirst, kMiddle, kLast };
constexpr const char* kKindNames[] = {"warm-up", "first", "middle", "last"};

struct Row {
  RowKind kind = RowKind::kMiddle;
  int marker = 0;
  std::int64_t start_us = 0;
  std::int64_t length_us = 0;
  std::int64_t handed_length_us = 0;  // the same row between the moments the game handed over
  std::int64_t target_us = 0;
  double error_percent() const { return deviation(length_us); }
  double handed_error_percent() const { return deviation(handed_length_us); }
  double deviation(std::int64_t length) const {
    return std::abs(static_cast<double>(length - target_us)) * 100.0 /
           static_cast<double>(target_us);
  }
};

// The polls of the round's `index`-th row, by the rounds' own rules.
int row_budget(RoundType type, const Skill& skill, std::size_t index) {
  if (type == RoundType::kWords) return kc::word_row_polls(skill.word_pace);
  return kc::letter_row_polls(skill.letter_pace, static_cast<int>(std::min<std::size_t>(index, 3)));
}

struct RoundFigures {
  RoundType type = RoundType::kLetters;
  const Skill* skill = nullptr;
  std::vector<Row> rows;
  double length_s = 0;
  double cpu_percent = 0;
  double cpu_ms = 0;
  long wakeups = 0;
  long writes = 0;
  // Of the frames that moved the copy: the host's drawing alone.
  double median_draw_us = 0;
  double median_draw_bytes = 0;
  double worst_draw_bytes = 0;
  std::int64_t drift_us = 0;
  bool ended_by_clock = true;
};

RoundFigures play_round(Console& console, TimingHost& timing, RoundType type, const Skill& skill) {
  kc::Game game(console);
  kc::GameState& st = game.state;
  st.level = 1;
  st.level_key_count = static_cast<float>(kc::content::key_threshold(1));
  st.player_name = "Bench";
  st.set_skill(skill.skill);

  timing.sleep_until(timing.now_us() + kBetweenRoundsUs);
  timing.watch_column(type == RoundType::kLetters ? kLetterColumn : kWordColumn);
  const double cpu_start = cpu_seconds();
  const long sleeps_start = sleeps();
  const long writes_start = write_calls();
  const std::int64_t start = timing.now_us();
  const kc::Screen next =
      type == RoundType::kLetters ? kc::show_letter_round(game) : kc::show_word_round(game);
  const std::int64_t end = timing.now_us();
  const double cpu = cpu_seconds() - cpu_start;
  const long wakeups = sleeps() - sleeps_start;
  const long writes = writes_start < 0 ? -1 : write_calls() - writes_start;
  timing.stop_watching();

  RoundFigures f;
  f.type = type;
  f.skill = &skill;
  f.ended_by_clock =
      next == (type == RoundType::kLetters ? kc::Screen::kLetterResults : kc::Screen::kWordResults);
  f.length_s = static_cast<double>(end - start) / 1e6;
  f.cpu_ms = cpu * 1000.0;
  f.cpu_percent = cpu * 100.0 / f.length_s;
  f.wakeups = wakeups;
  f.writes = writes;
  const auto median = [](auto values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : static_cast<double>(values[values.size() / 2]);
  };
  f.median_draw_us = median(timing.draw_cpu_ns()) / 1000.0;
  f.median_draw_bytes = median(timing.draw_bytes());
  for (std::uint64_t b : timing.draw_bytes()) {
    f.worst_draw_bytes = std::max(f.worst_draw_bytes, static_cast<double>(b));
  }
  const auto& moves = timing.moves();
  std::int64_t targets = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    Row row;
    row.marker = moves[i].row;
    row.start_us = moves[i].at_us;
    // The round ends at the boundary of its last row, when it reads the clock again.
    row.length_us = (i + 1 < moves.size() ? moves[i + 1].at_us : end) - row.start_us;
    row.handed_length_us =
        (i + 1 < moves.size() ? moves[i + 1].handed_us : end) - moves[i].handed_us;
    row.target_us = row_budget(type, skill, i) * Console::kPollPeriodUs;
    row.kind = type == RoundType::kLetters && i < 2 ? RowKind::kWarmUp
               : row.marker == kLastFallRow         ? RowKind::kLast
               : row.marker == kFirstFallRow        ? RowKind::kFirst
                                                    : RowKind::kMiddle;
    targets += row.target_us;
    f.rows.push_back(row);
  }
  if (!moves.empty()) f.drift_us = (end - moves.front().at_us) - targets;
  return f;
}

struct Spread {
  std::size_t count = 0;
  double median_percent = 0;
  double worst_percent = 0;
  double median_length_ms = 0;
  std::size_t over_five = 0;        // rows more than 5 % off
  double worst_handed_percent = 0;  // counted from the moments the game handed over
};

template <typename Keep>
Spread spread(const std::vector<Row>& rows, Keep keep) {
  std::vector<double> errors;
  std::vector<double> lengths;
  Spread s;
  for (const Row& row : rows) {
    if (!keep(row)) continue;
    errors.push_back(row.error_percent());
    lengths.push_back(static_cast<double>(row.length_us) / 1000.0);
    if (row.error_percent() > 5.0) ++s.over_five;
    s.worst_handed_percent = std::max(s.worst_handed_percent, row.handed_error_percent());
  }
  s.count = errors.size();
  if (errors.empty()) return s;
  std::sort(errors.begin(), errors.end());
  std::sort(lengths.begin(), lengths.end());
  s.median_percent = errors[errors.size() / 2];
  s.worst_percent = errors.back();
  s.median_length_ms = lengths[lengths.size() / 2];
  return s;
}

const char* round_name(RoundType type) {
  return type == RoundType::kLetters ? "letters" : "words";
}

void print_round(std::FILE* out, const RoundFigures& f) {
  const int budget = row_budget(f.type, *f.skill, 2);
  std::fprintf(out, "\n%s round, %s: %d polls = %.1f ms a row%s\n",
               f.type == RoundType::kLetters ? "Letter" : "Word", f.skill->name, budget,
               static_cast<double>(budget * Console::kPollPeriodUs) / 1000.0,
               f.ended_by_clock ? "" : "   (ENDED BY A KEY: figures are off)");
  std::fprintf(out, "  %-10s %5s %11s %13s %12s %12s %6s %13s\n", "rows", "count", "target ms",
               "median row ms", "median dev", "worst dev", ">5 %", "worst handed");
  for (int k = 0; k < 4; ++k) {
    const auto kind = static_cast<RowKind>(k);
    const Spread s = spread(f.rows, [kind](const Row& r) { return r.kind == kind; });
    if (s.count == 0) continue;
    std::string target;
    for (const Row& r : f.rows) {
      if (r.kind != kind) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(r.target_us) / 1000.0);
      if (target.find(text) != std::string::npos) continue;
      if (!target.empty()) target.push_back('/');
      target.append(text);
    }
    std::fprintf(out, "  %-10s %5zu %11s %13.3f %10.3f %% %10.3f %% %6zu %11.3f %%\n",
                 kKindNames[k], s.count, target.c_str(), s.median_length_ms, s.median_percent,
                 s.worst_percent, s.over_five, s.worst_handed_percent);
  }
  const Spread all = spread(f.rows, [](const Row&) { return true; });
  std::fprintf(out, "  %-10s %5zu %11s %13s %10.3f %% %10.3f %% %6zu %11.3f %%\n", "all", all.count,
               "", "", all.median_percent, all.worst_percent, all.over_five,
               all.worst_handed_percent);
  const double rows = f.rows.empty() ? 1.0 : static_cast<double>(f.rows.size());
  std::fprintf(out,
               "  round %.3f s, drift %+.3f ms over the round, CPU %.3f ms = %.4f %% of one core\n"
               "  %.1f us of CPU, %.2f wake-ups and %.2f terminal writes a row\n"
               "  a frame that moves the copy: drawing %.1f us of CPU, %.0f bytes (median; worst "
               "%.0f bytes)\n",
               f.length_s, static_cast<double>(f.drift_us) / 1000.0, f.cpu_ms, f.cpu_percent,
               f.cpu_ms * 1000.0 / rows, static_cast<double>(f.wakeups) / rows,
               static_cast<double>(f.writes) / rows, f.median_draw_us, f.median_draw_bytes,
               f.worst_draw_bytes);
}

void print_summary(std::FILE* out, const std::vector<RoundFigures>& rounds, double wait_s,
                   double wait_cpu_ms, bool wait_key_ok) {
  std::fprintf(
      out, "\nSummary (deviation of each row from its target; targets: median 1 %%, worst 5 %%)\n");
  std::fprintf(out, "  %-8s %-13s %5s %11s %10s %6s %12s %10s %10s %9s %9s\n", "round", "skill",
               "rows", "median dev", "worst dev", ">5 %", "worst handed", "worst 1st", "drift ms",
               "length s", "CPU %");
  for (const RoundFigures& f : rounds) {
    const Spread all = spread(f.rows, [](const Row&) { return true; });
    const Spread first = spread(f.rows, [](const Row& r) { return r.kind == RowKind::kFirst; });
    std::fprintf(
        out, "  %-8s %-13s %5zu %9.3f %% %8.3f %% %6zu %10.3f %% %8.3f %% %+10.3f %9.3f %9.4f\n",
        round_name(f.type), f.skill->name, all.count, all.median_percent, all.worst_percent,
        all.over_five, all.worst_handed_percent, first.worst_percent,
        static_cast<double>(f.drift_us) / 1000.0, f.length_s, f.cpu_percent);
  }
  std::fprintf(out, "  wait for a key: %.2f s, CPU %.3f ms = %.5f %% of one core%s\n", wait_s,
               wait_cpu_ms, wait_cpu_ms / 10.0 / wait_s, wait_key_ok ? "" : "  (NO KEY CAME)");
}

void write_csv(const std::string& path, const std::vector<RoundFigures>& rounds) {
  std::FILE* csv = std::fopen(path.c_str(), "w");
  if (csv == nullptr) return;
  std::fprintf(csv, "round,skill,index,row,kind,start_us,length_us,handed_length_us,target_us\n");
  for (const RoundFigures& f : rounds) {
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
      const Row& r = f.rows[i];
      std::fprintf(csv, "%s,%s,%zu,%d,%s,%lld,%lld,%lld,%lld\n", round_name(f.type), f.skill->name,
                   i, r.marker, kKindNames[static_cast<int>(r.kind)],
                   static_cast<long long>(r.start_us), static_cast<long long>(r.length_us),
                   static_cast<long long>(r.handed_length_us), static_cast<long long>(r.target_us));
    }
  }
  std::fclose(csv);
}

struct Plan {
  RoundType type;
  const Skill* skill;
};

std::vector<Plan> make_plan(const Options& options) {
  std::vector<Plan> plan;
  if (options.quick) {
    plan = {{RoundType::kLetters, &kSkills[0]},
            {RoundType::kLetters, &kSkills[2]},
            {RoundType::kWords, &kSkills[2]}};
  } else {
    for (RoundType type : {RoundType::kLetters, RoundType::kWords}) {
      for (const Skill& skill : kSkills) plan.push_back({type, &skill});
    }
  }
  std::erase_if(plan, [&options](const Plan& p) {
    return (!options.only.empty() && options.only != round_name(p.type)) ||
           (!options.skill.empty() && options.skill != p.skill->name);
  });
  return plan;
}

// The game's side: plays the rounds, then tells the parent it waits for a key (which the
// parent types after a while) and measures the wait.
int run_child(const Options& options, const std::vector<Plan>& plan, std::FILE* report,
              int ready_fd) {
  bool bell = false;
  kc::TerminalHost host([&bell](std::function<void()> ring_bell) {
    std::unique_ptr<kc::AudioSink> sink = kc::make_audio_sink(std::move(ring_bell));
    // The device opens in the background; the rounds are timed once it has.
    auto* opening = dynamic_cast<kc::BackgroundOpenSink*>(sink.get());
    kc::AudioSink* playing = opening != nullptr ? &opening->wait_for_open() : sink.get();
    bell = dynamic_cast<kc::BellSink*>(playing) != nullptr;
    return sink;
  });
  TimingHost timing(host);
  Console console(timing);
  // As after the title sequence: every later note plays in the background, so the note of an
  // untyped character never holds the round.
  console.play_tune("MB");

  std::vector<RoundFigures> rounds;
  for (const Plan& p : plan) rounds.push_back(play_round(console, timing, p.type, *p.skill));

  console.clear();
  console.print_at(12, 30, "Press a key");
  console.empty_keyboard();
  const double wait_cpu_start = cpu_seconds();
  const std::int64_t wait_start = host.now_us();
  if (write(ready_fd, "w", 1) != 1) return 1;
  const std::string key = console.wait_key();
  const double wait_cpu_ms = (cpu_seconds() - wait_cpu_start) * 1000.0;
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
  for (const RoundFigures& f : rounds) print_round(report, f);
  print_summary(report, rounds, wait_s, wait_cpu_ms, key == "x");
  if (!options.csv.empty()) write_csv(options.csv, rounds);
  return 0;
}

std::vector<pid_t> start_load(int count) {
  std::vector<pid_t> busy;
  const pid_t benchmark = getpid();
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);      // never outlives the benchmark
      if (getppid() != benchmark) _exit(0);  // it ended before the line above
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    if (pid > 0) busy.push_back(pid);
  }
  return busy;
}

void stop_load(const std::vector<pid_t>& busy) {
  for (pid_t pid : busy) kill(pid, SIGKILL);
  for (pid_t pid : busy) waitpid(pid, nullptr, 0);
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--load") {
      options.load = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    } else if (arg.rfind("--load=", 0) == 0) {
      options.load = std::atoi(arg.c_str() + 7);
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
                   "[--skill=Beginning|Intermediate|Advanced] [--size=LINESxCOLUMNS]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::int64_t kSettleUs = 500'000;

// The processor time and the number of turns on a processor of all of a process's threads,
// from the scheduler's own accounting, which counts every wake-up however short.
struct SchedSample {
  bool ok = false;
  std::uint64_t run_ns = 0;
  std::uint64_t slices = 0;
  std::int64_t at_us = 0;
};

SchedSample sched_sample(pid_t pid) {
  SchedSample sample;
  sample.at_us = steady_us();
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::FILE* stat = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (stat == nullptr) continue;
    unsigned long long run = 0, waited = 0, slices = 0;
    if (std::fscanf(stat, "%llu %llu %llu", &run, &waited, &slices) == 3) {
      sample.ok = true;
      sample.run_ns += run;
      sample.slices += slices;
    }
    std::fclose(stat);
  }
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  const std::vector<Plan> plan = make_plan(options);
  int report[2];
  int ready[2];
  if (pipe(report) != 0 || pipe(ready) != 0) return 1;
  const std::vector<pid_t> busy = start_load(options.load);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.lines);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    stop_load(busy);
    return 1;
  }
  if (child == 0) {
    close(report[0]);
    close(ready[0]);
    if (std::getenv("TERM") == nullptr) setenv("TERM", "xterm-256color", 1);
    std::FILE* out = fdopen(report[1], "w");
    try {
      const int status = run_child(options, plan, out, ready[1]);
      std::fclose(out);
      return status;
    } catch (const std::exception& error) {
      std::fprintf(out, "failed: %s\n", error.what());
      std::fclose(out);
      return 1;
    }
  }
  close(report[1]);
  close(ready[1]);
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
  SchedSample wait_from;
  SchedSample wait_to;
  pollfd fds[3] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}, {ready[0], POLLIN, 0}};
  bool report_open = true;
  for (;;) {
    int timeout_ms = -1;
    const std::int64_t due = sample_due >= 0 ? sample_due : key_due;
    if (due >= 0) {
      timeout_ms = static_cast<int>(std::max<std::int64_t>(0, (due - steady_us() + 999) / 1000));
    }
    if (poll(fds, 3, timeout_ms) < 0 && errno != EINTR) break;
    char buffer[4096];
    if (sample_due >= 0 && steady_us() >= sample_due) {
      wait_from = sched_sample(child);
      sample_due = -1;
    }
    if (key_due >= 0 && sample_due < 0 && steady_us() >= key_due) {
      wait_to = sched_sample(child);
      wait_to.at_us -= wait_from.at_us;
      if (write(master, "x", 1) != 1) break;
      key_due = -1;
    }
    if (fds[0].revents != 0 && read(master, buffer, sizeof buffer) <= 0) break;
    if (fds[2].revents != 0) {
      if (read(ready[0], buffer, sizeof buffer) > 0) {
        // The first moments belong to getting into the wait; the scheduler's own count
        // of the child's time then covers the wait alone.
        sample_due = steady_us() + kSettleUs;
        key_due = steady_us() + wait_us;
      } else {
        fds[2].fd = -1;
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
  int status = 0;
  waitpid(child, &status, 0);
  stop_load(busy);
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
