/*
 * Drives a bell sink with hand-picked times and counts the rings through the callback it is built
 * on. Playing a beep only schedules it: the ring comes from the first tick whose time has reached
 * the beep's start, and next_tick_us() gives the earliest start still waiting, or nothing.
 */
#include "audio/bell_sink.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

struct BellFixture : ::testing::Test {
  int rings = 0;
  BellSink sink{[this] { ++rings; }};
};

TEST_F(BellFixture, RingsEachBeepWhenItStarts) {
  sink.play(kBeepTone, 1'000);
  sink.play(kBeepTone, 221'000);
  EXPECT_EQ(sink.next_tick_us(), 1'000);
  sink.tick(999);
  EXPECT_EQ(rings, 0);
  sink.tick(1'000);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(sink.next_tick_us(), 221'000);
  sink.tick(100'000);
  EXPECT_EQ(rings, 1);
  sink.tick(221'000);
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(sink.next_tick_us(), std::nullopt);
  // A beep that has rung is forgotten, so a much later tick adds no ring.
  sink.tick(1'000'000);
  EXPECT_EQ(rings, 2);
}

TEST_F(BellFixture, KeepsNotesAndSilencesQuiet) {
  sink.play(Tone{1760, kNoteDurationUs}, 0);
  sink.play(Tone{0, kNoteGapUs}, kNoteDurationUs);
  sink.play(Tone{800, 100'000}, 0);  // a tone of the beep's pitch is not a beep
  EXPECT_EQ(sink.next_tick_us(), std::nullopt);
  sink.tick(10'000'000);
  EXPECT_EQ(rings, 0);
}

TEST_F(BellFixture, RingsOnceForBeepsThatFellDueTogether) {
  // All five starts, from 0 to four beep lengths, lie before the tick at ten, so one ring answers
  // them all.
  for (int i = 0; i < 5; ++i) sink.play(kBeepTone, i * kBeepTone.duration_us);
  sink.tick(10 * kBeepTone.duration_us);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(sink.next_tick_us(), std::nullopt);
}

TEST_F(BellFixture, StopForgetsTheBeepsStillToCome) {
  sink.play(kBeepTone, 5'000);
  sink.stop();
  sink.tick(10'000);
  EXPECT_EQ(rings, 0);
  EXPECT_EQ(sink.next_tick_us(), std::nullopt);
}

}  // namespace
}  // namespace kc
