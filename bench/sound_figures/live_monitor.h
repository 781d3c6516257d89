#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kc::bench {

// What a PulseAudio server's null sink plays, read live from its monitor (parec through a
// pipe), with the moment each piece arrived, so that the moment a sound reached the sink can
// be told on this program's steady clock: the moment the monitor delivered it. The
// monitor's own delay (its recording latency, asked to be 2 ms) is included, so the figures
// are upper bounds.
//
// An idle null sink renders in long irregular blocks, and its monitor then hands over
// seconds of samples at once, which no arrival time can place; so a stream of silence
// (pacat from /dev/zero) keeps the sink running at a steady pace, as a desktop's sink runs
// while anything plays, and the monitor delivers every few milliseconds.
class LiveMonitor {
 public:
  static constexpr int kRate = 48'000;
  explicit LiveMonitor(const std::string& server_address);
  ~LiveMonitor();
  LiveMonitor(const LiveMonitor&) = delete;
  LiveMonitor& operator=(const LiveMonitor&) = delete;

  // Waits (at most 10 s) until the monitor has delivered half a second: its first moments
  // come in bursts. False when it never did.
  bool wait_until_flowing();
  // The steady-clock moment (us) of the first audible sample that arrived after `after_us`,
  // waiting for it up to `give_up_us`; nothing when none came.
  std::optional<std::int64_t> onset_after(std::int64_t after_us, std::int64_t give_up_us);
  // The steady-clock moment of the last audible sample so far; nothing before any.
  std::optional<std::int64_t> last_sound_us();

 private:
  struct Piece {
    std::int64_t arrived_us;
    std::size_t end;  // samples received up to and with this piece
  };
  void read_all();
  std::int64_t moment_of(std::size_t sample) const;  // under the lock

  pid_t pacer_ = -1;
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::int16_t> samples_;
  std::vector<Piece> pieces_;
  std::optional<std::size_t> last_audible_;
  std::thread reader_;
};

}  // namespace kc::bench
