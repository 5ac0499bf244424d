// "add spares=" on an array that is being transformed, as a user meets it:
// the built tool on a copy of extend-lab.json, whose array B holds a
// logical drive under transformation. The command waits for the
// transformation (on the simulator's clock), then refuses in the words of
// the reason, and the saved array keeps no spare.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class SpareTransformingProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(SpareTransformingProcessTest, ATransformingArrayIsWaitedForThenRefusedWithTheReason) {
  UseTopology("extend-lab.json");
  EXPECT_EQ(1, Run("ctrl slot=0 array B add spares=1I:1:12")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: Array is transforming. Spare is not allowed.")) << m_output;
  EXPECT_FALSE(ShowsUnwrapped(m_output, "not supported with the current configuration")) << m_output;
  // Five waits of 3 seconds before giving up.
  ASSERT_FALSE(m_sent.empty());
  EXPECT_GE(m_sent.back().clock - m_sent.front().clock, 15000000u) << m_output;
  json saved = Saved();
  const json* array = FindArray(Controller(saved), "B");
  ASSERT_NE(nullptr, array);
  EXPECT_TRUE(array->value("spares", json::array()).empty()) << array->dump();
}

}  // namespace
