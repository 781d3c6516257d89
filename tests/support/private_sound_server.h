#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kc::test {

// A PulseAudio server of its own with a null sink (no sound card: what is played there is
// only recorded), on a socket in a folder of its own, so that a test or a benchmark can play
// real sound on any machine without disturbing a desktop's own server. Programs reach it by
// PULSE_SERVER (address()). Ended and its folder removed when the object goes.
class PrivateSoundServer {
 public:
  // Starts the server and waits until it answers (at most 20 s); ready() says whether it did.
  PrivateSoundServer();
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // The programs are installed (pulseaudio and pulseaudio-utils).
  static bool installed();
  bool ready() const { return ready_; }
  // The value for PULSE_SERVER.
  const std::string& address() const { return address_; }
  const std::filesystem::path& folder() const { return folder_; }
  // Runs `pactl ARGS` against the server; its output, empty on failure.
  std::string pactl(const std::string& arguments) const;
  // The playback streams connected to the sink now.
  int streams() const;
  // The server's process, whose own wake-ups a test may count.
  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path folder_;
  std::string address_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Records what the server's null sink plays, from the moment it is made, as mono 16-bit
// samples at `kRate` into a file.
class SinkRecording {
 public:
  static constexpr int kRate = 48'000;
  explicit SinkRecording(const PrivateSoundServer& server);
  ~SinkRecording();
  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;

  // The samples recorded so far. The resampling from the sink's own rate leaves a faint
  // ripple where the sound stops, so samples quieter than 1/256 of full scale read as 0.
  std::vector<std::int16_t> samples() const;

 private:
  std::filesystem::path file_;
  pid_t pid_ = -1;
};

}  // namespace kc::test
