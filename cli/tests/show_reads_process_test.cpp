// What the read-only commands check, as a user meets them: the built
// qmvlkcli on a copy of a bundled topology.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

class ShowReadsProcessTest : public qmvlk_test::TopologyCopyTest {};

// "first" and "index=" take the controller as it is found for a command
// that only reads: none of the selection's checks or warnings, which the
// same controller named by its slot gets.
TEST_F(ShowReadsProcessTest, FirstAndIndexShowTheControllerWithoutTheSelectionChecks) {
  UseTopology("single-controller.json");
  const char kWarning[] = "FIRMWARE UPGRADE REQUIRED: A firmware update is recommended";
  ASSERT_EQ(0, Run("ctrl slot=0 show")) << m_output;
  ASSERT_NE(std::string::npos, m_output.find(kWarning)) << m_output;
  for (const char* command : {"ctrl first show", "ctrl index=1 show"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(0, Run(command)) << m_output;
    EXPECT_NE(std::string::npos, m_output.find("in Slot 0")) << m_output;
    EXPECT_EQ(std::string::npos, m_output.find(kWarning)) << m_output;
  }
}

// A controller its selector reads afresh (slot, serial number) keeps its
// re-enumerated flag unset, so the plain, detail and config forms of
// "show" read it once more; the status form, and a controller that "all"
// or "first" names (which the selection does not read), are read once.
// Each read of the controller rescans its host.
TEST_F(ShowReadsProcessTest, AShowReadsAControllerItsSelectionReadOnceMore) {
  UseTopology("two-arrays.json");
  json saved = Saved();
  const std::string serial = Controller(saved)["serialNumber"];
  const struct {
    std::string command;
    int reads;
  } cases[] = {
      {"ctrl slot=2 show", 2},         {"ctrl serialnumber=" + serial + " show", 2},
      {"ctrl slot=2 show detail", 2},  {"ctrl slot=2 show config", 2},
      {"ctrl slot=2 show status", 1},  {"ctrl all show", 1},
      {"ctrl first show", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(0, Run(c.command)) << m_output;
    int rescans = 0;
    for (const qmvlk_test::SentCommand& sent : m_sent) rescans += sent.hostRescan.empty() ? 0 : 1;
    EXPECT_EQ(c.reads, rescans);
  }
}

// A RAID 6 logical drive whose array reads a single data drive (the
// others are not found) has no data drive in its stripe: its full stripe
// reads 0 KB, not a count of data drives wrapped below zero.
TEST_F(ShowReadsProcessTest, AStripeWithFewerDrivesThanItsParityHoldsNoData) {
  UseTopology("logical-drive-states.json", [](json& topology) {
    for (json& controller : topology["controllers"])
      for (json& array : controller["arrays"])
        if (array["id"] == "B") array["dataDrives"] = json::array({array["dataDrives"][0]});
  });
  ASSERT_EQ(0, Run("ctrl slot=0 ld 2 show")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("Fault Tolerance: 6\n")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("         Strip Size: 64 KB\n         Full Stripe Size: 0 KB\n"))
      << m_output;
}

// A tape drive whose identify the controller refuses is still listed; its
// identify data, transferred as nothing, reads as zeros: no port, box 0 and
// bay 0.
TEST_F(ShowReadsProcessTest, ATapeDriveWhoseIdentifyFailsStandsInBoxZeroBayZero) {
  UseTopology("hba-enclosures.json");
  ASSERT_EQ(0, Run("ctrl slot=1 tapedrive all show")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("   tapedrive 0:0 (box 0:bay 0, OK)\n")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("   tapedrive 2E:Unknown:Unknown (port 2E:box Unknown:bay Unknown,"))
      << m_output;
}

// A drive whose master key could not be fetched for a connection issue
// shows it under the label of the name the drive read publishes.
TEST_F(ShowReadsProcessTest, TheMasterKeyConnectionLineOfAnEncryptedDrive) {
  UseTopology("encryption-lab.json", [](json& topology) {
    Controller(topology)["physicalDrives"][0]["details"]["encryption"]["flags"] = 0x80;
  });
  ASSERT_EQ(0, Run("ctrl slot=1 pd 1I:1:1 show detail")) << m_output;
  EXPECT_NE(std::string::npos,
            m_output.find("\n         Physical Drive Encryption: On\n"
                          "         Encryption Master Key not retried from QVRN (Connection Issue): True\n"))
      << m_output;
}

// A port's configured mode is the controller parameters' byte 207 plus its
// connection number, a number of 16 and more too: connection 20 reads byte
// 227, and a pending mode that differs from the port's mode asks for the
// reboot.
TEST_F(ShowReadsProcessTest, APortPastTheConnectorModeTableReadsItsPendingModeFromThatByte) {
  struct Case {
    const char* what;
    int byte227;  // -1: no parameter bytes given, all zeros
    const char* pending;
    const char* reboot;
  };
  const Case cases[] = {
      {"byte 227 HBA", 1, "Pending Port Mode: HBA", "Controller Mode Reboot: Required"},
      {"byte 227 zero", -1, "Pending Port Mode: RAID", "Controller Mode Reboot: Not Required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseTopology("controller-modes.json", [&](json& topology) {
      json& information = Controller(topology)["information"];
      information["ports"][1]["connectionNumber"] = 20;
      if (c.byte227 >= 0) {
        std::string bytes(1024, '0');
        bytes[2 * 227 + 1] = static_cast<char>('0' + c.byte227);
        information["parameters"]["rawBytes"] = bytes;
      }
    });
    ASSERT_EQ(0, Run("ctrl slot=0 show config detail")) << m_output;
    const std::size_t port = m_output.find("Port Name: 2I\n");
    ASSERT_NE(std::string::npos, port) << m_output;
    const std::size_t next = m_output.find("Port Name: ", port + 1);
    const std::string block = m_output.substr(port, next - port);
    EXPECT_NE(std::string::npos, block.find("Port Connection Number: 20\n")) << block;
    EXPECT_NE(std::string::npos, block.find(std::string(c.pending) + "\n")) << block;
    EXPECT_NE(std::string::npos, m_output.find(std::string(c.reboot) + "\n")) << m_output;
  }
}

// An array's interface, status and space come from its drives' reads: a
// show of an array or of a logical drive on it tells each of its drives
// whose identify the controller refused and ends 1, as "show config" does;
// with every read answered the same shows end 0.
TEST_F(ShowReadsProcessTest, AnArrayOrLogicalDriveShowTellsItsDrivesRefusedIdentify) {
  const char* const commands[] = {"ctrl slot=2 array A show", "ctrl slot=2 array all show", "ctrl slot=2 ld 1 show",
                                  "ctrl slot=2 ld all show", "ctrl slot=2 array A show status"};
  UseTopology("two-arrays.json");
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(0, Run(command)) << m_output;
  }
  UseTopology("two-arrays.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
  });
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(1, Run(command)) << m_output;
    const std::string flat = qmvlk_test::Unwrapped(m_output);
    EXPECT_NE(std::string::npos,
              flat.find("Error: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."))
        << m_output;
  }
}

}  // namespace
