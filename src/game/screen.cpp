/*
 * Turns a screen value into a fixed, readable label through one switch, without touching the
 * console or the game state.
 */
#include "game/screen.h"

namespace kc {

// The result points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* screen_name(Screen screen) {
  switch (screen) {
    case Screen::kTitle:
      return "title";
    case Screen::kTitlePrompt:
      return "title prompt";
    case Screen::kInstructions:
      return "instructions";
    case Screen::kLevelMenu:
      return "level menu";
    case Screen::kLevelSetup:
      return "level set-up";
    case Screen::kNameEntry:
      return "name entry";
    case Screen::kSkillQuestion:
      return "skill question";
    case Screen::kLevelStart:
      return "level start";
    case Screen::kFingerPlacement:
      return "finger-placement page";
    case Screen::kDrillPage1:
      return "drill page 1";
    case Screen::kDrillPage2:
      return "drill page 2";
    case Screen::kDrillPage3:
      return "drill page 3";
    case Screen::kDrillPage4:
      return "drill page 4";
    case Screen::kLetterIntro:
      return "letter-round introduction page";
    case Screen::kLetterRound:
      return "letter round";
    case Screen::kLetterResults:
      return "letter results screen";
    // Both results screens can end here, so this label alone doesn't tell which round came before.
    case Screen::kNoErrorPage:
      return "no-error page";
    case Screen::kWordPartStart:
      return "word part start";
    case Screen::kWordDrill:
      return "word drill page";
    case Screen::kWordIntro:
      return "word-round introduction page";
    case Screen::kWordInstructions:
      return "additional instructions page";
    case Screen::kWordRound:
      return "word round";
    case Screen::kWordResults:
      return "word results screen";
    case Screen::kPlayAgain:
      return "play-again question";
    case Screen::kAdvancement:
      return "advancement question";
    case Screen::kTopTen:
      return "top-ten table";
    case Screen::kQuit:
      return "quit";
  }
  // Reached only by a value outside the enumerators, such as 99 cast to Screen. With no default
  // above, compilers that check switches can report a newly added screen without a case.
  return "?";
}

}  // namespace kc
