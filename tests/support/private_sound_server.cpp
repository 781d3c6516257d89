/*
 * Gives a test a PulseAudio server of its own with a null sink, so that sound can be played and
 * recorded without a sound card. The server, the pactl queries and the recorder all start through
 * one fork and exec helper, and their files lie in one temporary folder. The constructor returns
 * once pactl gets an answer, the server dies or 20 seconds pass. A recording writes into the
 * server's folder, so it should end before the server does.
 */
#include "support/private_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace kc::test {
namespace {

bool executable(const char* path) {
  return access(path, X_OK) == 0;
}

// Starts `argv` with its output to `out` (or /dev/null), in an environment of the server's.
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
            const std::string& out = "/dev/null") {
  const pid_t pid = fork();
  // The parent leaves here, with -1 if the fork failed; the rest runs in the child alone.
  if (pid != 0) return pid;
  const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // The copies made by dup2 lack the close-on-exec flag, so the standard streams survive execv
  // while the descriptors opened above are closed.
  if (output >= 0) dup2(output, STDOUT_FILENO);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
  }
  // The server keeps its runtime files, cookie and configuration in the folder, never in the
  // user's own; and it must not look for a desktop session's bus.
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  unsetenv("DISPLAY");
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails. _exit skips the exit handlers and the buffered output that the
  // child inherited from the test.
  _exit(127);
}

void end(pid_t pid) {
  // kill() takes 0 as the caller's whole process group and -1 as every process it may signal, so
  // neither may reach it.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

bool PrivateSoundServer::installed() {
  return executable("/usr/bin/pulseaudio") && executable("/usr/bin/pactl") &&
         executable("/usr/bin/parec");
}

PrivateSoundServer::PrivateSoundServer() {
  if (!installed()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "kc-pulse-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself and makes the folder with mode 0700, on which
  // the anonymous access below relies.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  const std::string socket = (folder_ / "socket").string();
  address_ = "unix:" + socket;
  // -n: no configuration but the modules named here. Anonymous access: the socket is in a
  // folder only this user can enter.
  pid_ = spawn({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                "--use-pid-file=no", "--disallow-exit", "-L", "module-null-sink sink_name=null",
                "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
               folder_);
  // Ready once it answers a client; the socket appears a moment before that.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready_ && std::chrono::steady_clock::now() < give_up) {
    // WNOHANG returns 0 while the server runs. Once it has ended, this call has reaped it, so the
    // id is cleared to keep the destructor from signalling a process that has since taken the
    // number.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    ready_ = pactl("info").find("Server Name") != std::string::npos;
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PrivateSoundServer::~PrivateSoundServer() {
  // The server must be gone before its folder is removed, as it keeps its socket and runtime files
  // there.
  end(pid_);
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string PrivateSoundServer::pactl(const std::string& arguments) const {
  const std::string out = (folder_ / "pactl.out").string();
  std::vector<std::string> argv = {"/usr/bin/pactl", "--server=" + address_};
  std::string word;
  // The added space closes the last word: "list short sink-inputs" becomes three arguments. There
  // is no quoting, so an argument cannot contain a space.
  for (const char c : arguments + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      argv.push_back(word);
      word.clear();
    }
  }
  const pid_t pid = spawn(argv, folder_, out);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "";
  }
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int PrivateSoundServer::streams() const {
  const std::string list = pactl("list short sink-inputs");
  int lines = 0;
  // pactl prints one line per stream. A failed query gives empty text and so also counts as 0.
  for (const char c : list) lines += c == '\n';
  return lines;
}

SinkRecording::SinkRecording(const PrivateSoundServer& server)
    : file_(server.folder() / ("recording-" + std::to_string(getpid()) + ".raw")) {
  pid_ = spawn(
      {"/usr/bin/parec", "--server=" + server.address(), "--device=null.monitor", "--raw",
       "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=5"},
      server.folder(), file_.string());
}

SinkRecording::~SinkRecording() {
  end(pid_);
}

std::vector<std::int16_t> SinkRecording::samples() const {
  std::ifstream in(file_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The recorder may still be writing, so an odd last byte is left out: 5 bytes give 2 samples.
  std::vector<std::int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Unsigned bytes keep the low one from spreading its sign over the high one: 0x34 0x12 gives
    // 4660, and 0x00 0xFF gives -256.
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    // Values from -127 to 127 count as silence; -128 and 128 are kept.
    out[i] = (value > -128 && value < 128) ? std::int16_t{0} : value;
  }
  return out;
}

}  // namespace kc::test
