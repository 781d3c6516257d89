/*
 * Drives a Keyboard directly, with no host or clock: keys go in through push(), and poll() hands
 * them back oldest first, an empty string meaning that none waits. Function key texts set with
 * program() are looked up when the press is polled, not when it is pushed. The last two tests
 * bracket pushes with begin_busy() and end_busy() to pin down which keys survive a busy spell.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

TEST(Keyboard, DeliversKeysInOrderAndEmptyWhenNone) {
  Keyboard k;
  EXPECT_EQ(k.poll(), "");
  k.push(PcKey::character('a'));
  k.push(PcKey::extended(scan::kUp));
  EXPECT_EQ(k.poll(), "a");
  // The length is given because the first byte is zero; a plain literal would end there and
  // compare as empty.
  EXPECT_EQ(k.poll(), std::string("\0H", 2));
  EXPECT_EQ(k.poll(), "");
  EXPECT_FALSE(k.has_key());
}

TEST(Keyboard, ProgrammedFunctionKeyDeliversItsTextOneBytePerPoll) {
  Keyboard k;
  k.program(1, "ab");
  k.push(PcKey::extended(scan::function_key(1)));
  k.push(PcKey::character('z'));
  EXPECT_EQ(k.poll(), "a");
  EXPECT_TRUE(k.has_key());
  EXPECT_EQ(k.poll(), "b");
  EXPECT_EQ(k.poll(), "z");
}

TEST(Keyboard, UnprogrammedFunctionKeyGivesItsScanCode) {
  Keyboard k;
  k.push(PcKey::extended(scan::function_key(4)));
  EXPECT_EQ(k.poll(), std::string("\0>", 2));  // scan code 62
}

// The press is queued as a key, not as its text, so the text in force at the poll wins.
TEST(Keyboard, ReprogrammingChangesAPressAlreadyWaiting) {
  Keyboard k;
  k.program(2, "\x83");
  k.push(PcKey::extended(scan::function_key(2)));
  k.program(2, "\x85");
  EXPECT_EQ(k.poll(), "\x85");
}

TEST(Keyboard, ProgramTextIsCutToFifteenAndBufferIsBounded) {
  Keyboard k;
  k.program(3, std::string(20, 'q'));
  k.push(PcKey::extended(scan::function_key(3)));
  int bytes = 0;
  while (!k.poll().empty()) ++bytes;
  EXPECT_EQ(bytes, 15);
  // The drain above left the queue empty, so exactly kCapacity pushes fit before one is refused.
  for (std::size_t i = 0; i < Keyboard::kCapacity; ++i) ASSERT_TRUE(k.push(PcKey::character('x')));
  EXPECT_FALSE(k.push(PcKey::character('y')));
}

std::string drained(Keyboard& k) {
  std::string delivered;
  for (std::string key = k.poll(); !key.empty(); key = k.poll()) delivered += key;
  return delivered;
}

TEST(Keyboard, BehindTheKeysOnlyTheOldestTypeAheadStays) {
  Keyboard k;
  k.program(1, "xyz");
  k.push(PcKey::extended(scan::function_key(1)));
  // With F1 in front, 21 keys wait; the busy spell keeps F1 and a to n, fifteen keys that deliver
  // 17 bytes.
  for (char c = 'a'; c <= 't'; ++c) k.push(PcKey::character(static_cast<std::uint8_t>(c)));
  k.begin_busy(Keyboard::Busy::kBehindTheKeys);
  EXPECT_FALSE(k.push(PcKey::character('u')));
  k.end_busy();
  // A function key is one key of the fifteen, whatever its text.
  EXPECT_EQ(drained(k), "xyzabcdefghijklmn");
}

TEST(Keyboard, WhileBusyAKeyArrivingIsKeptOnlyWhileTheTypeAheadHasRoom) {
  struct Case {
    const char* name;
    Keyboard::Busy busy;
    std::string waiting;
    std::string arriving;
    std::string kept;
  };
  const std::string twenty = "abcdefghijklmnopqrst";
  for (const Case& c : {
           // Twelve wait, so m, n and o fill the fifteen places and p, q and r are refused.
           Case{"a moment, room for some", Keyboard::Busy::kForAMoment, "abcdefghijkl", "mnopqr",
                "abcdefghijklmno"},
           Case{"a moment, none waiting", Keyboard::Busy::kForAMoment, "", twenty,
                twenty.substr(0, 15)},
           Case{"a moment, more than fit waiting", Keyboard::Busy::kForAMoment, twenty, "uv",
                twenty},
           Case{"behind, more than fit waiting", Keyboard::Busy::kBehindTheKeys, twenty, "uv",
                twenty.substr(0, 15)},
       }) {
    Keyboard k;
    for (char ch : c.waiting) k.push(PcKey::character(static_cast<std::uint8_t>(ch)));
    k.begin_busy(c.busy);
    for (char ch : c.arriving) k.push(PcKey::character(static_cast<std::uint8_t>(ch)));
    k.end_busy();
    // No longer busy: a burst is taken whole again.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(k.push(PcKey::character('-'))) << c.name;
    EXPECT_EQ(drained(k), c.kept + std::string(20, '-')) << c.name;
  }
}

}  // namespace
}  // namespace kc
