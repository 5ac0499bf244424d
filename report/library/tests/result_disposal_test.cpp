// The disposal of finished reads: every result handed over is freed on the
// disposal's own thread, none is lost when more are handed over than may
// wait, and nothing handed over outlives the disposal.
#include "report/library/result_disposal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "core/attribute_composite.h"
#include "core/operation_return.h"
#include "operations/diagnostic/record_nodes.h"

namespace {

using VLKSDL_PRIVATE::ResultDisposal;

// A read's result holding a record tree of a few nodes.
Core::OperationReturn ResultHolding(const Operations::RecordNode& tree) {
  Core::OperationReturn result;
  result.SetAttribute("ATTR_NAME_DIAGNOSTIC_DATA", Operations::ShareRecordNode(tree));
  return result;
}

Operations::RecordNode SmallTree() {
  Operations::RecordNode tree = Operations::NewRecordNode("ATTR_NAME_STRUCTURE");
  for (int i = 0; i < 4; ++i) tree->AddChild(Operations::NewRecordNode("ATTR_NAME_MEMBER"));
  return tree;
}

TEST(ResultDisposalTest, EveryResultHandedOverIsFreedOnTheDisposalThread) {
  const std::size_t count = 3 * ResultDisposal::kQueued + 1;
  std::vector<Operations::RecordNode> trees;
  {
    ResultDisposal disposal;
    for (std::size_t i = 0; i < count; ++i) {
      trees.push_back(SmallTree());
      Core::OperationReturn result = ResultHolding(trees.back());
      ASSERT_EQ(2u, trees.back().use_count());
      disposal.Dispose(std::move(result));
    }
    // The hand-over takes the result whole: nothing of it stays with the
    // caller.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (disposal.FreedBeside() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(count, disposal.FreedBeside());
  }
  for (const Operations::RecordNode& tree : trees) EXPECT_EQ(1u, tree.use_count());
}

TEST(ResultDisposalTest, WhatIsStillWaitingIsFreedBeforeTheDisposalEnds) {
  std::vector<Operations::RecordNode> trees;
  {
    ResultDisposal disposal;
    for (std::size_t i = 0; i < ResultDisposal::kQueued; ++i) {
      trees.push_back(SmallTree());
      disposal.Dispose(ResultHolding(trees.back()));
    }
  }
  for (const Operations::RecordNode& tree : trees) EXPECT_EQ(1u, tree.use_count());
}

}  // namespace
