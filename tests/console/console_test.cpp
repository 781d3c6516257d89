#include "console/console.h"

#include <gtest/gtest.h>

#include "console/scripted_host.h"

namespace kc {
namespace {

constexpr std::int64_t kPeriod = Console::kPollPeriodUs;

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  Console console{host};
};

TEST_F(ConsoleTest, PollRunWithoutKeysLastsItsBudgetExactly) {
  for (int row = 1; row <= 19; ++row) {
    const auto run = console.poll_run(80);
    EXPECT_EQ(run.key, "");
    EXPECT_EQ(run.polls_used, 80);
    EXPECT_EQ(host.clock_us(), row * 80 * kPeriod);
  }
}

TEST_F(ConsoleTest, PollRunCountsThePollThatFindsTheKey) {
  // The polls take the periods ending at 2.5, 5.0, 7.5 ... ms; a key at 6 ms is found by the
  // third, and the game answers it at once.
  host.at_ms(6).type("k");
  const auto run = console.poll_run(80);
  EXPECT_EQ(run.key, "k");
  EXPECT_EQ(run.polls_used, 3);
  EXPECT_EQ(host.clock_us(), 6'000);
  // The rest of the row keeps the schedule: 77 more polls end it at 80 periods.
  const auto rest = console.poll_run(80 - run.polls_used);
  EXPECT_EQ(rest.polls_used, 77);
  EXPECT_EQ(host.clock_us(), 80 * kPeriod);
}

TEST_F(ConsoleTest, KeyWaitingBeforeTheRunIsFoundByTheFirstPoll) {
  host.type("a");
  const auto run = console.poll_run(8);
  EXPECT_EQ(run.key, "a");
  EXPECT_EQ(run.polls_used, 1);
}

TEST_F(ConsoleTest, KeyAfterTheLastPollWaitsForTheNextRun) {
  host.at_ms(21).type("z");  // the 8 polls end at 20 ms
  EXPECT_EQ(console.poll_run(8).key, "");
  EXPECT_EQ(host.clock_us(), 20'000);
  const auto next = console.poll_run(8);  // its polls end at 22.5 and 25 ms
  EXPECT_EQ(next.key, "z");
  EXPECT_EQ(next.polls_used, 1);
}

TEST_F(ConsoleTest, ShowMomentDoesNotShortenTheNextRow) {
  console.poll_run(10);
  const std::int64_t before = host.clock_us();
  console.show_moment(40'000);
  EXPECT_EQ(host.clock_us(), before + 40'000);
  console.poll_run(10);
  EXPECT_EQ(host.clock_us() - before, 40'000 + 10 * kPeriod);
}

TEST_F(ConsoleTest, ScheduleStartsAfreshAfterAWaitForAKey) {
  console.poll_run(4);
  host.at_ms(5'000).type("x");
  EXPECT_EQ(console.wait_key(), "x");
  const std::int64_t resumed = host.clock_us();
  console.poll_run(4);  // does not race through polls that were "due" during the wait
  EXPECT_EQ(host.clock_us(), resumed + 4 * kPeriod);
}

TEST_F(ConsoleTest, WaitKeyJumpsToTheArrivalAndEmptyKeyboardDiscards) {
  host.type("ab").at_ms(100).type("c");
  console.empty_keyboard();
  EXPECT_EQ(host.clock_us(), 0);
  EXPECT_EQ(console.wait_key(), "c");
  EXPECT_EQ(host.clock_us(), 100'000);
  EXPECT_THROW(console.wait_key(), ScriptExhausted);
}

TEST_F(ConsoleTest, FunctionKeyTextComesOnePollAtATime) {
  console.program_function_key(1, "\x82");
  host.press_function_key(1).press_function_key(5);
  EXPECT_EQ(console.poll(), "\x82");
  EXPECT_EQ(console.poll(), std::string("\0?", 2));  // F5 is not programmed
  EXPECT_EQ(console.poll(), "");
}

TEST_F(ConsoleTest, TimeOfDayRoundsToTheNearestSecond) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "00:00:00"}, Case{10 * 3600 + 20 * 60 + 50.4, "10:20:50"},
        Case{10 * 3600 + 20 * 60 + 59.5, "10:21:00"}, Case{23 * 3600 + 59 * 60 + 59.7, "00:00:00"},
        Case{13 * 3600 + 5 * 60 + 9, "13:05:09"}}) {
    ScriptedHost h;
    h.set_time_of_day(c.seconds);
    Console con(h);
    EXPECT_EQ(con.time_of_day(), c.text) << c.seconds;
  }
}

TEST_F(ConsoleTest, RandomDrawsStayBelowOneAndReseedingMixesTheState) {
  float lowest = 1, highest = 0;
  for (int i = 0; i < 100'000; ++i) {
    const float r = console.random();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);

  ScriptedHost h1, h2;
  Console a(h1), b(h2);
  a.seed_random(42);
  b.seed_random(42);
  EXPECT_EQ(a.random(), b.random());  // same state, same seed: same draws
  a.seed_random(7);
  const float after_reseed = a.random();
  a.seed_random(7);
  EXPECT_NE(a.random(), after_reseed);  // same seed from another state
}

TEST_F(ConsoleTest, BellInPrintedTextBeeps) {
  console.print("a\x07");
  ASSERT_EQ(host.sounds().size(), 1u);
  EXPECT_EQ(host.sounds()[0].tone, kBeepTone);
}

TEST_F(ConsoleTest, ForegroundTuneHoldsTheGameBackgroundDoesNot) {
  console.play_tune("AB");
  EXPECT_EQ(host.clock_us(), 2 * (kNoteDurationUs + kNoteGapUs));
  const std::int64_t t = host.clock_us();
  console.play_tune("MB CDE");
  console.play_tune("F");  // background stays on for the rest of the run
  EXPECT_EQ(host.clock_us(), t);
  ASSERT_EQ(host.sounds().size(), 12u);
  EXPECT_EQ(host.sounds()[4].tone.frequency_hz, 1047);
  EXPECT_EQ(host.sounds()[4].start_us, t);
  EXPECT_EQ(host.sounds()[10].start_us, t + 3 * (kNoteDurationUs + kNoteGapUs));
}

TEST_F(ConsoleTest, BeepsWaitOnlyWhileTheQueueIsFull) {
  for (int i = 0; i < 256; ++i) console.beep();
  EXPECT_EQ(host.clock_us(), 0);
  console.beep();  // the 257th waits for the first to finish
  EXPECT_EQ(host.clock_us(), kBeepTone.duration_us);
  for (int i = 0; i < 43; ++i) console.beep();
  EXPECT_EQ(host.clock_us(), 44 * kBeepTone.duration_us);
  // Back to back, in order.
  for (std::size_t i = 1; i < host.sounds().size(); ++i) {
    EXPECT_EQ(host.sounds()[i].start_us, host.sounds()[i - 1].start_us + kBeepTone.duration_us);
  }
}

// While the game waits for room in the sound queue it cannot take keys: a PC's type-ahead
// keeps the oldest fifteen, and whatever comes once it is full is lost without a sound.
TEST(ConsoleTypeAhead, WhileTheGameWaitsForTheSoundQueueOnlyFifteenKeysWait) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  struct Case {
    const char* name;
    std::string before;  // waiting when the wait starts
    std::string during;  // arriving 1 ms apart while it lasts
    std::string kept;
  };
  for (const Case& c : {Case{"a burst waiting", letters, "", letters.substr(0, 15)},
                        Case{"arriving meanwhile", "", letters, letters.substr(0, 15)},
                        Case{"both", "abcde", letters.substr(5), letters.substr(0, 15)},
                        Case{"fewer than fit", "ab", "cd", "abcd"}}) {
    ScriptedHost host;
    Console console{host};
    host.type(c.before);
    for (const char key : c.during) host.after_ms(1).type(std::string(1, key));
    for (std::size_t i = 0; i < SoundQueue::kCapacity; ++i) console.beep();
    console.beep();  // waits for the first beep to end
    ASSERT_EQ(host.clock_us(), kBeepTone.duration_us) << c.name;
    std::string delivered;
    for (std::string key = console.poll(); !key.empty(); key = console.poll()) delivered += key;
    EXPECT_EQ(delivered, c.kept) << c.name;
    EXPECT_EQ(host.sounds().size(), SoundQueue::kCapacity + 1) << c.name;
  }
}

// A visible moment (the arrows of a hit, a step of the title) keeps every key that waits
// when it begins; of the keys that arrive while it lasts, only what a PC's type-ahead has
// room for stays.
TEST(ConsoleTypeAhead, AVisibleMomentKeepsWhatWaitsAndOnlyATypeAheadOfWhatArrives) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  constexpr std::int64_t kMomentUs = 100'000;
  struct Case {
    const char* name;
    std::string before;  // waiting when the moment begins
    std::string during;  // arriving 1 ms apart while it lasts
    std::string kept;
  };
  for (const Case& c :
       {Case{"a burst waiting", letters.substr(0, 30), "", letters.substr(0, 30)},
        Case{"arriving meanwhile", "", letters, letters.substr(0, 15)},
        Case{"both", "abcde", letters.substr(5), letters.substr(0, 15)},
        Case{"a full type-ahead waiting", letters.substr(0, 20), "xyz", letters.substr(0, 20)}}) {
    ScriptedHost host;
    Console console{host};
    host.type(c.before);
    for (const char key : c.during) host.after_ms(1).type(std::string(1, key));
    console.show_moment(kMomentUs);
    ASSERT_EQ(host.clock_us(), kMomentUs) << c.name;
    std::string delivered;
    for (std::string key = console.poll(); !key.empty(); key = console.poll()) delivered += key;
    EXPECT_EQ(delivered, c.kept) << c.name;
  }
}

TEST(ConsoleTypeAhead, ABurstAtAReadingScreenIsTakenWholeEvenAfterAFlood) {
  ScriptedHost host;
  Console console{host};
  host.type(std::string(100, 'x'));
  for (std::size_t i = 0; i <= SoundQueue::kCapacity; ++i) console.beep();
  EXPECT_EQ(console.poll(), "x");
  console.empty_keyboard();
  // Reading again: forty keys sent at once all come, in order.
  const std::string burst = "the quick brown fox jumps over a lazy do";
  host.at_ms(1'000).type(burst);
  std::string taken;
  for (std::size_t i = 0; i < burst.size(); ++i) taken += console.wait_key();
  EXPECT_EQ(taken, burst);
}

}  // namespace
}  // namespace kc
