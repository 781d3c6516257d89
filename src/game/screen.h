#pragma once

namespace kc {

// One value per screen of the game. Every screen is a function that draws, reads keys,
// changes the game state and returns the screen that follows; no screen returns to the one
// that called it.
enum class Screen {
  kTitle,         // the animated title with its tunes
  kTitlePrompt,   // space bar to play, i for instructions
  kInstructions,  // the four help pages
  kLevelMenu,     // levels 1 to 16, 17 to quit
  kLevelSetup,    // the chosen level's values, then the name
  kNameEntry,
  kSkillQuestion,    // Beginning, Intermediate or Advanced
  kLevelStart,       // first page of a level, by skill
  kFingerPlacement,  // where the fingers go; drill page 1 continues on it
  kDrillPage1,
  kDrillPage2,
  kDrillPage3,
  kDrillPage4,
  kLetterIntro,  // the letter round's introduction page
  kLetterRound,
  kLetterResults,
  kNoErrorPage,    // the ending of either results screen after a round without errors
  kWordPartStart,  // second half of a level, by skill
  kWordDrill,
  kWordIntro,         // the word round's introduction page; notes the base score
  kWordInstructions,  // the additional instructions page
  kWordRound,
  kWordResults,
  kPlayAgain,    // play the level again (Y/N)?
  kAdvancement,  // go on to the next level (Y/N)?
  kTopTen,       // the ten best results and SCORE.DTA
  kQuit,
};

const char* screen_name(Screen screen);

}  // namespace kc
