#pragma once

namespace kc {

// Every screen of the game, once: its value in `Screen`, the name it is known by, and the
// function that shows it, declared in its folder's header (app/app.h, lessons/lessons.h,
// rounds/rounds.h, records/records.h). The enumeration, screen_name() and the dispatcher
// (app/flow.cpp) are all made from this one list, so a screen added here is added to each.
// Every screen is a function that draws, reads keys, changes the game state and returns the
// screen that follows; no screen returns to the one that called it.
// clang-format off
#define KC_SCREENS(SCREEN)                                                            \
  SCREEN(kTitle,            "title",                          show_title)             \
  SCREEN(kTitlePrompt,      "title prompt",                   show_title_prompt)      \
  SCREEN(kInstructions,     "instructions",                   show_instructions)      \
  SCREEN(kLevelMenu,        "level menu",                     show_level_menu)        \
  SCREEN(kLevelSetup,       "level set-up",                   show_level_setup)       \
  SCREEN(kNameEntry,        "name entry",                     show_name_entry)        \
  SCREEN(kSkillQuestion,    "skill question",                 show_skill_question)    \
  SCREEN(kLevelStart,       "level start",                    show_level_start)       \
  SCREEN(kFingerPlacement,  "finger-placement page",          show_finger_placement)  \
  SCREEN(kDrillPage1,       "drill page 1",                   show_drill_page_1)      \
  SCREEN(kDrillPage2,       "drill page 2",                   show_drill_page_2)      \
  SCREEN(kDrillPage3,       "drill page 3",                   show_drill_page_3)      \
  SCREEN(kDrillPage4,       "drill page 4",                   show_drill_page_4)      \
  SCREEN(kLetterIntro,      "letter-round introduction page", show_letter_intro)      \
  SCREEN(kLetterRound,      "letter round",                   show_letter_round)      \
  SCREEN(kLetterResults,    "letter results screen",          show_letter_results)    \
  SCREEN(kNoErrorPage,      "no-error page",                  show_no_error_page)     \
  SCREEN(kWordPartStart,    "word part start",                show_word_part_start)   \
  SCREEN(kWordDrill,        "word drill page",                show_word_drill)        \
  SCREEN(kWordIntro,        "word-round introduction page",   show_word_intro)        \
  SCREEN(kWordInstructions, "additional instructions page",   show_word_instructions) \
  SCREEN(kWordRound,        "word round",                     show_word_round)        \
  SCREEN(kWordResults,      "word results screen",            show_word_results)      \
  SCREEN(kPlayAgain,        "play-again question",            show_play_again)        \
  SCREEN(kAdvancement,      "advancement question",           show_advancement)       \
  SCREEN(kTopTen,           "top-ten table",                  show_top_ten)
// clang-format on

enum class Screen {
#define KC_SCREEN_VALUE(value, name, show) value,
  KC_SCREENS(KC_SCREEN_VALUE)
#undef KC_SCREEN_VALUE
  // Not a screen: the player has chosen to end the game, and nothing follows.
  kQuit,
};

// Every screen of the list above, in its order (kQuit is none of them).
inline constexpr Screen kEveryScreen[] = {
#define KC_SCREEN_VALUE(value, name, show) Screen::value,
    KC_SCREENS(KC_SCREEN_VALUE)
#undef KC_SCREEN_VALUE
};

const char* screen_name(Screen screen);

}  // namespace kc
