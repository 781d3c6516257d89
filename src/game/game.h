#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "game/skill.h"

namespace kc {

// The characters expected at the wrong keystrokes of a round. The count goes on past the
// room of the list; the list keeps the first 80, which are the ones the results screen
// lists, so a key held down cannot push the early mistakes out.
class ErrorList {
 public:
  static constexpr std::size_t kCapacity = 80;
  void clear() { entries_.clear(); }
  void record(char expected) {
    if (entries_.size() < kCapacity) entries_.push_back(expected);
  }
  // The entries held, in the order of the wrong keystrokes.
  const std::string& entries() const { return entries_; }

 private:
  std::string entries_;
};

enum class RoundKind { kLetters, kWords };

// The values that live for the whole run and carry information from screen to screen. The
// numbers are single precision, as the game has always kept them; they hold whole values.
struct GameState {
  float level = 0;
  float level_key_count = 0;
  std::string player_name;
  float letter_pace = 0;  // the skill's two paces (game/skill.h)
  float word_pace = 0;
  float score = 0;
  float level_maximum = 0;
  float base_score = 0;
  float typed_character_count = 0;  // becomes the words per minute on the word results screen
  float error_count = 0;
  ErrorList error_list;
  float last_pick = 0;  // the index of the last random draw of a letter or a word
  RoundKind last_round = RoundKind::kLetters;

  // What the skill question leaves: the skill's two paces.
  void set_skill(Skill skill) {
    letter_pace = paces_of(skill).letter_pace;
    word_pace = paces_of(skill).word_pace;
  }
  bool is_beginning() const { return kc::is_beginning(letter_pace); }
  bool is_advanced() const { return kc::is_advanced(letter_pace); }
};

// The top-ten table's file, in the current directory.
inline constexpr const char* kScoreFileName = "SCORE.DTA";

// Everything a screen works with: the console, the game state and the run-wide values.
struct Game {
  explicit Game(Console& c) : console(c) {}

  Console& console;
  GameState state;
  // The row of the top-ten table that holds the result placed last in this run; 0 before.
  int newest_entry_position = 0;
  // The score table lives in the current directory; tests point it elsewhere.
  std::filesystem::path score_file = kScoreFileName;
};

}  // namespace kc
