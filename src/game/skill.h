#pragma once
#include <algorithm>
#include <cmath>

namespace kc {

// The three kinds of typist the skill question tells apart. The game state keeps only the
// two paces the answer sets, so everything that depends on the skill reads it from them.
enum class Skill { kBeginning, kIntermediate, kAdvanced };

struct SkillPaces {
  Skill skill;
  char answer;  // the key that picks it at the skill question, in upper case
  const char* name;
  float letter_pace;  // polls per row of the letter round's fall, before the 0.8
  float word_pace;    // polls per row of the word round's fall, before the 0.8
};

// In the order of the enum, so paces_of() can index it.
inline constexpr SkillPaces kSkills[] = {
    {Skill::kBeginning, 'B', "Beginning", 100, 500},
    {Skill::kIntermediate, 'I', "Intermediate", 50, 250},
    {Skill::kAdvanced, 'A', "Advanced", 10, 80},
};

constexpr const SkillPaces& paces_of(Skill skill) {
  return kSkills[static_cast<int>(skill)];
}

// Advanced typists skip the finger placement, the drill pages and the word drill. Every
// question about the skill is one of these two, on the letter pace.
constexpr bool is_advanced(float letter_pace) {
  return letter_pace < paces_of(Skill::kIntermediate).letter_pace;
}
constexpr bool is_beginning(float letter_pace) {
  return letter_pace == paces_of(Skill::kBeginning).letter_pace;
}

// A pace is not a count of polls itself: a row waits the pace times 0.8 polls.
inline constexpr float kPaceToPolls = 0.8f;

// The letter round's first rows fall slower, so the player has time to find the keys: the
// round's first row of the fall waits three times its budget, the second twice, every later
// one (the rows of every later character too) once. `rows_before` counts the rows of the
// round that came before this one.
inline constexpr int kLetterWarmUpRows = 2;
inline int letter_row_polls(float letter_pace, int rows_before) {
  const int warm_up = std::max(1, kLetterWarmUpRows + 1 - rows_before);
  return static_cast<int>(std::lround(letter_pace * static_cast<float>(warm_up) * kPaceToPolls));
}

// A row of the word round's fall. A pace is always set by the skill question; at least one
// poll keeps time moving anyway.
inline int word_row_polls(float word_pace) {
  return std::max(1, static_cast<int>(std::lround(word_pace * kPaceToPolls)));
}

}  // namespace kc
