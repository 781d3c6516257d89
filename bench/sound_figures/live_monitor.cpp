/*
 * Records what a sound server plays and tells when sound arrived. The constructor starts one child
 * that plays silence and another that records the null sink's monitor into a pipe, which a reader
 * thread empties into a growing list of samples. Each chunk read is stored with its arrival time,
 * and the queries turn a sample's index back into a moment through those chunks. One mutex guards
 * the samples, the chunks and the last audible index, and a condition variable wakes waiting
 * queries.
 */
#include "sound_figures/live_monitor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kc::bench {
namespace {
// Arrival times and the limits given to onset_after() are compared on this clock, so callers must
// take their moments from it too.
std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// Quieter than this is the resampler's ripple around silence, not sound.
bool audible(std::int16_t sample) {
  // The limits themselves are still silence: 128 is not audible, 129 is.
  return sample > 128 || sample < -128;
}
}  // namespace

LiveMonitor::LiveMonitor(const std::string& server_address) {
  const std::string server = "--server=" + server_address;
  const std::string rate = "--rate=" + std::to_string(kRate);
  pacer_ = fork();
  if (pacer_ == 0) {
    const int zero = open("/dev/zero", O_RDONLY);
    dup2(zero, STDIN_FILENO);
    execl("/usr/bin/pacat", "pacat", server.c_str(), "--raw", "--format=s16le", rate.c_str(),
          "--channels=1", "--latency-msec=10", "--stream-name=pacer", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // Made after the pacer was forked, so the pacer holds no end of this pipe.
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/usr/bin/parec", "parec", server.c_str(), "--device=null.monitor", "--raw",
          "--format=s16le", rate.c_str(), "--channels=1", "--latency-msec=2",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end left open, read() would not report the end of the stream after the
  // recorder has gone, and the reader thread would never finish.
  close(fds[1]);
  pipe_ = fds[0];
  reader_ = std::thread([this] { read_all(); });
}

LiveMonitor::~LiveMonitor() {
  // The children go first: the recorder's end closes the pipe's last writer, read_all() returns
  // and the join can finish. The read end is closed only after that, since the thread uses it
  // until then.
  for (const pid_t pid : {pid_, pacer_}) {
    if (pid <= 0) continue;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) close(pipe_);
}

void LiveMonitor::read_all() {
  std::int16_t buffer[2048];
  std::size_t carry = 0;  // a byte of a sample split across reads
  unsigned char odd = 0;
  for (;;) {
    // The extra byte makes room for a carried one. Reads of 5 and then 3 bytes give 2 samples with
    // 1 byte carried, then 1 + 3 = 4 bytes, 2 more samples.
    unsigned char bytes[sizeof buffer + 1];
    if (carry) bytes[0] = odd;
    const ssize_t n = read(pipe_, bytes + carry, sizeof buffer);
    if (n <= 0) return;
    const std::int64_t now = steady_us();
    const std::size_t total = carry + static_cast<std::size_t>(n);
    const std::size_t count = total / 2;
    std::memcpy(buffer, bytes, count * 2);
    carry = total % 2;
    if (carry) odd = bytes[total - 1];
    // Locked only after the read, so queries are not held up while the pipe is quiet.
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
      samples_.push_back(buffer[i]);
      if (audible(buffer[i])) last_audible_ = samples_.size() - 1;
    }
    pieces_.push_back(Piece{now, samples_.size()});
    arrived_.notify_all();
  }
}

// Takes no lock itself: the caller must hold mutex_.
std::int64_t LiveMonitor::moment_of(std::size_t sample) const {
  // Ends are exclusive: with pieces ending at 100 and 250, sample 99 is in the first and sample
  // 100 in the second.
  const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), sample,
                                      [](std::size_t s, const Piece& p) { return s < p.end; });
  // When the piece holding it arrived. The sink renders ahead in blocks, and the monitor
  // hands a block over once it is rendered, so the sample's place in its piece tells
  // nothing sure about when it was rendered: the arrival is the bound that holds.
  return piece == pieces_.end() ? steady_us() : piece->arrived_us;
}

std::optional<std::int64_t> LiveMonitor::onset_after(std::int64_t after_us,
                                                     std::int64_t give_up_us) {
  std::unique_lock lock(mutex_);
  // The first sample recorded after the moment.
  std::size_t from = samples_.size();
  while (from > 0 && moment_of(from - 1) > after_us) --from;
  // `from` keeps its place, so each pass looks only at new samples. They are searched before the
  // time limit is checked, and the 50 ms wait lets the limit be noticed even when nothing arrives.
  for (;;) {
    for (; from < samples_.size(); ++from) {
      if (audible(samples_[from])) return moment_of(from);
    }
    if (steady_us() >= give_up_us) return std::nullopt;
    arrived_.wait_for(lock, std::chrono::milliseconds(50));
  }
}

bool LiveMonitor::wait_until_flowing() {
  std::unique_lock lock(mutex_);
  // Waits for half a second's worth of samples since the start, and returns false if 10 s pass
  // without them.
  return arrived_.wait_for(lock, std::chrono::seconds(10),
                           [&] { return samples_.size() >= kRate / 2; });
}

std::optional<std::int64_t> LiveMonitor::last_sound_us() {
  const std::lock_guard lock(mutex_);
  if (!last_audible_) return std::nullopt;
  return moment_of(*last_audible_);
}

}  // namespace kc::bench
