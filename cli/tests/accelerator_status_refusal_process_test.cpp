// What the built tool says when the controller refuses a logical drive's
// accelerator status read (0xC1, block 0, drive index 0) while it reads the
// drive back after a change. The same question is the controller's own
// cache status read: a show answers the drive's read from the read cache
// behind the controller's, so only the re-read of a changed drive, after
// the change emptied that cache, sends it. The fault lets the two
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
bool IsLuCacheRead(const SentCommand& s, std::uint32_t block) {
  return s.Opcode() == kCacheRead && !s.IsWrite() && s.Block() == block && s.DriveIndex() == 1;
}

class AcceleratorStatusRefusalProcessTest : public qmvlk_test::TopologyCopyTest,
                                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AcceleratorStatusRefusalProcessTest, TheChangedDriveTellsTheFailedRead) {
  const RefusalCase& c = GetParam();
  UseTopology("logical-drive-states.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0xC1"},
                                                   {"function", 0},
                                                   {"drive", 0},
                                                   {"commandStatus", 4},
                                                   {"after", 2},
                                                   {"count", 1}}});
  });
  const std::string drive = c.drive;
  // The run's status is its last command's: the show, which reads whole.
  EXPECT_EQ(Run("ctrl slot=0 ld " + drive + " modify writepolicy=writethrough ; ctrl slot=0 ld " + drive + " show"), 0)
      << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: logicaldrive " + drive +
                                           ": The array accelerator status (SENSE CACHE CONFIGURATION STATUS) could "
                                           "not be read."))
      << m_output;
  // The change itself was made and saved.
  json saved = Saved();
  const json* changed = FindLogicalDrive(Controller(saved), c.number);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ((*changed)["details"]["ssdCaching"].value("writePolicy", 0), 2) << changed->dump();
  // The pair's statistics and settings were read and shown.
  for (const char* shown : {"Cache Write Policy: writethrough", "Cache Write Policy Status: OK", "LU Cache State: Good",
                            "Starting Dirty Cache Lines: 1000", "Cache Flush Progress: 0.750000"})
    EXPECT_TRUE(ShowsUnwrapped(m_output, shown)) << shown << "\n" << m_output;

  // The log: the re-read after the change sends the status read first (the
  // third status read, the one refused) and then the drive's statistics
  // and settings reads, each once, before the show's own status read.
  std::size_t write = m_sent.size();
  for (std::size_t i = 0; i < m_sent.size() && write == m_sent.size(); ++i)
    if (m_sent[i].Opcode() == kCacheWrite && m_sent[i].IsWrite()) write = i;
  ASSERT_LT(write, m_sent.size()) << "no cache configuration write";
  std::size_t statusBefore = 0;
  for (std::size_t i = 0; i < write; ++i) statusBefore += IsStatusRead(m_sent[i]);
  EXPECT_EQ(statusBefore, 2u) << "the status reads the fault lets pass";
  std::size_t i = write + 1;
  while (i < m_sent.size() && m_sent[i].Opcode() != kCacheRead) ++i;
  ASSERT_LT(i, m_sent.size());
  EXPECT_TRUE(IsStatusRead(m_sent[i])) << "the first cache read after the change is the drive's status read";
  std::size_t statistics = 0;
  std::size_t settings = 0;
  for (++i; i < m_sent.size() && !IsStatusRead(m_sent[i]); ++i) {
    statistics += IsLuCacheRead(m_sent[i], c.statistics);
    settings += IsLuCacheRead(m_sent[i], c.settings);
  }
  EXPECT_EQ(statistics, 1u);
  EXPECT_EQ(settings, 1u);
  EXPECT_LT(i, m_sent.size()) << "the show reads the controller's status again";
}

INSTANTIATE_TEST_SUITE_P(
    Drives, AcceleratorStatusRefusalProcessTest,
    ::testing::Values(RefusalCase{"PrimaryLun", "4", 3, (1u << 16) | 3, 4},
                      RefusalCase{"CacheLun", "5", 4, (1u << 16) | 4, 4}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
