#pragma once
#include <string>
#include <string_view>

#include "game/game.h"
#include "support/level_setup.h"
#include "support/scenario.h"

namespace kc::test {

inline const char* skill_name(Skill skill) {
  return paces_of(skill).name;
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
