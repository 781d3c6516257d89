#pragma once
#include <cstdint>

#include "console/console.h"
#include "game/game.h"
#include "game/screen.h"

namespace kc {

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

}  // namespace kc
