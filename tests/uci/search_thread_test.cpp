#include "uci/search_thread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "board/move.h"
#include "support/captured_output.h"

namespace {

using namespace std::chrono_literals;

// Waits up to ten seconds for the condition.
bool Becomes(const std::function<bool()>& condition) {
  for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

const Move kE2E4(12, 28, PAWN_DOUBLE_MOVE);

TEST(SearchThread, StartReturnsOnlyAfterTheDriversSignal) {
  SearchThread search;
  std::atomic<bool> copied{false};
  std::atomic<bool> release{false};
  ASSERT_TRUE(search.Start(false, [&](SearchControl& control) {
    std::this_thread::sleep_for(50ms);  // a slow copy of the position
    copied = true;
    control.SignalStarted();
    while (!release) std::this_thread::sleep_for(1ms);
  }));
  EXPECT_TRUE(copied);
  release = true;
  search.StopAndWait();
}

TEST(SearchThread, DriverEndingWithoutItsSignalDoesNotHoldUpStart) {
  SearchThread search;
  ASSERT_TRUE(search.Start(false, [](SearchControl&) {}));
  ASSERT_TRUE(search.Start(false, [](SearchControl& control) { control.SignalStarted(); }));
  search.StopAndWait();
}

// A search has its own flag: a new search ends the one before it before it starts, and a
// stop reaches the search running when it comes and no later one.
TEST(SearchThread, ANewSearchEndsTheOneBeforeAndIsNotReachedByItsStop) {
  std::atomic<int> ended{0};
  const auto searchUntilStopped = [&](SearchControl& control) {
    control.SignalStarted();
    while (control.KeepSearching()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(100ms);  // a search ends some time after its stop
    ++ended;
  };
  {
    SearchThread search;
    ASSERT_TRUE(search.Start(false, searchUntilStopped));
    ASSERT_TRUE(search.Start(false, searchUntilStopped));
    EXPECT_EQ(ended, 1) << "the first search still ran when the second started";
    search.Stop();
    EXPECT_TRUE(Becomes([&] { return ended == 2; }));

    bool stoppedAtItsStart = true;
    ASSERT_TRUE(search.Start(false, [&](SearchControl& control) {
      stoppedAtItsStart = !control.KeepSearching();
      searchUntilStopped(control);
    }));
    EXPECT_FALSE(stoppedAtItsStart) << "stopped by a stop that came before it";
    EXPECT_EQ(ended, 2);
    // Running it here ends the one on the thread first too.
    search.RunHere(false, [&](SearchControl&) { EXPECT_EQ(ended, 3); });
    // The destructor stops and joins a running thread.
    ASSERT_TRUE(search.Start(false, searchUntilStopped));
  }
  EXPECT_EQ(ended, 4);
}

TEST(SearchThread, ARefusedStartRunsNothingAndTheDriverCanRunHere) {
  bool allowed = true;
  int asked = 0;
  SearchThread search([&] {
    ++asked;
    return allowed;
  });
  std::atomic<bool> ended{false};
  ASSERT_TRUE(search.Start(false, [&](SearchControl& control) {
    control.SignalStarted();
    while (control.KeepSearching()) std::this_thread::sleep_for(1ms);
    ended = true;
  }));
  allowed = false;
  bool ran = false;
  EXPECT_FALSE(search.Start(false, [&](SearchControl&) { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(ended) << "a refused start still ends the search before it";
  EXPECT_EQ(asked, 2);

  // Here nobody waits for the start signal: a driver that gives it goes on at once.
  std::thread::id ranOn;
  search.RunHere(false, [&](SearchControl& control) {
    control.SignalStarted();
    ranOn = std::this_thread::get_id();
  });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(asked, 2) << "running here asks for no thread";
}

// The answer of a held search is written once, and only when the search is ended from
// outside, whether it ran on its thread or here; an answer that is not held goes at once.
TEST(SearchThread, AHeldAnswerIsWrittenOnceByWhatEndsTheSearch) {
  enum class Where { Thread, Here };
  struct Case {
    const char* name;
    Where where;
    std::function<void(SearchThread&)> end;
  };
  const auto nothing = [](SearchControl& control) { control.SignalStarted(); };
  const Case cases[] = {
      {"stop, on its thread", Where::Thread, [](SearchThread& s) { s.Stop(); }},
      {"stop, here", Where::Here, [](SearchThread& s) { s.Stop(); }},
      {"stop and wait, on its thread", Where::Thread, [](SearchThread& s) { s.StopAndWait(); }},
      {"stop and wait, here", Where::Here, [](SearchThread& s) { s.StopAndWait(); }},
      {"the next start, on its thread", Where::Thread, [&](SearchThread& s) { ASSERT_TRUE(s.Start(false, nothing)); }},
      {"the next start, here", Where::Here, [&](SearchThread& s) { ASSERT_TRUE(s.Start(false, nothing)); }},
      {"running the next here", Where::Here, [&](SearchThread& s) { s.RunHere(false, nothing); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchThread search;
    std::atomic<bool> answered{false};
    const auto answer = [&](SearchControl& control) {
      control.SignalStarted();
      control.WriteBestMove(kE2E4);
      answered = true;
    };
    const std::string before = CaptureStdout([&] {
      if (c.where == Where::Thread)
        ASSERT_TRUE(search.Start(true, answer));
      else
        search.RunHere(true, answer);
      EXPECT_TRUE(Becomes([&] { return answered.load(); }));
    });
    EXPECT_EQ(before, "");
    EXPECT_EQ(CaptureStdout([&] { c.end(search); }), "bestmove e2e4\n");
    EXPECT_EQ(CaptureStdout([&] {
                search.Stop();
                search.StopAndWait();
              }),
              "");
  }

  // Ending the session ends a held search too.
  const std::string atTheEnd = CaptureStdout([] {
    const auto search = std::make_unique<SearchThread>();
    search->RunHere(true, [](SearchControl& control) { control.WriteBestMove(kE2E4); });
  });
  EXPECT_EQ(atTheEnd, "bestmove e2e4\n");

  // A held search stopped before it ends writes its answer itself, at its end.
  SearchThread search;
  const std::string stoppedFirst = CaptureStdout([&] {
    ASSERT_TRUE(search.Start(true, [](SearchControl& control) {
      control.SignalStarted();
      while (control.KeepSearching()) std::this_thread::sleep_for(1ms);
      control.WriteBestMove(kE2E4);
    }));
    search.Stop();
    search.StopAndWait();
  });
  EXPECT_EQ(stoppedFirst, "bestmove e2e4\n");

  // Without the hold the answer goes at once.
  const std::string notHeld = CaptureStdout([&] {
    search.RunHere(false, [](SearchControl& control) { control.WriteBestMove(kE2E4); });
  });
  EXPECT_EQ(notHeld, "bestmove e2e4\n");
}

}  // namespace
