/*
 * Runs the program in a tmux pane and lets a test watch it from outside. A shell script and the
 * test meet through files in a temporary directory: stty_before says the script is ready, go
 * releases it, and status, stty_after and finished appear in that order once the program has
 * ended. The exit status and the terminal comparison therefore need wait_until_finished first.
 * Screen reading is separate: captured lines are cut down to a grid of 80 by 25 cells.
 */
#include "support/game_in_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/utf8.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kGameRows = 25;
constexpr int kGameColumns = 80;

// What the pane's terminal is set to, beyond the line settings: the screen in use, the
// cursor, keypad and mouse modes, wrapping and the scroll region.
const std::string kTerminalModes =
    "alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag} "
    "keypad_cursor=#{keypad_cursor_flag} mouse=#{mouse_any_flag} insert=#{insert_flag} "
    "origin=#{origin_flag} wrap=#{wrap_flag}";
// The scroll region, which must again be the whole pane, whatever its size is by then.
const std::string kScrollRegion = "#{scroll_region_upper} #{scroll_region_lower} #{pane_height}";

// The East Asian wide ranges that a terminal shows in two cells; the title's double-width
// letters are the fullwidth forms.
bool is_wide(char32_t c) {
  // The fullwidth A, U+FF21, falls in the range from FF00 and takes two cells; the halfwidth forms
  // from FF61 on take one.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// The characters of a UTF-8 line, each with its code point; a byte that is no UTF-8 (tmux
// sends none) stands for itself.
std::vector<std::pair<std::string, char32_t>> utf8_characters(const std::string& line) {
  std::vector<std::pair<std::string, char32_t>> characters;
  std::size_t i = 0;
  while (i < line.size()) {
    // The fallback has length 1, so a bad byte still moves the index on and the loop ends.
    const Utf8Character character =
        utf8_character(line, i).value_or(Utf8Character{static_cast<unsigned char>(line[i]), 1});
    characters.emplace_back(line.substr(i, character.length), character.code);
    i += character.length;
  }
  return characters;
}

}  // namespace

std::string empty_score_file() {
  std::string text;
  // A record is 10 bytes with its line end, so the file is 101 bytes with the closing 0x1A, the
  // DOS end-of-file mark.
  for (int i = 0; i < 10; ++i) text += "\"\",0,0,0\r\n";
  return text + '\x1a';
}

const std::vector<std::string>& launch_files() {
  // Kept in byte order, the order directory_names() returns, so the two lists can be compared
  // directly. SCORE.DTA is not among them, as the constructor writes it and not the script.
  static const std::vector<std::string> names = {
      "finished", "game.pid", "go", "run.sh", "status", "stderr.txt", "stty_after", "stty_before"};
  return names;
}

GameScreen::GameScreen(const std::vector<std::string>& pane_lines, int pane_columns,
                       int pane_lines_count)
    : pane_lines_(pane_lines), cells_(kGameRows, std::vector<std::string>(kGameColumns, " ")) {
  // A pane of 100 by 30 gives top 2 (5 / 2 rounded down) and left 10. A pane smaller than the
  // screen gives 0, not a negative offset.
  const int top = std::max(0, (pane_lines_count - kGameRows) / 2);
  const int left = std::max(0, (pane_columns - kGameColumns) / 2);
  for (int row = 0; row < kGameRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(top + row);
    // The capture may hold fewer lines than the pane; the rows left over stay blank.
    if (index >= pane_lines_.size()) break;
    // Counts pane cells, not bytes or characters, so what follows a wide character keeps its true
    // column.
    int x = 0;
    for (const auto& [bytes, code] : utf8_characters(pane_lines_[index])) {
      const int column = x - left;
      if (column >= 0 && column < kGameColumns) cells_[row][column] = bytes;
      if (is_wide(code)) {
        ++x;
        // The second cell is emptied rather than left blank, so joined text holds the wide
        // character once with no space after it. At column -1 only its right half lies on the
        // screen, and cell 0 is emptied.
        if (column + 1 >= 0 && column + 1 < kGameColumns) cells_[row][column + 1] = "";
      }
      ++x;
    }
  }
}

std::string GameScreen::cells(int row, int column, int count) const {
  std::string text;
  if (row < 1 || row > kGameRows) return text;
  // Columns outside 1 to 80 are skipped: five cells from column 79 give only 79 and 80.
  for (int c = column; c < column + count && c <= kGameColumns; ++c) {
    if (c >= 1) text += cells_[row - 1][c - 1];
  }
  return text;
}

std::string GameScreen::row(int row) const {
  std::string text = cells(row, 1, kGameColumns);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

GameInPane::GameInPane(const Launch& launch, const std::optional<std::string>& score_file)
    : columns_(launch.columns), lines_(launch.lines) {
  if (score_file) std::ofstream(file("SCORE.DTA"), std::ios::binary) << *score_file;
  const fs::path script = dir_.path() / "run.sh";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // before tmux runs it. The trap runs an empty command instead of ignoring the signal, because an
  // ignored signal would stay ignored in the program. The inner shell writes its own process id
  // and then becomes the command through exec, which keeps that id. The last sleep holds the pane
  // open so that it can still be captured.
  std::ofstream(script) << "cd " << shell_quoted(dir_.path().string()) << " || exit 1\n"
                        << "trap : INT\n"   // Ctrl+C is for the program, not the script
                        << "ulimit -c 0\n"  // a crash case leaves no core behind
                        << "stty -g > stty_before\n"
                        << "while [ ! -e go ]; do sleep 0.02; done\n"
                        << "sh -c 'echo $$ > game.pid; exec \"$@\" 2> stderr.txt' sh "
                        << launch.command_prefix << " " << shell_quoted(KC_BINARY) << " "
                        << launch.stdout_redirect << "\n"
                        << "echo $? > status\n"
                        << "stty -g > stty_after\n"
                        << "touch finished\n"
                        << "exec sleep 600\n";
  pane_ = std::make_unique<TmuxSession>(launch.columns, launch.lines,
                                        "sh " + shell_quoted(script.string()));
  // The script now waits for go, so the modes read next are those from before the program touched
  // the terminal.
  started_ = eventually([&] { return fs::exists(file("stty_before")); });
  modes_before_ = pane_->display(kTerminalModes);
  std::ofstream(file("go")) << "go\n";
}

GameScreen GameInPane::screen() const {
  return GameScreen(pane_->capture(), columns_, lines_);
}

bool GameInPane::wait_for_title_prompt() {
  return pane_->wait_for_text(kTitlePrompt, kTitleTimeout);
}

bool GameInPane::wait_until_finished() {
  return eventually([&] { return fs::exists(file("finished")); });
}

// std::stol throws when the text holds no number.
pid_t GameInPane::game_pid() const {
  return static_cast<pid_t>(std::stol(read_text_file(file("game.pid"))));
}

int GameInPane::exit_status() const {
  return std::stoi(read_text_file(file("status")));
}

std::vector<std::string> GameInPane::stderr_lines() const {
  std::vector<std::string> lines;
  std::istringstream text(read_text_file(file("stderr.txt")));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> GameInPane::directory_names() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void GameInPane::expect_terminal_as_before() {
  const std::string before = read_text_file(file("stty_before"));
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(read_text_file(file("stty_after")), before) << "line settings changed";
  EXPECT_EQ(pane_->display(kTerminalModes), modes_before_) << "terminal modes changed";
  std::istringstream region(pane_->display(kScrollRegion));
  // tmux counts lines from 0, so a full region in a pane of 30 lines reads 0 29 30. An empty
  // answer leaves upper at -1, which fails the check.
  int upper = -1, lower = -1, height = -1;
  region >> upper >> lower >> height;
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(lower, height - 1);
}

std::string dump(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace kc::test
