#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/level_setup.h"
#include "support/scenario.h"

namespace kc::test {

// Keys for the script: each byte of `text` one key.
inline std::vector<PcKey> keys(std::string_view text) {
  std::vector<PcKey> out;
  for (char c : text) out.push_back(PcKey::character(static_cast<std::uint8_t>(c)));
  return out;
}

inline std::vector<PcKey> operator+(std::vector<PcKey> a, const std::vector<PcKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Plays the word round as a player does: whenever a new word has been drawn it reads the word
// off the screen (row 20 from column 39, between the markers) and asks `plan` what to type
// for it. The keys arrive from that moment (and `start_after_ms`) on, `key_gap_ms` apart
// (0: all at once).
// Every frame is also handed to `on_frame`, for tests that watch the fall.
class WordTypist {
 public:
  using Plan = std::function<std::vector<PcKey>(const std::string& word)>;
  using FrameObserver = std::function<void(const ScreenModel&, std::int64_t now_us)>;

  WordTypist(Scenario& s, Plan plan)
      : s_(s), plan_(std::move(plan)), seen_pick_(s.game.state.last_pick) {
    s_.host.on_present([this](const ScreenModel& screen, std::int64_t now_us) {
      notice_new_word(screen, now_us);
      if (on_frame) on_frame(screen, now_us);
    });
  }
  ~WordTypist() { s_.host.on_present(nullptr); }
  WordTypist(const WordTypist&) = delete;
  WordTypist& operator=(const WordTypist&) = delete;

  static bool shows_round(const ScreenModel& screen) {
    return cells(screen, 20, 33, 5) == "=====" && cells(screen, 20, 47, 5) == "=====";
  }
  static std::string word_between_markers(const ScreenModel& screen) {
    std::string word = cells(screen, 20, 39, 8);
    word.erase(word.find(' ') == std::string::npos ? word.size() : word.find(' '));
    return word;
  }

  // The words shown, and their list indexes, in the order they were drawn. A word drawn when
  // the time is already up is never shown, so it is not among them.
  std::vector<std::string> words;
  std::vector<int> picks;
  // Sees every frame, after a new word in it has been noted.
  FrameObserver on_frame;
  std::int64_t key_gap_ms = 20;
  // How long after the word appears the first key comes.
  std::int64_t start_after_ms = 0;

 private:
  void notice_new_word(const ScreenModel& screen, std::int64_t now_us) {
    const float pick = s_.game.state.last_pick;
    if (pick == seen_pick_ || !shows_round(screen)) return;
    seen_pick_ = pick;
    const std::string word = word_between_markers(screen);
    words.push_back(word);
    picks.push_back(static_cast<int>(pick));
    s_.host.at_ms(now_us / 1000).after_ms(start_after_ms);
    bool first = true;
    for (const PcKey& key : plan_(word)) {
      if (!first) s_.host.after_ms(key_gap_ms);
      first = false;
      s_.host.press(key);
    }
  }

  Scenario& s_;
  Plan plan_;
  float seen_pick_;
};

// The keys that type a word right and confirm it.
inline std::vector<PcKey> typed_right(const std::string& word) {
  return keys(word + " ");
}

}  // namespace kc::test
