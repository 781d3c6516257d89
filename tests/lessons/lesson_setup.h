#pragma once
#include <string>
#include <string_view>

#include "game/game.h"
#include "support/scenario.h"

namespace kc::test {

enum class Skill { kBeginning, kIntermediate, kAdvanced };

inline const char* skill_name(Skill skill) {
  switch (skill) {
    case Skill::kBeginning:
      return "Beginning";
    case Skill::kIntermediate:
      return "Intermediate";
    case Skill::kAdvanced:
      return "Advanced";
  }
  return "?";
}

// The state the skill question and the level menu leave behind.
inline void set_player(GameState& state, Skill skill, int level) {
  state.level = static_cast<float>(level);
  switch (skill) {
    case Skill::kBeginning:
      state.letter_pace = 100;
      state.word_pace = 500;
      break;
    case Skill::kIntermediate:
      state.letter_pace = 50;
      state.word_pace = 250;
      break;
    case Skill::kAdvanced:
      state.letter_pace = 10;
      state.word_pace = 80;
      break;
  }
}

inline std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// What the level header row shows: 23 blanks, then the header from column 24.
inline std::string header_row(std::string_view header) {
  return blanks(23) + std::string(header);
}

inline const PcKey kCode133 = PcKey::character(133);

}  // namespace kc::test
