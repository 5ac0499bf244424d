// The walk's worker: jobs run in hand-over order on a thread of their own,
// none is lost when more are handed over than may wait, what a job holds is
// freed on that thread, and a job that throws ends the work with its
// exception on the walk's thread.
#include "report/library/walk_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using VLKSDL_PRIVATE::WalkWorker;

TEST(WalkWorkerTest, JobsRunInHandOverOrderOnTheWorkersThread) {
  const std::size_t count = 3 * WalkWorker::kQueued + 1;
  std::vector<std::size_t> order;
  std::vector<std::thread::id> threads;
  std::vector<std::shared_ptr<int>> held;
  {
    WalkWorker worker;
    for (std::size_t i = 0; i < count; ++i) {
      held.push_back(std::make_shared<int>(0));
      std::shared_ptr<int> hold = held.back();
      worker.Run([i, hold, &order, &threads] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
    worker.Finish();
    EXPECT_EQ(count, worker.RanBeside());
    // What each job held was freed when it ended.
    for (const std::shared_ptr<int>& hold : held) EXPECT_EQ(1, hold.use_count());
  }
  ASSERT_EQ(count, order.size());
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(i, order[i]);
    EXPECT_NE(std::this_thread::get_id(), threads[i]);
  }
}

TEST(WalkWorkerTest, WhatStillWaitsRunsBeforeTheWorkerEnds) {
  std::vector<std::size_t> order;
  {
    WalkWorker worker;
    for (std::size_t i = 0; i < WalkWorker::kQueued; ++i) worker.Run([i, &order] { order.push_back(i); });
  }
  EXPECT_EQ(WalkWorker::kQueued, order.size());
}

TEST(WalkWorkerTest, AJobThatThrowsEndsTheWorkWithItsException) {
  WalkWorker worker;
  std::vector<int> ran;
  worker.Run([&ran] { ran.push_back(1); });
  worker.Run([] { throw std::runtime_error("the record could not be made"); });
  try {
    worker.Finish();
    FAIL() << "Finish did not throw";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ("the record could not be made", error.what());
  }
  EXPECT_THROW(worker.Run([&ran] { ran.push_back(3); }), std::runtime_error);
  EXPECT_EQ(std::vector<int>{1}, ran);
}

}  // namespace
