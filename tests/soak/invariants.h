#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "game/game.h"

namespace kc::soak {

// What must hold after every key, whatever was typed: the screen and its cursor inside the
// text screen, and the game state inside its ranges. Returns what is broken, or nothing.
std::string broken_screen(const ScreenModel& screen);
// `in_a_level`: the screen showing comes after the level menu, which has set the level.
std::string broken_state(const GameState& state, bool in_a_level);

// Reads the table file again whenever it has changed: it must always hold ten records. And
// looks into its folder whenever that has changed: the table is the only file there.
class TableWatch {
 public:
  explicit TableWatch(std::filesystem::path file) : file_(std::move(file)) {}
  // What is wrong with the file, or nothing; counts the rewrites it saw.
  std::string check();
  int rewrites() const { return rewrites_; }

 private:
  std::filesystem::path file_;
  ino_t inode_ = 0;
  long mtime_ns_ = -1;
  off_t size_ = -1;
  long folder_mtime_ns_ = -1;
  int rewrites_ = -1;  // the first look is no rewrite
};

}  // namespace kc::soak
