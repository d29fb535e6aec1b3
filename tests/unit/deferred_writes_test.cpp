/*
 * Checks a queue that runs posted jobs on another thread, where Wait blocks until they are done
 * and TakeFailures hands over the texts of those that threw. The tests share plain variables with
 * the jobs and read them only after Wait or after the queue is destroyed. Those variables are
 * declared before the queue, so they outlive a job still running when a test ends.
 */
#include "core/deferred_writes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/app_error.h"

namespace potrina {
namespace {

using namespace std::chrono_literals;

// Long enough that a caller that did not wait would see the job unfinished.
void Slowly() {
  std::this_thread::sleep_for(100ms);
}

TEST(DeferredWritesTest, JobsRunOffTheCallersThreadInTheOrderPosted) {
  std::vector<int> order;
  std::thread::id ranOn;
  DeferredWrites writes;
  writes.Post([&] {
    // The first job is the slow one: if jobs ran side by side, 2 and 3 would get into the list
    // before 1.
    Slowly();
    ranOn = std::this_thread::get_id();
    order.push_back(1);
  });
  writes.Post([&] { order.push_back(2); });
  writes.Post([&] { order.push_back(3); });
  writes.Wait();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(DeferredWritesTest, WaitReturnsOnlyOnceTheJobInHandIsDone) {
  std::atomic<bool> done = false;
  DeferredWrites writes;
  writes.Post([&] {
    Slowly();
    done = true;
  });
  writes.Wait();
  EXPECT_TRUE(done);
  writes.Wait();  // nothing in hand: at once
}

TEST(DeferredWritesTest, AFailureIsKeptAndToldOnceAndDropsWhatWasQueuedBehindIt) {
  std::atomic<int> told = 0;
  bool renamed = false;
  DeferredWrites writes([&] { ++told; });
  writes.Post([] {
    // The sleep keeps this job in hand while the next is posted, so the throw finds something
    // queued behind it.
    Slowly();
    throw AppError(QStringLiteral("ファイル 123.BMP を作成できません."));
  });
  writes.Post([&] { renamed = true; });  // builds on the file that was not made
  writes.Wait();
  EXPECT_FALSE(renamed);
  EXPECT_EQ(told, 1);

  // A later step starts afresh.
  writes.Post([] { throw std::runtime_error("disk gone"); });
  // Waits before the next post, so that the new job cannot count as queued behind this failure and
  // be dropped with it.
  writes.Wait();
  bool ran = false;
  writes.Post([&] { ran = true; });
  writes.Wait();
  EXPECT_TRUE(ran);
  EXPECT_EQ(told, 2);
  // Failures pile up over several steps, oldest first, until they are taken; taking them empties
  // the list.
  EXPECT_EQ(writes.TakeFailures(), (QStringList{"ファイル 123.BMP を作成できません.", "disk gone"}));
  EXPECT_TRUE(writes.TakeFailures().isEmpty());
}

// Pictures saved one after another: one that cannot be written costs no other.
TEST(DeferredWritesTest, StandAloneJobsRunOnAfterAFailure) {
  std::atomic<int> told = 0;
  std::vector<int> written;
  DeferredWrites writes([&] { ++told; }, DeferredWrites::Jobs::StandAlone);
  writes.Post([&] { written.push_back(1); });
  writes.Post([] {
    Slowly();
    throw AppError(QStringLiteral("ファイル Potrina2.png を作成できません."));
  });
  writes.Post([&] { written.push_back(3); });
  writes.Wait();
  EXPECT_EQ(written, (std::vector<int>{1, 3}));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(writes.TakeFailures(), QStringList{"ファイル Potrina2.png を作成できません."});
}

TEST(DeferredWritesTest, WhatIsPostedStillRunsWhenTheWritesGo) {
  std::atomic<int> ran = 0;
  {
    DeferredWrites writes;
    for (int i = 0; i < 3; ++i)
      writes.Post([&] {
        // Three slow jobs are posted almost at once, so some are still queued when the scope
        // closes and the destructor has to see them through.
        Slowly();
        ++ran;
      });
  }
  EXPECT_EQ(ran, 3);
}

TEST(DeferredWritesTest, WhatAJobHeldIsLetGoBeforeItCountsAsDone) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  DeferredWrites writes;
  // The move leaves the job as the only owner, so the weak pointer expires only if the job itself
  // is destroyed, not merely run, before Wait returns.
  writes.Post([held = std::move(held)] { Slowly(); });
  writes.Wait();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace potrina
