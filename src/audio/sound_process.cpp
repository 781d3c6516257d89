#include "audio/sound_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef KC_HAVE_PDEATHSIG
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kc {
namespace {

// What goes over the socket, in records of one size: the same program is at both ends.
struct Command {
  char kind = 0;  // kOpen, kPlay or kStop
  Tone tone;
  std::int64_t start_us = 0;
};
constexpr char kOpen = 'o';
constexpr char kPlay = 'p';
constexpr char kStop = 'x';
// The process's answer to kOpen.
constexpr char kDevice = 'S';
constexpr char kNoDevice = 'B';

// Where the process keeps its socket, every other descriptor closed.
constexpr int kSocketFd = 3;

bool read_fully(int fd, void* into, std::size_t size) {
  auto* bytes = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A peer that has gone must not end the game with SIGPIPE.
ssize_t send_quietly(int fd, const void* data, std::size_t size) {
#ifdef MSG_NOSIGNAL
  return send(fd, data, size, MSG_NOSIGNAL);
#else
  return send(fd, data, size, 0);  // SO_NOSIGPIPE is set on the socket instead
#endif
}

// Waits for the process to end: it does so as soon as its sink has stopped, which closes the
// device at once. One that hangs in its sound system is killed after a while, so that the
// game's end (and the terminal's restoring, which follows) never waits on it.
void reap(pid_t pid) {
  constexpr int kPatienceMs = 500;
  for (int waited_ms = 0;; ++waited_ms) {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    if (waited_ms == kPatienceMs) {
      kill(pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    poll(nullptr, 0, 1);
  }
}

// Closes every descriptor from `first` on. Looking up which are open, rather than closing
// every number up to the limit: that limit can be a million.
void close_from(int first) {
#ifdef KC_HAVE_CLOSE_RANGE
  if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
#endif
  std::vector<int> open_ones;
  if (DIR* folder = opendir("/dev/fd")) {
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
      const int fd = std::atoi(entry->d_name);
      if (fd >= first && fd != own) open_ones.push_back(fd);
    }
    closedir(folder);
  }
  for (const int fd : open_ones) close(fd);
}

// The new process cuts itself off from the game: the terminal, the table and whatever else
// the game holds stay the game's alone (a lock held through an inherited descriptor would
// outlive the game's own release of it), and the terminal's signals stay with the game's
// process group.
void leave_the_game(int socket) {
  setpgid(0, 0);
#ifdef KC_HAVE_PDEATHSIG
  const pid_t game = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != game) _exit(0);  // the game ended before the line above
#endif
  if (socket != kSocketFd) {
    dup2(socket, kSocketFd);
    close(socket);
  }
  const int nothing = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) {
    if (nothing >= 0) {
      dup2(nothing, fd);
    } else {
      close(fd);
    }
  }
  if (nothing > 2) close(nothing);
  close_from(kSocketFd + 1);
}

// The process's whole life: wait to be asked, open, then play what comes until the game
// stops it or goes.
[[noreturn]] void serve(int socket, const SoundProcess::Opener& open) {
  leave_the_game(socket);
  Command command;
  if (!read_fully(kSocketFd, &command, sizeof command) || command.kind != kOpen) _exit(0);
  std::unique_ptr<AudioSink> sink = open();
  const char answer = sink ? kDevice : kNoDevice;
  if (send_quietly(kSocketFd, &answer, 1) != 1 || !sink) _exit(0);
  while (read_fully(kSocketFd, &command, sizeof command) && command.kind == kPlay) {
    sink->play(command.tone, command.start_us);
  }
  sink->stop();
  _exit(0);
}

// The game's end of the process, once it has a device: each tone goes over as it is queued.
class SoundProcessSink final : public AudioSink {
 public:
  SoundProcessSink(int socket, pid_t pid) : socket_(socket), pid_(pid) {
    // A process that stops reading costs the game its tones, never a wait.
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  }
  ~SoundProcessSink() override { stop(); }
  SoundProcessSink(const SoundProcessSink&) = delete;
  SoundProcessSink& operator=(const SoundProcessSink&) = delete;

  void play(const Tone& tone, std::int64_t start_us) override {
    Command command;
    command.kind = kPlay;
    command.tone = tone;
    command.start_us = start_us;
    send_command(command);
  }

  void stop() override {
    Command command;
    command.kind = kStop;
    send_command(command);  // gives the process up itself where it cannot be reached
    if (socket_ >= 0) gone();
  }

  bool plays_through_sound_system() override { return true; }

 private:
  void send_command(const Command& command) {
    if (socket_ < 0) return;
    const auto* bytes = reinterpret_cast<const char*>(&command);
    std::size_t sent = 0;
    while (sent < sizeof command) {
      const ssize_t n = send_quietly(socket_, bytes + sent, sizeof command - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A full socket before the record began: this tone is lost, the next may pass.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && sent == 0) return;
      // Half a record is out: the rest must follow, or the process would read garbage.
      pollfd room{socket_, POLLOUT, 0};
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && poll(&room, 1, 100) > 0) {
        continue;
      }
      gone();
      return;
    }
  }

  // The game is done with the process, or the process has ended or hangs: the sound is
  // over for this game.
  void gone() {
    close(socket_);
    socket_ = -1;
    reap(pid_);
  }

  int socket_;
  pid_t pid_;
};

}  // namespace

SoundProcess::SoundProcess(Opener open, std::chrono::milliseconds answer_within)
    : answer_within_(answer_within) {
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
#if !defined(MSG_NOSIGNAL) && defined(SO_NOSIGPIPE)
  const int on = 1;
  setsockopt(ends[0], SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    try {
      serve(ends[1], open);
    } catch (...) {
      _exit(1);
    }
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return;
  }
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  socket_ = ends[0];
  pid_ = pid;
}

SoundProcess::~SoundProcess() {
  if (socket_ >= 0) close(socket_);  // the process sees the end of its socket, and ends
  if (pid_ > 0) reap(pid_);
}

std::unique_ptr<AudioSink> SoundProcess::open() {
  if (socket_ < 0) return nullptr;
  Command command;
  command.kind = kOpen;
  char answer = 0;
  bool answered =
      send_quietly(socket_, &command, sizeof command) == static_cast<ssize_t>(sizeof command);
  if (answered) {
    pollfd reply{socket_, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&reply, 1, static_cast<int>(answer_within_.count()));
    } while (ready < 0 && errno == EINTR);
    answered = ready > 0 && read_fully(socket_, &answer, 1);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!answered) kill(pid_, SIGKILL);  // still looking, or gone: it ends here either way
  if (answered && answer == kDevice) {
    auto sink = std::make_unique<SoundProcessSink>(socket_, pid_);
    socket_ = -1;
    pid_ = -1;
    return sink;
  }
  close(socket_);
  socket_ = -1;
  reap(pid_);
  pid_ = -1;
  return nullptr;
}

void SoundProcess::abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reaped or handed over, the number may already be another process's.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

}  // namespace kc
