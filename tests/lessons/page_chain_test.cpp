/*
 * Checks how the opening pages of a level follow one another for each skill, which keys lead
 * where, and what a page leaves on the screen for the next. The PageChain tests take single
 * transitions from the kChain table and then whole walks, in which walk steps until a screen
 * outside kLessonPages turns up and the visited list is compared with a path. The DrillPages tests
 * look at typed-ahead keys and at leftovers of the page before. Drill page 1 empties the keyboard
 * when it is entered, so scripts that must get past it delay their keys by 10 ms.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/content.h"
#include "lessons/lesson_setup.h"

namespace kc::test {
namespace {

// The scripts type the drill lines of this level, so the scenario must be set up with the same
// one; otherwise the typed keys would not match the page.
constexpr int kLevel = 4;

// Returns 0 for a page without a drill line, which script_leaving takes as the sign to type f
// instead.
int drill_number(Screen page) {
  switch (page) {
    case Screen::kDrillPage1:
      return 1;
    case Screen::kDrillPage2:
      return 2;
    case Screen::kDrillPage3:
      return 3;
    case Screen::kDrillPage4:
      return 4;
    default:
      return 0;
  }
}

// The ways a script can leave a page: by completing what it asks for, or by one of the paging
// keys.
enum class Way { kFinish, kF1, kF3, kCode133, kF2, kEsc };

const char* way_name(Way way) {
  switch (way) {
    case Way::kFinish:
      return "finished";
    case Way::kF1:
      return "F1";
    case Way::kF3:
      return "F3";
    case Way::kCode133:
      return "code 133";
    case Way::kF2:
      return "F2";
    case Way::kEsc:
      return "ESC";
  }
  return "?";
}

// Scripts leaving `page` the given way. The keys come a moment after the page is entered, so
// that drill page 1's emptying of the keyboard does not swallow them. A line is left in its
// middle, to show that the rest of it is skipped.
void script_leaving(Scenario& s, Screen page, Way way) {
  s.host.after_ms(10);
  const int j = drill_number(page);
  // The result of drill_line is the exact text the page expects, so typing it whole completes the
  // page without a beep.
  const std::string_view line = j == 0 ? std::string_view("f") : content::drill_line(kLevel, j);
  if (way == Way::kFinish) {
    s.host.type(line);
    return;
  }
  // Three right keys come before the paging key, so the page has to give up a line already begun.
  // The introduction page has no line and gets the paging key alone.
  if (j != 0) s.host.type(line.substr(0, 3));
  switch (way) {
    case Way::kF1:
      s.host.press(kF1);
      break;
    case Way::kF3:
      s.host.press(kF3);
      break;
    case Way::kCode133:
      s.host.press(kCode133);
      break;
    case Way::kF2:
      s.host.press(kF2);
      break;
    case Way::kEsc:
      s.host.press(kEsc);
      break;
    // Already dealt with by the early return above; the case is here so that the switch names each
    // value of Way.
    case Way::kFinish:
      break;
  }
}

// Drill page 1 is only ever drawn on the finger-placement page.
Screen enter(Scenario& s, Screen page) {
  if (page == Screen::kDrillPage1) {
    // The finger-placement page needs no key, so the delayed script is still unsent when drill
    // page 1 empties the keyboard.
    EXPECT_EQ(s.step(Screen::kFingerPlacement), page);
  }
  return s.step(page);
}

// One page as one skill meets it: where its forward keys lead and where F2 leads. ESC has no field
// because the test expects the level menu for it on each page.
struct ChainLink {
  Skill skill;
  Screen page;
  Screen forward;
  Screen back;
  std::vector<Way> forward_ways;
};

// Code 133 comes out of the typing check as an outcome of its own, not as F1 or F3, yet the drill
// pages must treat it as a way forward too.
const std::vector<Way> kDrillForward = {Way::kFinish, Way::kF1, Way::kF3, Way::kCode133};
// On the introduction page "finished" is the f key; F3 and code 133 are ignored there.
const std::vector<Way> kIntroForward = {Way::kFinish, Way::kF1};

// Pages that a skill passes over have no row. Going back from drill page 2 leads to the
// finger-placement page, since drill page 1 cannot be drawn without it, and the first page a skill
// stops at goes back to the menu. The rows copy the two lists above when the program starts, so
// those lists must stay defined before this table.
const ChainLink kChain[] = {
    {Skill::kBeginning, Screen::kDrillPage1, Screen::kDrillPage2, Screen::kLevelMenu,
     kDrillForward},
    {Skill::kBeginning, Screen::kDrillPage2, Screen::kDrillPage3, Screen::kFingerPlacement,
     kDrillForward},
    {Skill::kBeginning, Screen::kDrillPage3, Screen::kDrillPage4, Screen::kDrillPage2,
     kDrillForward},
    {Skill::kBeginning, Screen::kDrillPage4, Screen::kLetterIntro, Screen::kDrillPage3,
     kDrillForward},
    {Skill::kBeginning, Screen::kLetterIntro, Screen::kLetterRound, Screen::kDrillPage4,
     kIntroForward},
    {Skill::kIntermediate, Screen::kDrillPage3, Screen::kDrillPage4, Screen::kLevelMenu,
     kDrillForward},
    {Skill::kIntermediate, Screen::kDrillPage4, Screen::kLetterIntro, Screen::kDrillPage3,
     kDrillForward},
    {Skill::kIntermediate, Screen::kLetterIntro, Screen::kLetterRound, Screen::kDrillPage4,
     kIntroForward},
    {Skill::kAdvanced, Screen::kLetterIntro, Screen::kLetterRound, Screen::kLevelMenu,
     kIntroForward},
};

TEST(PageChain, EveryPageLeadsForwardBackAndToTheMenu) {
  for (const ChainLink& link : kChain) {
    // The forward ways plus F2 and ESC make six runs for a drill row and four for an introduction
    // row: 6 x 6 + 3 x 4 = 48 runs, each in a fresh scenario so that no keys or screen contents
    // carry over.
    std::vector<std::pair<Way, Screen>> ways;
    for (Way way : link.forward_ways) ways.emplace_back(way, link.forward);
    ways.emplace_back(Way::kF2, link.back);
    ways.emplace_back(Way::kEsc, Screen::kLevelMenu);
    for (const auto& [way, next] : ways) {
      SCOPED_TRACE(std::string(skill_name(link.skill)) + ", " + screen_name(link.page) + ", " +
                   way_name(way));
      Scenario s;
      set_up_level(s.game.state, kLevel, link.skill);
      script_leaving(s, link.page, way);
      EXPECT_EQ(enter(s, link.page), next);
      EXPECT_EQ(s.host.keys_left(), 0u);
      // A line broken off by a paging key must not count as a typing error.
      EXPECT_EQ(s.beeps(), 0);
    }
  }
}

TEST(PageChain, AnIntermediatePlayerStartsAtDrillPageThreeWithoutAKey) {
  Scenario s;
  set_up_level(s.game.state, kLevel, Skill::kIntermediate);
  EXPECT_EQ(s.step(Screen::kFingerPlacement), Screen::kDrillPage1);
  // With no key scripted, a wait on drill page 1 would throw ScriptExhausted, so the page must
  // pass this player on by itself.
  EXPECT_EQ(s.step(Screen::kDrillPage1), Screen::kDrillPage3);
}

// These are the screens walk will run. The letter round and the level menu are left out, which is
// what ends a walk.
const std::set<Screen> kLessonPages = {
    Screen::kLevelStart, Screen::kFingerPlacement, Screen::kDrillPage1, Screen::kDrillPage2,
    Screen::kDrillPage3, Screen::kDrillPage4,      Screen::kLetterIntro};

// Steps from page to page while the level's opening pages last; returns where they lead.
Screen walk(Scenario& s, Screen first) {
  // The loop tests a screen before stepping it, so the screen returned has not been run and is
  // missing from the visited list. A script that is too short ends the walk with an exception
  // rather than an endless loop.
  Screen screen = first;
  while (kLessonPages.count(screen) != 0) screen = s.step(screen);
  return screen;
}

using Path = std::vector<Screen>;

const Path kBeginningPath = {Screen::kLevelStart, Screen::kFingerPlacement, Screen::kDrillPage1,
                             Screen::kDrillPage2, Screen::kDrillPage3,      Screen::kDrillPage4,
                             Screen::kLetterIntro};
// Drill page 1 belongs to this path although no line is typed there: it is visited and left at
// once for drill page 3.
const Path kIntermediatePath = {Screen::kLevelStart, Screen::kFingerPlacement,
                                Screen::kDrillPage1, Screen::kDrillPage3,
                                Screen::kDrillPage4, Screen::kLetterIntro};
const Path kAdvancedPath = {Screen::kLevelStart, Screen::kLetterIntro};

// The lines can be fewer than the drill pages on the path, because a page that is merely passed
// through takes no typing.
struct Walk {
  Skill skill;
  Path path;
  std::vector<int> lines;  // the drill lines the player meets
};

// Copies the paths above during start-up, so it has to stay below them.
const Walk kWalks[] = {
    {Skill::kBeginning, kBeginningPath, {1, 2, 3, 4}},
    {Skill::kIntermediate, kIntermediatePath, {3, 4}},
    {Skill::kAdvanced, kAdvancedPath, {}},
};

TEST(PageChain, FinishingEveryLineWalksTheSkillsPagesToTheLetterRound) {
  for (const Walk& w : kWalks) {
    SCOPED_TRACE(skill_name(w.skill));
    Scenario s;
    set_up_level(s.game.state, 7, w.skill);
    // One delay is enough for the whole walk: once drill page 1 has emptied the keyboard, the
    // later pages keep what was typed ahead. The advanced path never meets that page.
    s.host.after_ms(10);
    for (int j : w.lines) s.host.type(content::drill_line(7, j));
    s.host.type("f");
    EXPECT_EQ(walk(s, Screen::kLevelStart), Screen::kLetterRound);
    EXPECT_EQ(s.visited, w.path);
    EXPECT_EQ(s.beeps(), 0);
  }
}

TEST(PageChain, F1AndF3WalkTheSamePagesWithoutTyping) {
  for (const Walk& w : kWalks) {
    SCOPED_TRACE(skill_name(w.skill));
    Scenario s;
    set_up_level(s.game.state, 7, w.skill);
    s.host.after_ms(10);
    // F1 and F3 alternate, so a beginner's four drill pages get F1, F3, F1, F3. The introduction
    // page ignores F3, so the key after the loop has to be F1.
    for (std::size_t n = 0; n < w.lines.size(); ++n) s.host.press(n % 2 == 0 ? kF1 : kF3);
    s.host.press(kF1);
    EXPECT_EQ(walk(s, Screen::kLevelStart), Screen::kLetterRound);
    EXPECT_EQ(s.visited, w.path);
  }
}

TEST(PageChain, F2WalksBackFromTheIntroductionPageToTheMenu) {
  struct Back {
    Skill skill;
    Path path;
  };
  const Back backs[] = {
      {Skill::kBeginning,
       {Screen::kLetterIntro, Screen::kDrillPage4, Screen::kDrillPage3, Screen::kDrillPage2,
        Screen::kFingerPlacement, Screen::kDrillPage1}},
      {Skill::kIntermediate, {Screen::kLetterIntro, Screen::kDrillPage4, Screen::kDrillPage3}},
      {Skill::kAdvanced, {Screen::kLetterIntro}},
  };
  for (const Back& b : backs) {
    SCOPED_TRACE(skill_name(b.skill));
    Scenario s;
    set_up_level(s.game.state, 7, b.skill);
    // Drill page 1 empties the keyboard when it is drawn, so its F2 comes a moment later.
    for (std::size_t n = 1; n < b.path.size(); ++n) s.host.press(kF2);
    // For the beginner the loop queues five F2 keys. Four lead from the introduction page back to
    // the finger-placement page, the fifth is thrown away when drill page 1 empties the keyboard,
    // and this late one reaches the menu. The other skills use up all of theirs: three for the
    // intermediate player, one for the advanced.
    s.host.after_ms(10).press(kF2);
    EXPECT_EQ(walk(s, Screen::kLetterIntro), Screen::kLevelMenu);
    EXPECT_EQ(s.visited, b.path);
  }
}

TEST(DrillPages, KeysStruckOnTheFingerPlacementPageAreDiscarded) {
  for (Skill skill : {Skill::kBeginning, Skill::kIntermediate}) {
    SCOPED_TRACE(skill_name(skill));
    Scenario s;
    set_up_level(s.game.state, 7, skill);
    // The first line a player must type: an intermediate player passes drill page 1, which still
    // discards the waiting keys, and stops at drill page 3.
    const int first = skill == Skill::kBeginning ? 1 : 3;
    // Keys already waiting when the page is drawn, then the first drill typed properly.
    s.host.type("qq").press(kEsc).after_ms(10).type(content::drill_line(7, first));
    const Screen after_first =
        skill == Skill::kBeginning ? Screen::kDrillPage2 : Screen::kDrillPage4;
    Screen screen = s.step(Screen::kFingerPlacement);
    while (screen != after_first) {
      // A surviving ESC would lead to the menu. Stopping here reports that and keeps the loop from
      // running a screen outside this test.
      ASSERT_NE(screen, Screen::kLevelMenu);
      screen = s.step(screen);
    }
    // A surviving q would have been taken as a wrong key and beeped.
    EXPECT_EQ(s.beeps(), 0);
  }
}

TEST(DrillPages, KeysTypedAheadBetweenDrillPagesAreKept) {
  Scenario s;
  set_up_level(s.game.state, 9, Skill::kBeginning);
  s.host.type(content::drill_line(9, 2)).type(content::drill_line(9, 3));
  EXPECT_EQ(s.step(Screen::kDrillPage2), Screen::kDrillPage3);
  // The script has sent both lines, though drill page 2 has used just the first.
  EXPECT_EQ(s.host.keys_left(), 0u);
  // Drill page 3 finds its whole line already waiting.
  EXPECT_EQ(s.step(Screen::kDrillPage3), Screen::kDrillPage4);
  EXPECT_EQ(s.beeps(), 0);
}

TEST(DrillPages, PagesTwoAndFourStartOnAClearScreen) {
  struct Case {
    Screen page;
    int line;
    const char* request;
  };
  for (const Case& c :
       {Case{Screen::kDrillPage2, 2, "Now try another exercise.  Please type the following:"},
        Case{Screen::kDrillPage4, 4,
             "A final exercise before the letters start to fall.  Please type:"}}) {
    SCOPED_TRACE(screen_name(c.page));
    Scenario s;
    set_up_level(s.game.state, 6, Skill::kBeginning);
    // Fills the screen first, so that the blank rows expected below prove that the page cleared
    // it.
    s.step(Screen::kFingerPlacement);
    EXPECT_THROW(s.step(c.page), ScriptExhausted);
    for (int r = 1; r <= 25; ++r) {
      // Rows not named below stay expected as blank, which catches leftovers of the hand
      // instructions and the tip.
      std::string expected;
      if (r == 2) expected = header_row("LEVEL 6   LETTERS");
      if (r == 9) expected = c.request;
      if (r == 11) expected = content::drill_line(6, c.line);
      if (r == 25) expected = "F1 to next page, F2 to last page, ESC to Menu.";
      EXPECT_EQ(s.row(r), expected) << "row " << r;
    }
    EXPECT_EQ(s.console.screen().cursor().row, 12);
    EXPECT_EQ(s.console.screen().cursor().column, 1);
    EXPECT_TRUE(s.console.screen().cursor().visible);
  }
}

// The rows drill page 3 leaves of the page under it, and what it writes itself.
void expect_drill_page_3_over(Scenario& s, int level, const std::string& header) {
  EXPECT_EQ(s.row(2), header);
  // Without the two leading blanks that the finger-placement page puts before the same words, so
  // this also shows that row 9 was written anew.
  EXPECT_EQ(s.row(9), "Now type the following:");
  EXPECT_EQ(s.row(11), content::drill_line(level, 3));
  // Rows 12 and 14 take the echo and the error message. A paging key leaves both as they were, so
  // drill page 3 has to blank them itself.
  EXPECT_EQ(s.row(12), "");
  EXPECT_EQ(s.row(14), "");
  EXPECT_EQ(s.row(25), "F1 to next page, F2 to last page, ESC to Menu.");
}

TEST(DrillPages, PageThreeIsDrawnOverPageFourWithoutTheFingerPlacement) {
  for (Skill skill : {Skill::kBeginning, Skill::kIntermediate}) {
    SCOPED_TRACE(skill_name(skill));
    Scenario s;
    set_up_level(s.game.state, 13, skill);
    // A wrong key leaves an echo and a message on drill page 4 before going back.
    s.host.type("x").press(kF2);
    EXPECT_EQ(s.step(Screen::kDrillPage4), Screen::kDrillPage3);
    EXPECT_THROW(s.step(Screen::kDrillPage3), ScriptExhausted);
    expect_drill_page_3_over(s, 13, header_row("LEVEL 13   LETTERS"));
    // Drill page 4 had cleared the screen and drill page 3 adds no hand instructions, so rows 4, 5
    // and 7 are blank for both skills.
    EXPECT_EQ(s.row(4), "");
    EXPECT_EQ(s.row(5), "");
    EXPECT_EQ(s.row(7), "");
  }
}

TEST(DrillPages, PageThreeCoversTheLongerLineAndRequestOfPageTwo) {
  Scenario s;
  set_up_level(s.game.state, 13, Skill::kBeginning);
  // Guards the premise: if the line of page 2 were not the longer one, nothing of it could show
  // past the end of the new line and the test would prove nothing.
  ASSERT_GT(content::drill_line(13, 2).size(), content::drill_line(13, 3).size());
  s.host.type("sss").type("x").press(kF1);
  EXPECT_EQ(s.step(Screen::kDrillPage2), Screen::kDrillPage3);
  EXPECT_THROW(s.step(Screen::kDrillPage3), ScriptExhausted);
  expect_drill_page_3_over(s, 13, header_row("LEVEL 13   LETTERS"));
}

TEST(DrillPages, AnIntermediatePlayersPageThreeStandsOnTheFingerPlacementPage) {
  Scenario s;
  set_up_level(s.game.state, 13, Skill::kIntermediate);
  s.step(Screen::kFingerPlacement);
  EXPECT_EQ(s.step(Screen::kDrillPage1), Screen::kDrillPage3);
  EXPECT_THROW(s.step(Screen::kDrillPage3), ScriptExhausted);
  expect_drill_page_3_over(s, 13, header_row("LEVEL 13   LETTERS"));
  // Drill page 3 does not clear the screen, so the instructions and the tip of the page under it
  // must still be there.
  EXPECT_EQ(s.row(4), "  Place the fingers of your left hand on the letters");
  EXPECT_EQ(s.row(7), "  " + std::string(content::finger_tip(13).first_line));
}

TEST(DrillPages, F2FromPageTwoDrawsTheFingerPlacementPageAnew) {
  Scenario s;
  set_up_level(s.game.state, 8, Skill::kBeginning);
  s.host.type("x").press(kF2);
  // Going back leads to the finger-placement page, not straight to drill page 1, because that page
  // redraws the instructions which drill page 2 had cleared.
  EXPECT_EQ(s.step(Screen::kDrillPage2), Screen::kFingerPlacement);
  EXPECT_EQ(s.step(Screen::kFingerPlacement), Screen::kDrillPage1);
  EXPECT_THROW(s.step(Screen::kDrillPage1), ScriptExhausted);
  EXPECT_EQ(s.row(4), "  Place the fingers of your left hand on the letters");
  EXPECT_EQ(s.row(7), "  " + std::string(content::finger_tip(8).first_line));
  EXPECT_EQ(s.row(9), "  Now type the following:");
  EXPECT_EQ(s.row(11), content::drill_line(8, 1));
  EXPECT_EQ(s.row(12), "");
  EXPECT_EQ(s.row(14), "");
}

TEST(DrillPages, TheLastKeyOfALineClearsTheEchoAndTheNextPageFollows) {
  Scenario s;
  set_up_level(s.game.state, 3, Skill::kBeginning);
  s.host.type(content::drill_line(3, 2));
  // No key after the line: the page must hand over by itself.
  EXPECT_EQ(s.step(Screen::kDrillPage2), Screen::kDrillPage3);
  // The finished line is still on row 11, since the next page draws nothing until it is stepped;
  // the echo and the cursor are already gone.
  EXPECT_EQ(s.row(11), content::drill_line(3, 2));
  EXPECT_EQ(s.row(12), "");
  EXPECT_FALSE(s.console.screen().cursor().visible);
}

}  // namespace
}  // namespace kc::test
