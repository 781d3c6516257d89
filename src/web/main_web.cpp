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
    kc::play_game(game);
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
