// The whole game under a long stream of random keys, with its invariants checked after every
// key. game_soak [--keys N] [--seed S] [--every-screen]: --every-screen fails the run when a
// screen of the game was never reached. A failure prints the seed and the key that broke it,
// so the same run can be played again.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/flow.h"
#include "soak/invariants.h"
#include "soak/key_stream.h"
#include "soak/soak_host.h"
#include "support/temp_directory.h"
#include "table/score_text.h"

namespace kc::soak {
namespace {

// More keys than any screen needs to be left, by a wide margin: the typing check of a drill
// page waits for one right key, which the typist or F1 gives within a few dozen.
constexpr std::uint64_t kMostKeysOnOneScreen = 20'000;

struct Options {
  std::uint64_t keys = 1'000'000;
  std::uint64_t seed = 1;
  bool every_screen = false;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--keys" && i + 1 < argc) {
      options.keys = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && i + 1 < argc) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--every-screen") {
      options.every_screen = true;
    } else {
      std::fprintf(stderr, "usage: %s [--keys N] [--seed S] [--every-screen]\n", argv[0]);
      std::exit(2);
    }
  }
  return options;
}

// What breaks the soak: reported with the seed and the key.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A folder of its own holding a valid table, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    ScoreTable table;
    for (int i = 0; i < kTableSize; ++i) {
      // Modest results, so that the soak's players often enter the table.
      table[static_cast<std::size_t>(i)] = {"Seed " + std::to_string(i), 1,
                                            static_cast<float>(100 - 10 * i), 5};
    }
    std::ofstream(table_file(), std::ios::binary) << format_score_table(table);
  }
  std::filesystem::path table_file() const { return folder_.path() / "SCORE.DTA"; }

 private:
  test::TempDirectory folder_{"kc-soak"};
};

bool in_a_level(Screen s) {
  return s != Screen::kTitle && s != Screen::kTitlePrompt && s != Screen::kInstructions &&
         s != Screen::kLevelMenu;
}

class Soak {
 public:
  explicit Soak(const Options& options)
      : options_(options),
        stream_(options.seed),
        host_(options.keys, [this] { return next_key(); }),
        watch_(folder_.table_file()) {}

  // Plays games until the keys are spent; returns the exit status.
  int run() {
    const auto start = std::chrono::steady_clock::now();
    try {
      check_table();
      for (;;) play_one_game();
    } catch (const KeysSpent&) {
      // The normal end.
    } catch (const std::exception& error) {
      return report_failure(error.what());
    }
    try {
      check_table();
    } catch (const std::exception& error) {
      return report_failure(error.what());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report(seconds);
  }

 private:
  void play_one_game() {
    Console console(host_);
    Game game(console);
    game.score_file = folder_.table_file();
    // The console and the game live only as long as this game does.
    struct Current {
      Soak& soak;
      Current(Soak& s, Console& c, Game& g) : soak(s) {
        soak.console_ = &c;
        soak.game_ = &g;
      }
      ~Current() {
        soak.console_ = nullptr;
        soak.game_ = nullptr;
      }
    } current(*this, console, game);
    stream_.new_player();
    ++games_;
    play_game(game, [this](Screen s) {
      screen_ = s;
      ++entered_[s];
      keys_on_screen_ = 0;
    });
  }

  SoakHost::Arrival next_key() {
    // The game has done all it does with the keys before this one: check it now.
    if (std::string b = broken_screen(console_->screen()); !b.empty()) fail(b);
    if (std::string b = broken_state(game_->state, in_a_level(screen_)); !b.empty()) fail(b);
    check_table();
    if (++keys_on_screen_ > kMostKeysOnOneScreen) {
      fail(std::string("the ") + screen_name(screen_) + " screen took " +
           std::to_string(kMostKeysOnOneScreen) + " keys without handing over");
    }
    return stream_.next(screen_, console_->screen());
  }

  void check_table() {
    if (std::string b = watch_.check(); !b.empty()) fail(b);
  }

  // Keeps the screen as it is now for the report, which comes once the game has unwound.
  [[noreturn]] void fail(const std::string& what) {
    if (console_ != nullptr) {
      screen_at_failure_.clear();
      for (int r = 1; r <= ScreenModel::kRows; ++r) {
        screen_at_failure_ += "  |" + console_->screen().row_bytes(r) + "|\n";
      }
    }
    throw Broken(what);
  }

  int report_failure(const std::string& what) {
    std::printf("soak FAILED: %s\n  seed %llu, key %llu, game %d, screen %s\n", what.c_str(),
                static_cast<unsigned long long>(options_.seed),
                static_cast<unsigned long long>(host_.keys_given()), games_, screen_name(screen_));
    std::printf("  again: game_soak --seed %llu --keys %llu\n",
                static_cast<unsigned long long>(options_.seed),
                static_cast<unsigned long long>(options_.keys));
    if (!screen_at_failure_.empty()) {
      std::printf("  the screen then:\n%s", screen_at_failure_.c_str());
    }
    return 1;
  }

  int report(double seconds) {
    int reached = 0;
    std::string missing;
    for (Screen s : kEveryScreen) {
      if (entered_.count(s) != 0) {
        ++reached;
      } else {
        missing += std::string(" ") + screen_name(s);
      }
    }
    const auto keys = static_cast<unsigned long long>(host_.keys_given());
    std::printf(
        "soak: seed %llu, %llu keys in %.1f s (%.0f keys/s), %d games, %.1f hours of "
        "game time, table rewritten %d times\n",
        static_cast<unsigned long long>(options_.seed), keys, seconds,
        static_cast<double>(keys) / seconds, games_, static_cast<double>(host_.clock_us()) / 3.6e9,
        watch_.rewrites());
    std::printf("screens reached: %d of %zu%s%s\n", reached, std::size(kEveryScreen),
                missing.empty() ? "" : "; never:", missing.c_str());
    for (Screen s : kEveryScreen) {
      std::printf("  %-32s %8llu\n", screen_name(s),
                  static_cast<unsigned long long>(entered_.count(s) ? entered_[s] : 0));
    }
    if (options_.every_screen && !missing.empty()) {
      std::printf("soak FAILED: not every screen was reached (seed %llu)\n",
                  static_cast<unsigned long long>(options_.seed));
      return 1;
    }
    return 0;
  }

  Options options_;
  ScratchFolder folder_;
  KeyStream stream_;
  SoakHost host_;
  TableWatch watch_;
  Console* console_ = nullptr;
  Game* game_ = nullptr;
  Screen screen_ = Screen::kTitle;
  std::uint64_t keys_on_screen_ = 0;
  std::map<Screen, std::uint64_t> entered_;
  int games_ = 0;
  std::string screen_at_failure_;
};

}  // namespace
}  // namespace kc::soak

int main(int argc, char** argv) {
  const kc::soak::Options options = kc::soak::parse_options(argc, argv);
  return kc::soak::Soak(options).run();
}
