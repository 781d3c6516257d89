#include <string>
#include <string_view>

#include "app/app.h"

namespace kc {
namespace {

constexpr std::string_view kTitleText = " KEYCASCADE ";
constexpr std::string_view kSubtitle = " Nimble Fingers Trainer";
constexpr std::string_view kFirstTune = "MB ABC BCA FGE GFE ABC";
constexpr std::string_view kSecondTune = "MB FGGF";

constexpr int kTitleWidth = 40;
constexpr int kFirstLetterColumn = 15;
constexpr int kNameRow = 12;
constexpr int kSubtitleRow = 15;
constexpr int kSlideColumns = 8;
// Shows as a blank, so it wipes the cell a letter has just left.
constexpr char kWipe = '\xFF';

// Every print of the title hides the cursor and ends its line; the cursor is placed before
// each print, so the line end never shows.
void put(Console& c, int row, int column, std::string_view text) {
  c.hide_cursor();
  c.print_line_at(row, column, text);
}

void drop_letters(Console& c) {
  // The ten letters and then the closing blank, which only wipes; one column each, strictly
  // one after another.
  for (int k = 0; k <= 10; ++k) {
    const int column = kFirstLetterColumn + k;
    const std::string letter(1, kTitleText[static_cast<std::size_t>(k) + 1]);
    for (int row = 2; row <= kNameRow; ++row) {
      put(c, row, column, letter);
      put(c, row - 1, column, std::string(1, kWipe));
      c.show_moment(kTitleFallStepUs);
    }
  }
}

void slide_in_subtitle(Console& c) {
  // Step k shows the last k characters of the subtitle from column 1: it grows out of the
  // left edge, its end first.
  const int length = static_cast<int>(kSubtitle.size());
  for (int k = 1; k <= length; ++k) {
    for (int column = 1; column <= k; ++column) {
      put(c, kSubtitleRow, column,
          kSubtitle.substr(static_cast<std::size_t>(length - k + column - 1), 1));
    }
    c.show_moment(kTitleGrowStepUs);
  }
  // The leading blank wipes the cell the text leaves, so the whole text moves one column.
  for (int column = 1; column <= kSlideColumns; ++column) {
    put(c, kSubtitleRow, column, kSubtitle);
    c.show_moment(kTitleSlideStepUs);
  }
}

}  // namespace

void play_title_sequence(Console& console) {
  // Background music: the animation goes on while the tune plays.
  console.play_tune(kFirstTune);
  console.clear();
  console.set_width(kTitleWidth);
  drop_letters(console);
  console.play_tune(kSecondTune);  // joins the queue behind the rest of the first tune
  slide_in_subtitle(console);
  console.show_moment(kTitlePauseUs);
  console.set_width(80);
  console.clear();
}

Screen show_title(Game& game) {
  play_title_sequence(game.console);
  // The start-up goes on after the title: the content tables are built in, so what is left
  // before the prompt is to give F1 to F3 their codes.
  program_function_keys(game.console);
  return Screen::kTitlePrompt;
}

}  // namespace kc
