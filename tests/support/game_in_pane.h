#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "support/tmux_session.h"

namespace kc::test {

// The prompt that ends the title, and how long a test waits for it: the title plays for about
// six seconds in real time, and a slow (sanitised, loaded) machine gets a wide margin.
inline const std::string kTitlePrompt = "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS";
inline constexpr std::chrono::seconds kTitleTimeout{40};

struct Launch {
  std::string command_prefix;   // such as "env TERM=dumb"
  std::string stdout_redirect;  // such as "> /dev/null"
  int columns = 100;
  int lines = 30;
};

// The ten empty records that a new installation's SCORE.DTA holds.
std::string empty_score_file();

// The files the launch script itself leaves in the program's directory; anything else there
// was made by the program.
const std::vector<std::string>& launch_files();

// The program's 80 x 25 screen as it stands centred in a captured pane of the given size:
// rows and columns counted from 1 as the program counts them. Each character of the pane is
// one cell, a wide one (the double-width letters of the title) two.
class GameScreen {
 public:
  GameScreen(const std::vector<std::string>& pane_lines, int pane_columns, int pane_lines_count);

  // Row `row` (1 to 25) as 80 cells, trailing blanks cut; a cell is one UTF-8 character.
  std::string row(int row) const;
  // `count` cells from (row, column), blanks included.
  std::string cells(int row, int column, int count) const;
  const std::vector<std::string>& pane_lines() const { return pane_lines_; }

 private:
  std::vector<std::string> pane_lines_;
  // Rows 1 to 25, each 80 cells.
  std::vector<std::vector<std::string>> cells_;
};

// The program started from a small script in a tmux pane, in a fresh directory of its own
// that is its current directory. The script notes the terminal's line settings, waits for
// the test's go-ahead (so the test can note the terminal's modes too), runs the program, and
// then notes its exit status and the line settings again.
class GameInPane {
 public:
  // `score_file`: the bytes of SCORE.DTA, written into the directory before the program
  // starts (the program does not start without it); nullopt for no such file.
  explicit GameInPane(const Launch& launch = {},
                      const std::optional<std::string>& score_file = empty_score_file());

  bool started() const { return started_; }
  TmuxSession& pane() { return *pane_; }
  // The program's screen as the pane shows it now.
  GameScreen screen() const;
  const std::filesystem::path& directory() const { return dir_.path(); }
  std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }
  // Waits until the title has played and its prompt shows.
  bool wait_for_title_prompt();
  bool wait_until_finished();
  pid_t game_pid() const;
  int exit_status() const;
  std::vector<std::string> stderr_lines() const;
  // The names in the program's directory, sorted.
  std::vector<std::string> directory_names() const;

  // The terminal after the program is the terminal before it (gtest checks).
  void expect_terminal_as_before();

 private:
  TempDirectory dir_;
  std::unique_ptr<TmuxSession> pane_;
  int columns_;
  int lines_;
  bool started_ = false;
  std::string modes_before_;
};

// The pane's lines, for a failure message.
std::string dump(const std::vector<std::string>& lines);

}  // namespace kc::test
