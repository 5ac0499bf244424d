// What "delete" sends to a simulated controller, in order, and what the
// volumes hold afterwards, within one run of the application layer (the
// volumes' blocks live for one run): a deletion that closes a gap moves the
// drive behind it with its blocks; a cache pair is broken before its
// drives go; a deletion the controller refuses leaves the volume's blocks
// as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "operations/config/logical_drive_removal.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

struct Write {
  int opcode;
  int drive;
  bool operator==(const Write& other) const { return opcode == other.opcode && drive == other.drive; }
};

std::ostream& operator<<(std::ostream& out, const Write& write) {
  return out << "{0x" << std::hex << write.opcode << std::dec << ", " << write.drive << "}";
}

class DeleteCommandsSentTest : public SimulatedAppTest {
 protected:
  DeleteCommandsSentTest() : SimulatedAppTest("delete-lab.json") {}

  std::vector<Write> Writes(std::size_t controller) const {
    std::vector<Write> writes;
    for (const Sim::ConfigWriteLog::Entry& entry : m_port->GetCounters().ConfigWrites().Entries()) {
      EXPECT_TRUE(entry.accepted) << entry.reason;
      if (entry.controller == controller) writes.push_back({entry.opcode, entry.drive});
    }
    return writes;
  }

  // Every configuration write sent to controller, taken or refused, as
  // (opcode, drive, taken).
  std::vector<std::tuple<int, int, bool>> Sent(std::size_t controller) const {
    std::vector<std::tuple<int, int, bool>> sent;
    for (const Sim::ConfigWriteLog::Entry& entry : m_port->GetCounters().ConfigWrites().Entries())
      if (entry.controller == controller) sent.emplace_back(entry.opcode, entry.drive, entry.accepted);
    return sent;
  }

  // The last row of block 0 of the logical drive as showmbr prints it.
  std::string LastRow(const std::string& target) {
    const std::string output = RunCommand(target + " showmbr");
    const std::size_t end = output.rfind('\n', output.size() - 2);
    return end == std::string::npos ? output : output.substr(end + 1);
  }
};

constexpr char kSigned[] = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 55 AA \n";

TEST_F(DeleteCommandsSentTest, TheDriveBehindMovesDownWithItsBlocks) {
  ASSERT_EQ(kSigned, LastRow("controller slot=2 logicaldrive 2"));
  m_port->GetCounters().Reset();
  const std::string output = RunCommand("controller slot=2 logicaldrive 1 delete forced");
  ASSERT_EQ(0, CError::m_nErrorCode) << output;
  EXPECT_EQ((std::vector<Write>{{0x51, 0}, {0x54, 1}}), Writes(1));
  // Logical drive 2 now lies where 1 lay; it reads its own block 0, not
  // the one whose signature the deletion invalidated.
  EXPECT_EQ(kSigned, LastRow("controller slot=2 logicaldrive 2"));
}

TEST_F(DeleteCommandsSentTest, ACachePairIsBrokenBeforeItsDrivesGo) {
  m_port->GetCounters().Reset();
  const std::string output = RunCommand("controller slot=1 logicaldrive 6 delete forced");
  ASSERT_EQ(0, CError::m_nErrorCode) << output;
  EXPECT_EQ((std::vector<Write>{{0xC0, 7}, {0x51, 7}, {0x51, 5}}), Writes(0));
}

TEST_F(DeleteCommandsSentTest, ARefusedDeletionLeavesTheVolumesBlocksAsTheyWere) {
  // The controller in slot 3 refuses every set logical drive configuration.
  const std::string output = RunCommand("controller slot=3 logicaldrive 2 delete forced");
  EXPECT_EQ(1, CError::m_nErrorCode) << output;
  EXPECT_EQ(kSigned, LastRow("controller slot=3 logicaldrive 2"));
  EXPECT_EQ(kSigned, LastRow("controller slot=3 logicaldrive 1"));
}

// Slot 2 with logical drive 1's volume holding no signature.
class SignatureStepTest : public DeleteCommandsSentTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology;
    {
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    topology["controllers"][1]["arrays"][0]["logicalDrives"][0].erase("blocks");
    std::ofstream(path) << topology.dump(2);
  }
};

// The block reads (R) and writes (W) sent to the volume, by block: the
// deletion's first look at block 0, the blocks saved, then the
// invalidation's own reads and writes whatever the saving found.
TEST_F(SignatureStepTest, TheSignaturesAreInvalidatedWhateverTheSavedBlocksHold) {
  struct Case {
    const char* command;
    const char* transfers;
  } const cases[] = {
      {"controller slot=1 logicaldrive 1 delete forced", "R0 R1 R0 W0 R1"},
      // No signature: the invalidation writes nothing.
      {"controller slot=2 logicaldrive 1 delete forced", "R0 R0 R1 R0 R1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    m_port->GetCounters().Reset();
    const std::string output = RunCommand(c.command);
    ASSERT_EQ(0, CError::m_nErrorCode) << output;
    std::string transfers;
    for (const Sim::Counters::SentCdb& sent : m_port->GetCounters().SentCdbs()) {
      if (!sent.toDevice || sent.cdb.size() < 10 || (sent.cdb[0] != 0x88 && sent.cdb[0] != 0x8A)) continue;
      std::uint64_t block = 0;
      for (int i = 2; i < 10; ++i) block = (block << 8) | sent.cdb[i];
      transfers += std::string(transfers.empty() ? "" : " ") + (sent.cdb[0] == 0x88 ? "R" : "W") + std::to_string(block);
    }
    EXPECT_EQ(c.transfers, transfers) << output;
  }
}

// The controller in slot 1 refuses every SSD cache command: the pair of
// logical drive 6 cannot be broken.
class FailedDestroyTest : public DeleteCommandsSentTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology;
    {
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", 192}, {"commandStatus", 4}}});
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(FailedDestroyTest, TheRefusedDestroyLeavesThePairToTheControllersRefusals) {
  m_port->GetCounters().Reset();
  const std::string output = RunCommand("controller slot=1 logicaldrive 6 delete forced");
  EXPECT_EQ(1, CError::m_nErrorCode) << output;
  EXPECT_NE(std::string::npos, output.find("Error:")) << output;
  // The refused destroy does not stop the deletion: the cache drive's
  // removal goes out, the controller refuses it while the pair stays whole,
  // and that refusal ends the deletion. Both halves of the pair stay.
  EXPECT_EQ((std::vector<std::tuple<int, int, bool>>{{0x51, 7, false}}), Sent(0));
}

// The whole-controller removal is refused to a command while cache pairs
// stand, so it is run here on the started tree itself: the refused
// destroys do not stop it. The controller refuses the first cache drive's
// removal, which ends the cache array's part; each data array still goes
// (the two cached volumes refused, their pairs whole), the first refusal
// is the result, and each array's removal has the host rescan.
TEST_F(FailedDestroyTest, EachArrayGoesAfterTheCacheArrayAndHasTheHostRescan) {
  RunCommand("controller slot=1 show");
  Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_SLOT", "1"));
  const Common::shared_ptr<Core::Device> controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(controller);
  m_port->GetCounters().Reset();
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  Operations::DeleteLogicalDrives(result, *controller, true, false);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ((std::vector<std::tuple<int, int, bool>>{
                {0x51, 7, false}, {0x51, 0, true}, {0x51, 3, true}, {0x51, 2, true}, {0x51, 1, true}, {0x51, 4, false}, {0x51, 5, false}}),
            Sent(0));
  EXPECT_EQ(5u, m_port->GetCounters().HostRescans());
}

}  // namespace
