#include "terminal/deadline_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

namespace kc {
namespace {

// A clock that moves only when told, and a poll that reports what each call was asked for and
// answers from a script: how long it "slept", and what it returned.
struct FakeSystem {
  struct Answer {
    std::int64_t slept_us;
    int result;
  };
  std::int64_t now = 0;
  std::vector<Answer> answers;
  std::vector<std::int64_t> timeouts;  // asked for, in order
  std::vector<std::int64_t> asked_at;  // the clock at each call

  int wait(std::optional<std::int64_t> deadline) {
    pollfd fd{0, POLLIN, 0};
    return poll_until(
        &fd, 1, deadline, [this] { return now; },
        [this](pollfd*, nfds_t, std::int64_t timeout_us) {
          timeouts.push_back(timeout_us);
          asked_at.push_back(now);
          const std::size_t call = timeouts.size() - 1;
          // Past the script: sleep the whole timeout, as a poll should.
          const Answer answer = call < answers.size() ? answers[call] : Answer{timeout_us, 0};
          now += answer.slept_us;
          return answer.result;
        });
  }
};

TEST(DeadlineWait, AnEarlyWakeUpIsFollowedByAWaitForTheRestOfTheSameDeadline) {
  FakeSystem system;
  system.now = 1'000;
  // The poll comes back with nothing ready after 7 ms of the 20, then after 12.9 ms more,
  // then sleeps the rest out.
  system.answers = {{7'000, 0}, {12'900, 0}};
  EXPECT_EQ(system.wait(21'000), 0);
  EXPECT_EQ(system.timeouts, (std::vector<std::int64_t>{20'000, 13'000, 100}));
  for (std::size_t i = 0; i < system.timeouts.size(); ++i) {
    EXPECT_EQ(system.asked_at[i] + system.timeouts[i], 21'000) << "poll " << i;
  }
  EXPECT_EQ(system.now, 21'000);
}

TEST(DeadlineWait, ALateWakeUpEndsTheWaitAndTheNextDeadlineTakesItsLatenessBack) {
  FakeSystem system;
  // The first poll oversleeps its 20 ms by 1.5 ms; the next row's deadline is 20 ms after this
  // one's, and its wait is for what is left of it, not for another 20 ms.
  system.answers = {{21'500, 0}};
  EXPECT_EQ(system.wait(20'000), 0);
  EXPECT_EQ(system.wait(40'000), 0);
  EXPECT_EQ(system.timeouts, (std::vector<std::int64_t>{20'000, 18'500}));
  EXPECT_EQ(system.now, 40'000);
}

TEST(DeadlineWait, AWakeUpForSomethingReadyReturnsAndTheNextWaitKeepsTheDeadline) {
  FakeSystem system;
  // A key after 5 ms, a signal (EINTR) 3 ms later: each ends the wait at once for the caller
  // to look; the waits it then starts again end at the same moment as the first would have.
  system.answers = {{5'000, 1}, {3'000, -1}};
  EXPECT_EQ(system.wait(20'000), 1);
  EXPECT_EQ(system.wait(20'000), -1);
  EXPECT_EQ(system.wait(20'000), 0);
  EXPECT_EQ(system.timeouts, (std::vector<std::int64_t>{20'000, 15'000, 12'000}));
  EXPECT_EQ(system.now, 20'000);
}

TEST(DeadlineWait, APassedDeadlineLooksOnceWithoutSleepingAndNoDeadlineWaitsForever) {
  FakeSystem past;
  past.now = 30'000;
  past.answers = {{0, 0}};
  EXPECT_EQ(past.wait(20'000), 0);
  EXPECT_EQ(past.timeouts, (std::vector<std::int64_t>{0}));

  FakeSystem forever;
  forever.answers = {{90'000'000, 1}};
  EXPECT_EQ(forever.wait(std::nullopt), 1);
  EXPECT_EQ(forever.timeouts, (std::vector<std::int64_t>{-1}));
}

TEST(DeadlineWait, PollsTimeoutIsRoundedUpToTheMillisecond) {
  struct Case {
    std::int64_t us;
    int ms;
  };
  const Case cases[] = {{-1, -1},   {0, 0},     {1, 1},       {999, 1},
                        {1'000, 1}, {1'001, 2}, {19'999, 20}, {INT64_C(1) << 50, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(poll_timeout_ms(c.us), c.ms) << c.us << " us";
}

std::int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

// The system's own poll, ppoll or poll as built: the wait never ends before its moment, and it
// sleeps there rather than spinning on polls that come back at once.
TEST(DeadlineWait, TheSystemsPollSleepsToTheMomentInAFewPolls) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pollfd fd{fds[0], POLLIN, 0};
  for (const std::int64_t wait_us : {2'500, 1'000, 300}) {
    int polls = 0;
    const std::int64_t deadline = monotonic_us() + wait_us;
    const int ready = poll_until(&fd, 1, deadline, monotonic_us,
                                 [&polls](pollfd* f, nfds_t n, std::int64_t timeout_us) {
                                   ++polls;
                                   return poll_for_us(f, n, timeout_us);
                                 });
    EXPECT_EQ(ready, 0);
    EXPECT_GE(monotonic_us(), deadline) << wait_us << " us";
    EXPECT_LE(polls, 3) << wait_us << " us";
  }
  // Something ready ends it at once, deadline or none.
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(poll_until(&fd, 1, std::nullopt, monotonic_us, poll_for_us), 1);
  EXPECT_EQ(poll_until(&fd, 1, monotonic_us() + 60'000'000, monotonic_us, poll_for_us), 1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace kc
