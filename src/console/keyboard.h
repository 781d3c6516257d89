#pragma once
#include <array>
#include <cstddef>
#include <deque>
#include <string>

#include "console/pc_key.h"

namespace kc {

// The type-ahead buffer and the programmable function keys. Keys wait here until the game
// polls; a programmed function key is expanded when it is read, so reprogramming a key
// changes what a press already waiting delivers, as on the PC.
class Keyboard {
 public:
  // Far more than anyone types ahead; the bound only keeps a stuck key from growing memory.
  static constexpr std::size_t kCapacity = 4096;
  static constexpr std::size_t kMaxProgramLength = 15;
  static constexpr int kFunctionKeys = 10;

  // Returns false when the buffer is full and the key was dropped.
  bool push(PcKey key);
  bool has_key() const { return !pending_.empty() || !buffer_.empty(); }
  // One poll: empty when no key waits; one byte; a function key's text one byte per poll;
  // else NUL and the scan code.
  std::string poll();
  // Function key n (1 to 10) then delivers `text` (cut to 15 characters); an empty text
  // gives the key back its plain scan code.
  void program(int n, std::string text);

 private:
  std::deque<PcKey> buffer_;
  std::string pending_;  // the rest of a function key's text still to deliver
  std::array<std::string, kFunctionKeys> programs_{};
};

}  // namespace kc
