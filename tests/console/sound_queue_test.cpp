/*
 * Beeps, lets the clock run to one second, and expects the second beep to start at that moment
 * without moving the clock further.
 */
#include "console/sound_queue.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/scripted_host.h"

namespace kc {
namespace {

TEST(SoundQueueTest, ABeepAfterTheQueueHasDrainedStartsAtOnce) {
  ScriptedHost host;
  Console console(host);
  console.beep();
  host.sleep_until(1'000'000);
  console.beep();
  ASSERT_EQ(host.sounds().size(), 2u);
  EXPECT_EQ(host.sounds()[1].start_us, 1'000'000);
  EXPECT_EQ(host.clock_us(), 1'000'000);
}

}  // namespace
}  // namespace kc
