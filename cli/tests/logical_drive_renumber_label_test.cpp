// Re-enabling, renumbering and relabelling a logical drive as a user meets
// them: the built qmvlkcli on a copy of logical-drive-states.json, the
// controller commands each run sent read from the simulator's command log,
// and what a write changed read back from the saved topology.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using Sent = qmvlk_test::SentCommand;

// The controller writes these runs may send.
constexpr int kWrites[] = {0x51, 0x52, 0x56, 0x57, 0xE0};

class LogicalDriveRenumberLabelTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override {
    UseTopology("logical-drive-states.json", [](json& lab) {
      // A drive disabled by a failed expansion (ld 8) and one waiting for a
      // media exchange (ld 9).
      Drive(lab, 7)["details"]["expandFailure"] = true;
      Drive(lab, 8)["details"]["mediaExchanged"] = true;
      // Firmware that takes the reorder command (identify flag bit 2), and
      // no SSD caching pair, which rules renumbering out.
      Controller(lab)["information"]["identify"]["yetMoreFlags"] = "0x18520214";
      for (unsigned number : {3u, 4u}) Drive(lab, number)["details"].erase("ssdCaching");
    });
  }

  static json& Drive(json& topology, unsigned number) {
    json* drive = FindLogicalDrive(Controller(topology), number);
    static json none;
    return drive != nullptr ? *drive : none;
  }
  static std::string NameOf(json& topology, unsigned number) { return Drive(topology, number).value("name", ""); }

  std::size_t Writes() const {
    std::size_t count = 0;
    for (int opcode : kWrites) count += WithOpcode(opcode).size();
    return count;
  }
};

TEST_F(LogicalDriveRenumberLabelTest, ReenableSendsTheCommandOfTheDrivesStateWithoutDataAndClearsIt) {
  struct Case {
    const char* target;
    unsigned number;
    int opcode;
    const char* flag;
  } const kCases[] = {{"ld 8", 7, 0x52, "expandFailure"}, {"ld 9", 8, 0xE0, "mediaExchanged"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(Run(std::string("ctrl slot=0 ") + c.target + " modify reenable forced"), 0) << m_output;
    ASSERT_EQ(WithOpcode(c.opcode).size(), 1u);
    EXPECT_EQ(WithOpcode(c.opcode)[0].length, 0u);
    EXPECT_EQ(WithOpcode(c.opcode)[0].DriveIndex(), c.number);
    EXPECT_EQ(Writes(), 1u);
    // Nothing is read after the write: the run ends with it.
    ASSERT_FALSE(m_sent.empty());
    EXPECT_EQ(m_sent.back().Opcode(), c.opcode);
    json saved = Saved();
    EXPECT_FALSE(Drive(saved, c.number)["details"].value(c.flag, false));
    // The drive is no longer disabled: nothing is left to re-enable.
    EXPECT_EQ(Run(std::string("ctrl slot=0 ") + c.target + " modify reenable forced"), 1) << m_output;
    EXPECT_EQ(Writes(), 0u);
  }
}

TEST_F(LogicalDriveRenumberLabelTest, RenumberSwapsTheTwoNumbersOnBothTableForms) {
  // The number's leading digits count, sign and blanks before them taken.
  struct Case {
    unsigned slots;
    const char* number;
  } const kCases[] = {{64, "1"}, {32, "1"}, {64, "+1"}, {64, "1abc"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.slots) + " " + c.number);
    json lab = Saved();
    Controller(lab)["limits"]["maxLogicalDrives"] = c.slots;
    Save(lab);
    ASSERT_EQ(Run(std::string("ctrl slot=0 ld 3 modify number=") + c.number), 0) << m_output;
    ASSERT_EQ(WithOpcode(0x56).size(), 1u);
    EXPECT_EQ(WithOpcode(0x56)[0].length, 512u);
    EXPECT_EQ(Writes(), 1u);
    // Nothing is read after the write: the run ends with it.
    ASSERT_FALSE(m_sent.empty());
    EXPECT_EQ(m_sent.back().Opcode(), 0x56);
    json saved = Saved();
    EXPECT_EQ(NameOf(saved, 0), "initializing");
    EXPECT_EQ(NameOf(saved, 2), "rebuilding");
    EXPECT_EQ(NameOf(saved, 1), "expanding");
    ASSERT_EQ(Run("ctrl slot=0 ld 1 show"), 0) << m_output;
    EXPECT_NE(m_output.find("initializing"), std::string::npos) << m_output;
    // Back again for the next case.
    ASSERT_EQ(Run("ctrl slot=0 ld 1 modify number=3"), 0) << m_output;
    saved = Saved();
    EXPECT_EQ(NameOf(saved, 2), "initializing");
  }
}

TEST_F(LogicalDriveRenumberLabelTest, RefusedChangesFailAndLeaveTheControllerAsItWas) {
  struct Case {
    const char* line;
    const char* message;
  } const kCases[] = {
      {"ctrl slot=0 ld 3 modify number=65", "Value must be between 1 and 64"},
      {"ctrl slot=0 ld 3 modify number=0", "Value must be between 1 and 64"},
      // Any device is asked for the reorder; one that is no logical drive
      // does not offer it.
      {"ctrl slot=0 modify number=1", "Error: This operation is not supported with the current configuration."},
      // The leftover comes before the range.
      {"ctrl slot=0 ld 3 modify number=99 raid=5", "Syntax error at \"raid\""},
      {"ctrl slot=0 ld 1 modify reenable forced", "Error:"},
  };
  const std::string before = Text();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), 1) << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << m_output;
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Text(), before);
  }
}

TEST_F(LogicalDriveRenumberLabelTest, LabelReadsTheIdentifierThenWritesTheCleanedLabel) {
  ASSERT_EQ(Run("ctrl slot=0 ld 1 modify logicaldrivelabel=nightly"), 0) << m_output;
  ASSERT_EQ(WithOpcode(0x57).size(), 1u);
  EXPECT_EQ(WithOpcode(0x57)[0].length, 512u);
  EXPECT_EQ(WithOpcode(0x57)[0].DriveIndex(), 0u);
  // The identify read comes right before the label it serves.
  std::vector<int> order;
  for (const Sent& s : m_sent)
    if (s.Opcode() == 0x10 || s.Opcode() == 0x57) order.push_back(s.Opcode());
  const auto label = std::find(order.begin(), order.end(), 0x57);
  ASSERT_NE(label, order.end());
  ASSERT_NE(label, order.begin());
  EXPECT_EQ(*(label - 1), 0x10);
  // Nothing is read after the write: the run ends with it.
  EXPECT_EQ(m_sent.back().Opcode(), 0x57);
  json saved = Saved();
  EXPECT_EQ(NameOf(saved, 0), "nightly");
  EXPECT_EQ(NameOf(saved, 1), "expanding");
}

}  // namespace
