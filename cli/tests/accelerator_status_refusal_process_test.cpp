// What the built tool says when the controller refuses a logical drive's
// accelerator status read (0xC1, block 0, drive index 0) after a change of
// the drive's write policy. The change reads nothing back after its write;
// the next command that targets the drive reads it afresh, and that read,
// the refused one, is told and ends the run with 1. The fault lets the two
// controller reads of the start-up pass and refuses the next status read
// once; the LU cache statistics and settings reads share opcode and
// function but not the drive index, and are answered.
//
// logical-drive-states.json: logical drives 4 (number 3, the primary) and 5
// (number 4, the cache LUN) form an SSD caching pair with 1000 starting and
// 250 dirty cache lines.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::SentCommand;
using qmvlk_test::ShowsUnwrapped;

constexpr int kCacheRead = 0xC1;
constexpr int kCacheWrite = 0xC0;

struct RefusalCase {
  const char* name;
  const char* drive;            // the logical drive as the command names it
  unsigned number;              // its drive number
  std::uint32_t statistics;     // the block of its LU cache statistics read
  std::uint32_t settings;       // the block of its LU cache settings read (the pair's cache LUN)
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

bool IsStatusRead(const SentCommand& s) { return s.Opcode() == kCacheRead && !s.IsWrite() && s.Block() == 0 && s.DriveIndex() == 0; }

class AcceleratorStatusRefusalProcessTest : public qmvlk_test::TopologyCopyTest,
                                            public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // A copy of logical-drive-states.json whose controller refuses its third
  // cache status read (0xC1, function 0, drive 0), once.
  void UseLabRefusingTheThirdStatusRead() {
    UseTopology("logical-drive-states.json", [](json& topology) {
      Controller(topology)["faults"] = json::array({{{"opcode", "0xC1"},
                                                     {"function", 0},
                                                     {"drive", 0},
                                                     {"commandStatus", 4},
                                                     {"after", 2},
                                                     {"count", 1}}});
    });
  }
};

TEST_P(AcceleratorStatusRefusalProcessTest, TheChangeReadsNothingBackAndTheNextReadTellsTheRefusal) {
  const RefusalCase& c = GetParam();
  UseLabRefusingTheThirdStatusRead();
  const std::string drive = c.drive;
  EXPECT_EQ(Run("ctrl slot=0 ld " + drive + " modify writepolicy=writethrough"), 0) << m_output;
  EXPECT_EQ(m_output.find("Error"), std::string::npos) << m_output;
  // The change itself was made and saved.
  json saved = Saved();
  const json* changed = FindLogicalDrive(Controller(saved), c.number);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ((*changed)["details"]["ssdCaching"].value("writePolicy", 0), 2) << changed->dump();

  // The log: the status reads the fault lets pass, then the write, and no
  // cache read after it.
  std::size_t write = m_sent.size();
  for (std::size_t i = 0; i < m_sent.size() && write == m_sent.size(); ++i)
    if (m_sent[i].Opcode() == kCacheWrite && m_sent[i].IsWrite()) write = i;
  ASSERT_LT(write, m_sent.size()) << "no cache configuration write";
  std::size_t statusBefore = 0;
  for (std::size_t i = 0; i < write; ++i) statusBefore += IsStatusRead(m_sent[i]);
  EXPECT_EQ(statusBefore, 2u) << "the status reads the fault lets pass";
  for (std::size_t i = write + 1; i < m_sent.size(); ++i)
    EXPECT_FALSE(m_sent[i].Opcode() == kCacheRead && !m_sent[i].IsWrite()) << "a cache read after the write";

  // In one run with a show after it, the refused status read is the
  // show's own read of its target: told as the controller's, never as a
  // re-read of the changed drive, and the run ends with 1.
  UseLabRefusingTheThirdStatusRead();
  EXPECT_EQ(Run("ctrl slot=0 ld " + drive + " modify writepolicy=writethrough ; ctrl slot=0 ld " + drive + " show"), 1)
      << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: Corvex C400i in Slot 0 (Embedded): The controller information could not"))
      << m_output;
  EXPECT_FALSE(ShowsUnwrapped(m_output, "Error: logicaldrive " + drive + ": The array accelerator status")) << m_output;
}

INSTANTIATE_TEST_SUITE_P(
    Drives, AcceleratorStatusRefusalProcessTest,
    ::testing::Values(RefusalCase{"PrimaryLun", "4", 3, (1u << 16) | 3, 4},
                      RefusalCase{"CacheLun", "5", 4, (1u << 16) | 4, 4}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
