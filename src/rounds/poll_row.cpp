/*
 * Spends one row's polls on the keys that come and turns the verdict that ends a round into the
 * next screen.
 */
#include "rounds/poll_row.h"

#include <stdexcept>

namespace kc {

Screen screen_after(Verdict verdict, RoundKind round) {
  const bool letters = round == RoundKind::kLetters;
  switch (verdict) {
    case Verdict::kToMenu:
      return Screen::kLevelMenu;
    case Verdict::kToResults:
      return letters ? Screen::kLetterResults : Screen::kWordResults;
    case Verdict::kToIntro:
      return letters ? Screen::kLetterIntro : Screen::kWordIntro;
    case Verdict::kGoOn:
    case Verdict::kTyped:
      break;
  }
  // Reached by kGoOn and kTyped, the two verdicts for which leaves_round is false.
  throw std::logic_error("the round goes on");
}

Verdict poll_row(Console& console, int budget,
                 const std::function<Verdict(const std::string& key)>& judge) {
  for (int left = budget; left > 0;) {
    const Console::PollRun run = console.poll_run(left);
    // Of 10 polls, a run that uses 4 leaves 6 for the next.
    left -= run.polls_used;
    if (run.key.empty()) break;
    const Verdict verdict = judge(run.key);
    if (verdict != Verdict::kGoOn) return verdict;
  }
  return Verdict::kGoOn;
}

}  // namespace kc
