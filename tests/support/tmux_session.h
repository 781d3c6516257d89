#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kc::test {

// Runs a shell command line and returns what it printed on stdout; `status` gets the exit
// status when given.
std::string run_command(const std::string& command_line, int* status = nullptr);

// Quotes a text for the shell.
std::string shell_quoted(const std::string& text);

// A private tmux server with one detached session, for driving the real program in a real
// pseudo-terminal. Its socket name is unique, so tests never meet each other or the user's
// own sessions; the server is killed when the session object goes.
class TmuxSession {
 public:
  static bool available();

  // Starts `command` (a shell command line) in a window of `columns` x `lines`; all other
  // calls act on that window's pane.
  TmuxSession(int columns, int lines, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's text, one line per row, trailing blanks cut.
  std::vector<std::string> capture() const;
  std::string capture_text() const;
  // Types the text as it is.
  void type(const std::string& text) const;
  // Presses keys by tmux's names ("Space", "Enter", "C-c", "F1").
  void press(const std::string& key_name) const;
  void resize(int columns, int lines) const;
  // A tmux format evaluated for the pane, such as "#{alternate_on}".
  std::string display(const std::string& format) const;
  // Any other tmux command, on this server; returns what it printed.
  std::string command(const std::string& arguments) const;

  // Polls the pane until `done` holds for its text, or the time is up.
  bool wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool wait_for_text(const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  std::string socket_;
  // The program's pane: the first pane of the first window, whichever window is current.
  std::string target_ = "kc:0.0";
};

// Polls until `done` holds or the time is up.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The whole content of a file, or empty when it cannot be read.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace kc::test
