// "remove drives=" (the array shrink) as a user meets it: the built tool on
// a copy of transform-lab.json, whose arrays B (RAID 5 on four drives) and
// D (RAID 1+0 on four) the real shrink operation offers drives of. The
// saved topology shows the shrunk array; a query or a refused list sends
// no write and leaves the topology as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class RemoveDrivesTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override { UseTopology("transform-lab.json"); }

  std::vector<std::string> DataDrives(const std::string& id) {
    json saved = Saved();
    const json* array = FindArray(Controller(saved), id);
    return array == nullptr ? std::vector<std::string>() : (*array)["dataDrives"].get<std::vector<std::string>>();
  }
  std::size_t Writes() const {
    std::size_t writes = 0;
    for (const qmvlk_test::SentCommand& sent : m_sent) writes += sent.IsWrite();
    return writes;
  }
};

TEST_F(RemoveDrivesTest, AnOfferedDriveLeavesTheArray) {
  ASSERT_EQ(0, Run("ctrl slot=0 array B remove drives=1I:1:7 forced")) << m_output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:4", "1I:1:5", "1I:1:6"}), DataDrives("B")) << m_output;
  EXPECT_EQ(4u, DataDrives("D").size());
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:7 show")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "unassigned")) << m_output;
}

// A piece the shrink does not offer is told by the warning, and the array
// shrinks by the drives that were offered.
TEST_F(RemoveDrivesTest, APieceNotOfferedIsToldAndTheOfferedDrivesLeave) {
  ASSERT_EQ(0, Run("ctrl slot=0 array B remove drives=1I:1:7,1I:1:1 forced")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("Warning: One or more drives you explicitly indicated or which may have"))
      << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Error:")) << m_output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:4", "1I:1:5", "1I:1:6"}), DataDrives("B")) << m_output;
  EXPECT_EQ(3u, DataDrives("A").size());
}

// A query of the drives for a shrink type the array does not offer answers
// nothing and changes nothing.
TEST_F(RemoveDrivesTest, AQueryForAShrinkTypeNotOfferedSaysNothing) {
  const json before = Saved();
  ASSERT_EQ(0, Run("ctrl slot=0 array B remove drives=? modifyparitygroups=yes")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Available options are:")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("One or more drives")) << m_output;
  EXPECT_EQ(0u, Writes());
  EXPECT_EQ(before, Saved());
}

TEST_F(RemoveDrivesTest, AQueryListsTheRemovableDrivesAndChangesNothing) {
  const json before = Saved();
  ASSERT_EQ(0, Run("ctrl slot=0 array B remove drives=?")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output,
                             "Available options are:\n   physicaldrive 1I:1:4\n   physicaldrive 1I:1:5\n"
                             "   physicaldrive 1I:1:6\n   physicaldrive 1I:1:7"))
      << m_output;
  EXPECT_EQ(0u, Writes());
  EXPECT_EQ(before, Saved());
}

// A parity-group choice the shrink does not take, or a query of the
// choices, lists them; drives named beside it are not removed, and the
// command says so and fails. Beside a query of the drives the listing
// answers alone.
TEST_F(RemoveDrivesTest, AParityGroupChoiceOrItsQueryListsTheChoicesAndRemovesNothing) {
  const struct {
    const char* command;
    int code;
    bool rejected;
  } cases[] = {
      {"ctrl slot=0 array B remove drives=1I:1:7 modifyparitygroups=maybe forced", 1, true},
      {"ctrl slot=0 array B remove drives=1I:1:7 modifyparitygroups=? forced", 1, true},
      {"ctrl slot=0 array B remove drives=? modifyparitygroups=?", 0, false},
      {"ctrl slot=0 array B remove drives=? modifyparitygroups=maybe", 0, false},
  };
  const json before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(c.code, Run(c.command)) << m_output;
    const std::size_t listing = m_output.find("Available options are:");
    const std::size_t rejection = m_output.find("Error: One or more drives you explicitly");
    ASSERT_NE(std::string::npos, listing) << m_output;
    if (c.rejected) {
      EXPECT_NE(std::string::npos, rejection) << m_output;
      EXPECT_LT(listing, rejection) << m_output;
    } else {
      EXPECT_EQ(std::string::npos, rejection) << m_output;
    }
    EXPECT_EQ(std::string::npos, m_output.find("physicaldrive 1I:1:")) << m_output;
    EXPECT_EQ(0u, Writes());
    EXPECT_EQ(before, Saved());
  }
}

TEST_F(RemoveDrivesTest, RefusedListsSendNothing) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      // 1I:1:1 belongs to array A, and no drive of the list is offered.
      {"ctrl slot=0 array B remove drives=1I:1:1 forced", "could not be removed because they were either invalid"},
      // A mirror pair goes whole.
      {"ctrl slot=0 array D remove drives=2I:1:10 forced",
       "To shrink this array the number of physical drives must be a multiple of 2."},
      {"ctrl slot=0 array B remove drives=1I:1:6,1I:1:7,1I:1:6 forced", "To shrink this array please select at most 1"},
      // A RAID 5 array has no parity groups to take away.
      {"ctrl slot=0 array B remove drives=1I:1:7 modifyparitygroups=yes forced",
       "could not be removed because they were either invalid"},
      {"ctrl slot=0 logicaldrive 2 remove drives=1I:1:7 forced", "The specified target must be an array."},
  };
  const json before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(1, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.message)) << m_output;
    EXPECT_EQ(0u, Writes());
    EXPECT_EQ(before, Saved());
  }
}

}  // namespace
