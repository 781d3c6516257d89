#pragma once
#include <gtest/gtest.h>

#include <string>

#include "window/window_game.h"

namespace kc::test {

// Waits until row `row` of the game's window reads `text`; on failure says so and shows the
// screen.
::testing::AssertionResult wait_for_row(
    const WindowGame& game, int row, const std::string& text,
    std::chrono::milliseconds timeout = std::chrono::seconds(15));

// What a level played through left to be recorded.
struct PlayedLevel {
  int score = 0;
  int words_per_minute = 0;
  // The table file after it, when the table was empty before.
  std::string table_file() const;
};

// From the title through the space bar and the level menu (1) to the question of the name.
void go_to_the_name_of_level_one(const WindowGame& game);

// Plays level 1 as the Advanced player "Ace" from the title to the top-ten table through the
// window's keys: the space bar, the menu's number, the name and the skill, a few letters of the
// letter round read off the screen, F1, Enter, one word of the word round, F1, Enter and N.
// Checks each screen on the way, and that the table shows the result first.
void play_level_to_table(const WindowGame& game, PlayedLevel& played);

}  // namespace kc::test
