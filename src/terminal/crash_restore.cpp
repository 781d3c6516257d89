#include "terminal/crash_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "terminal/signal_safe_write.h"

namespace kc {
namespace {

constexpr std::array<int, 4> kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// Far more than any terminal's restore takes; a handler may not allocate.
char g_bytes[1024];
std::size_t g_length = 0;
termios g_modes{};
bool g_installed = false;
struct sigaction g_previous[kFaults.size()];

void on_fault(int signal_number) {
  write_all(STDOUT_FILENO, g_bytes, g_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_modes);
  // The handler was reset to the default on entry (SA_RESETHAND) and the signal is not
  // blocked (SA_NODEFER): this ends the program as the fault would have.
  raise(signal_number);
}

}  // namespace

void CrashRestore::install(const std::string& bytes, const termios& modes) {
  if (installed_) return;
  if (g_installed) throw std::logic_error("only one crash restore may exist at a time");
  g_length = std::min(bytes.size(), sizeof g_bytes);
  std::memcpy(g_bytes, bytes.data(), g_length);
  g_modes = modes;
  struct sigaction action {};
  action.sa_handler = on_fault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < kFaults.size(); ++i) {
    sigaction(kFaults[i], &action, &g_previous[i]);
  }
  installed_ = g_installed = true;
}

void CrashRestore::remove() {
  if (!installed_) return;
  for (std::size_t i = 0; i < kFaults.size(); ++i) {
    sigaction(kFaults[i], &g_previous[i], nullptr);
  }
  installed_ = g_installed = false;
}

}  // namespace kc
