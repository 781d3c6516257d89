#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The screens of the start-up and of a level's set-up. Each draws its page, takes keys and
// returns the screen that follows.

// --- The title

// How long each step of the title stays on screen. A row of a falling letter lasts 30 ms, so
// a letter drops in a third of a second and the eye can follow it, while the ten letters are
// down in under four seconds; the subtitle grows a little faster, since it only has to read as
// motion, and slides slower, one column at a time, so the slide is seen as a slide. The pause
// lets the finished picture be read. All told the title lasts about 6.3 s, shorter than the
// first tune (about 7.5 s), so the second tune is still to come on the prompt and nothing of
// the title drags.
inline constexpr std::int64_t kTitleFallStepUs = 30'000;
inline constexpr std::int64_t kTitleGrowStepUs = 35'000;
inline constexpr std::int64_t kTitleSlideStepUs = 70'000;
inline constexpr std::int64_t kTitlePauseUs = 1'300'000;

// Plays the animated title on the 40-column screen with its two tunes and leaves the screen
// cleared at 80 columns, the tunes still playing.
void play_title_sequence(Console& console);

// The title, and then the rest of the start-up before the title prompt.
Screen show_title(Game& game);

// F1, F2 and F3 send the single characters 130, 131 and 132. Done after the title, as the
// last step before the title prompt.
void program_function_keys(Console& console);

// "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"
Screen show_title_prompt(Game& game);

// The four help pages, each turned with the space bar; the last leads to the level menu.
Screen show_instructions(Game& game);

// --- The level menu and the player

// The menu's number from the slots of a line entry: the first two keys joined (a single key
// with a blank behind it); 0 when the space bar came first.
double menu_choice(const std::vector<std::string>& slots);

Screen show_level_menu(Game& game);
// The chosen level's values, then a clear screen for the name.
Screen show_level_setup(Game& game);

// "Type in your (first or last) name and press the space bar."
Screen show_name_entry(Game& game);
// "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?"
Screen show_skill_question(Game& game);

// --- The two halves of a level

// The first page of the current level for the current skill.
Screen show_level_start(Game& game);
// The second half of a level: the word drill, or straight to the word round for Advanced.
Screen show_word_part_start(Game& game);

}  // namespace kc
