#include <emscripten.h>

#include <exception>
#include <string>

#include "app/flow.h"
#include "app/program_name.h"
#include "app/score_file_check.h"
#include "console/console.h"
#include "game/game.h"
#include "web/web_host.h"

namespace {

EM_JS(void, kc_page_ended, (const char* message), { Module.kcPage.ended(UTF8ToString(message)); });

// What the game is doing, for the page: leaving the page in a round or a level loses it (the
// page asks first), and a round's clock runs on while the player is away (the page says so).
enum class Activity { kBetweenLevels = 0, kInLevel = 1, kInRound = 2 };

EM_JS(void, kc_page_activity, (int activity), { Module.kcPage.activity(activity); });

Activity activity_of(kc::Screen screen) {
  switch (screen) {
    case kc::Screen::kLetterRound:
    case kc::Screen::kWordRound:
      return Activity::kInRound;
    // The title, its instructions, the menu and the top-ten table: nothing is under way (a
    // level's result is in the table before it shows).
    case kc::Screen::kTitle:
    case kc::Screen::kTitlePrompt:
    case kc::Screen::kInstructions:
    case kc::Screen::kLevelMenu:
    case kc::Screen::kTopTen:
    case kc::Screen::kQuit:
      return Activity::kBetweenLevels;
    default:
      return Activity::kInLevel;
  }
}

}  // namespace

// The same game as on the terminal, on the page's console. The page shows how it ended: the
// player quit, or the one line a terminal would print to stderr.
int main() {
  std::string message;
  try {
    // The page has put the stored table in place: a level whose result could not be recorded
    // is never begun.
    kc::check_score_file(kc::kScoreFileName);
    kc::WebHost host;
    kc::Console console(host);
    kc::Game game(console);
    kc::play_game(
        game, [](kc::Screen screen) { kc_page_activity(static_cast<int>(activity_of(screen))); });
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = kc::kUnexpectedFailure;
  }
  // The page's one line, as a terminal run prints it to stderr.
  if (!message.empty()) message = std::string(kc::kProgramName) + ": " + message;
  kc_page_ended(message.c_str());
  return message.empty() ? 0 : 1;
}
