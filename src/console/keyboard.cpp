/*
 * Queues keys under a limit set by the busy flag and hands them out one poll at a time, finishing
 * a function key's text before touching the next key.
 */
#include "console/keyboard.h"

namespace kc {

bool Keyboard::push(PcKey key) {
  if (buffer_.size() >= (busy_ ? kTypeAhead : kCapacity)) return false;
  buffer_.push_back(key);
  return true;
}

std::string Keyboard::poll() {
  if (pending_.empty() && !buffer_.empty()) {
    const PcKey key = buffer_.front();
    buffer_.pop_front();
    // Scan 60 gives 2; cursor up, 72, gives 14 and so keeps its plain scan code.
    const int n = key.is_extended() ? key.scan - scan::kF1 + 1 : 0;
    if (n >= 1 && n <= kFunctionKeys && !programs_[n - 1].empty()) {
      pending_ = programs_[n - 1];
    } else {
      return key.text();
    }
  }
  if (pending_.empty()) return {};
  std::string byte(1, pending_.front());
  pending_.erase(0, 1);
  return byte;
}

void Keyboard::begin_busy(Busy busy) {
  busy_ = true;
  // Shrinking cuts from the back, so the newest keys go.
  if (busy == Busy::kBehindTheKeys && buffer_.size() > kTypeAhead) buffer_.resize(kTypeAhead);
}

void Keyboard::program(int n, std::string text) {
  if (n < 1 || n > kFunctionKeys) return;
  if (text.size() > kMaxProgramLength) text.resize(kMaxProgramLength);
  programs_[n - 1] = std::move(text);
}

}  // namespace kc
