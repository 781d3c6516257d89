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
//
// The type-ahead rule lives here and nowhere else. While a screen reads keys, every key the
// host hands over is kept, however many come in one burst (a pasted drill line, a test driver
// sending a word at once): the game takes them one by one as fast as they came. While the game
// cannot take keys (a visible moment, a tune, a wait for room in the sound queue), a key that
// arrives is kept only while fewer than a PC's type-ahead of 15 wait, and the rest are dropped
// as they come, so that a flood is over for the game once it is over at the keyboard. Keys that
// were waiting already stay and are judged by the next poll, with one exception: a full sound
// queue means the game is hundreds of sounds behind the keys, a flood that would leave it deaf
// for minutes, and then only the oldest 15 of them stay.
class Keyboard {
 public:
  // The bound of one burst; it only keeps a stuck key from growing memory.
  static constexpr std::size_t kCapacity = 4096;
  // What a PC's keyboard buffer keeps ahead of a program that is busy.
  static constexpr std::size_t kTypeAhead = 15;
  static constexpr std::size_t kMaxProgramLength = 15;
  static constexpr int kFunctionKeys = 10;

  enum class Busy {
    kForAMoment,     // every key waiting stays
    kBehindTheKeys,  // only the oldest kTypeAhead waiting keys stay
  };

  // Returns false when the key was dropped: the buffer holds a burst's bound, or the game is
  // busy and the type-ahead is full.
  bool push(PcKey key);
  bool has_key() const { return !pending_.empty() || !buffer_.empty(); }
  // One poll: empty when no key waits; one byte; a function key's text one byte per poll;
  // else NUL and the scan code.
  std::string poll();
  // The game cannot take keys until end_busy().
  void begin_busy(Busy busy);
  void end_busy() { busy_ = false; }
  // Function key n (1 to 10) then delivers `text` (cut to 15 characters); an empty text
  // gives the key back its plain scan code.
  void program(int n, std::string text);

 private:
  std::deque<PcKey> buffer_;
  std::string pending_;  // the rest of a function key's text still to deliver
  std::array<std::string, kFunctionKeys> programs_{};
  bool busy_ = false;
};

}  // namespace kc
