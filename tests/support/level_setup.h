#pragma once
#include <string>
#include <utility>

#include "content/content.h"
#include "game/game.h"

namespace kc::test {

// The state the level menu and the player's questions leave behind: the level with its count
// of keys, the player's name, and the skill's paces.
inline void set_up_level(GameState& state, int level, Skill skill, std::string name = "Ace") {
  state.level = static_cast<float>(level);
  state.level_key_count = static_cast<float>(content::key_threshold(level));
  state.player_name = std::move(name);
  state.set_skill(skill);
}

}  // namespace kc::test
