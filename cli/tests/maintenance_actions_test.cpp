// The maintenance actions and the reads of enclosure identities and SSD
// cache hit rates as a user meets them: the built qmvlkcli (and
// qmvlk-diagnostics) on a copy of actions-lab.json, the controller
// commands each run sent read from the simulator's command log, and what
// a write changed read back from the saved topology.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using Sent = qmvlk_test::SentCommand;

class MaintenanceActionsTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override { UseTopology("actions-lab.json"); }
};

TEST_F(MaintenanceActionsTest, SepShowPrintsTheBoardIdentitiesOfBothAreas) {
  const char* const kIoModule[] = {"IO Module Board Serial Number: IOB0001234\n",
                                   "IO Module Serial Number: IOM5678\n", "IO Module Part Number: 871234-001\n",
                                   "IO Module Spare Part Number: 871299-001\n", "IO Module System SKU: CX-TAV70-IO\n"};
  const char* const kBackplane[] = {"Backplane 1 Board Serial Number: BPB0009876\n",
                                    "Backplane 1 Serial Number: BPL4321\n", "Backplane 1 Part Number: 872000-B21\n",
                                    "Backplane 1 Spare Part Number: 872099-001\n",
                                    "Backplane 1 System SKU: CX-TAV70-BP\n"};
  ASSERT_EQ(Run("ctrl slot=0 enclosure all show detail"), 0) << m_output;
  for (const char* line : kIoModule) EXPECT_NE(m_output.find(line), std::string::npos) << line << m_output;
  for (const char* line : kBackplane) EXPECT_NE(m_output.find(line), std::string::npos) << line << m_output;

  // An area refused: its lines go, the other area's stay, and the failed
  // read is told after the SEP's lines, ending with code 1, whichever show
  // prints the SEP.
  const std::string kSep = "Error: Enclosure SEP (Vendor ID CORVEX, Model TAVISK 70) 15872: ";
  const struct {
    const char* command;
    int buffer;
    const char* gone;
    const char* const* kept;
    const char* error;
  } cases[] = {
      {"ctrl slot=0 enclosure all show detail", 0x20, "IO Module", kBackplane,
       "The IO module\n       identity (READ BUFFER 0x20) could not be read."},
      {"ctrl slot=0 sep 15872 show", 0x20, "IO Module", kBackplane,
       "The IO module\n       identity (READ BUFFER 0x20) could not be read."},
      {"ctrl slot=0 enclosure all show detail", 0x01, "Backplane 1", kIoModule,
       "The backplane 1\n       identity (READ BUFFER 0x01) could not be read."},
  };
  const json lab = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    json refusing = lab;
    Controller(refusing)["enclosures"][0]["sep"]["refused"] = json::array({c.buffer});
    Save(refusing);
    EXPECT_EQ(Run(c.command), 1) << m_output;
    EXPECT_EQ(m_output.find(c.gone), std::string::npos) << m_output;
    for (int i = 0; i < 5; ++i) EXPECT_NE(m_output.find(c.kept[i]), std::string::npos) << c.kept[i] << m_output;
    const std::size_t error = m_output.find(kSep + c.error);
    EXPECT_NE(error, std::string::npos) << m_output;
    EXPECT_LT(m_output.find(c.kept[4]), error) << m_output;
  }
}

TEST_F(MaintenanceActionsTest, IdentitiesAsReadAndTheExpanderRevisionInTheDiagnosticsTool) {
  // The identities as read: the serial number untrimmed.
  ASSERT_EQ(Run("ctrl slot=0 sep 15872 perform OPERATION_READ_SEP_INFO", QMVLK_DIAGNOSTICS_PATH), 0) << m_output;
  json out = json::parse(m_output.substr(0, m_output.find('\n')));
  EXPECT_EQ(out["device"]["ATTR_NAME_IO_MODULE_SERIAL_NUMBER"], " IOM5678 ");
  EXPECT_EQ(out["device"]["ATTR_NAME_IO_MODULE_PART_NUMBER"], "871234-001");
  EXPECT_EQ(out["device"]["ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION"], "04030201");
  EXPECT_FALSE(out["device"].contains("ATTR_NAME_READ_FAILURE_IO_MODULE_AREA"));

  // The IO module area refused: the read still succeeds, and the SEP
  // carries the failed read in place of the area's values.
  json refusing = Saved();
  Controller(refusing)["enclosures"][0]["sep"]["refused"] = json::array({0x20});
  Save(refusing);
  ASSERT_EQ(Run("ctrl slot=0 sep 15872 perform OPERATION_READ_SEP_INFO", QMVLK_DIAGNOSTICS_PATH), 0) << m_output;
  out = json::parse(m_output.substr(0, m_output.find('\n')));
  EXPECT_EQ(out["device"]["ATTR_NAME_READ_FAILURE_IO_MODULE_AREA"], "The IO module identity (READ BUFFER 0x20)");
  EXPECT_FALSE(out["device"].contains("ATTR_NAME_IO_MODULE_SERIAL_NUMBER"));
  EXPECT_EQ(out["device"]["ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER"], "BPL4321");

  const std::string target = "ctrl slot=0 sep 15873 perform OPERATION_READ_SEP_INFO";
  ASSERT_EQ(Run(target, QMVLK_DIAGNOSTICS_PATH), 0) << m_output;
  out = json::parse(m_output.substr(0, m_output.find('\n')));
  EXPECT_EQ(out["device"]["ATTR_NAME_ASIC_REVISION"], "Rev C") << m_output;

  json lab = Saved();
  Controller(lab)["enclosures"][1]["sep"]["descriptorId"] = 0x10;
  Save(lab);
  EXPECT_EQ(Run(target, QMVLK_DIAGNOSTICS_PATH), 1) << m_output;
  out = json::parse(m_output.substr(0, m_output.find('\n')));
  EXPECT_EQ(out["result"]["ATTR_NAME_OPERATION_FAILURE_REASON"],
            "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID");
  EXPECT_FALSE(out["device"].contains("ATTR_NAME_ASIC_REVISION"));
}

TEST_F(MaintenanceActionsTest, BothMembersOfACachingPairShowTheSameHitRates) {
  const auto statisticsSenses = [this] {
    std::size_t count = 0;
    for (const Sent& s : WithOpcode(0xC1)) count += s.Block() == 0x00010004u && s.DriveIndex() == 1;
    return count;
  };
  const auto statisticsLines = [this] {
    std::string lines;
    std::istringstream text(m_output);
    for (std::string line; std::getline(text, line);)
      if (line.find("Cache Hit") != std::string::npos || line.find("Cache Misses") != std::string::npos)
        lines += line + "\n";
    return lines;
  };
  ASSERT_EQ(Run("ctrl slot=0 ld 4 show status"), 0) << m_output;
  const std::size_t startUp = statisticsSenses();
  std::string shown[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Run(i == 0 ? "ctrl slot=0 ld 4 show detail" : "ctrl slot=0 ld 5 show detail"), 0) << m_output;
    shown[i] = statisticsLines();
    EXPECT_EQ(statisticsSenses(), startUp + 1) << "one sense past the read cache";
  }
  EXPECT_EQ(shown[0],
            "         Read Cache Hits: 3\n"
            "         Read Cache Misses (Total): 1\n"
            "         Read Cache Hit Rate: 75%\n"
            "         Write Cache Hits: 0\n"
            "         Write Cache Misses (Total): 0\n"
            "         Write Cache Hit Rate: 0\n");
  EXPECT_EQ(shown[0], shown[1]);

  // A sense the controller refuses (the primary names a cache LUN it does
  // not have) prints none of the lines, never rates of 0: the failed read is
  // told after the drive's lines and the show ends with code 1.
  json lab = Saved();
  Controller(lab)["arrays"][2]["logicalDrives"][0]["details"]["ssdCaching"]["other"] = 9;
  Save(lab);
  EXPECT_EQ(Run("ctrl slot=0 ld 4 show detail"), 1) << m_output;
  EXPECT_EQ(statisticsLines(), "") << m_output;
  EXPECT_NE(m_output.find("Error: logicaldrive 4: The SSD cache statistics (SENSE CACHE CONFIGURATION\n"
                          "       STATUS) could not be read."),
            std::string::npos)
      << m_output;
  EXPECT_LT(m_output.find("LD Acceleration Method"), m_output.find("Error: ")) << m_output;
}

// A further parameter is passed over unreported: the rescan runs the same.
TEST_F(MaintenanceActionsTest, PdrescanPausesAndResumesAndTheWaitingDriveJoins) {
  for (const char* command : {"ctrl slot=0 modify pdrescan", "ctrl slot=0 modify pdrescan raid=5"}) {
    SCOPED_TRACE(command);
    SetUp();
    ASSERT_EQ(Run("ctrl slot=0 pd all show"), 0) << m_output;
    EXPECT_EQ(m_output.find("1I:1:12"), std::string::npos) << m_output;

    ASSERT_EQ(Run(command), 0) << m_output;
    EXPECT_EQ(m_output.find("Error"), std::string::npos) << m_output;
    std::vector<Sent> actions;
    for (const Sent& s : m_sent)
      if (s.Opcode() == 0x98 || s.Opcode() == 0x99) actions.push_back(s);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].Opcode(), 0x98);
    EXPECT_EQ(actions[0].Block(), 1u);
    EXPECT_EQ(actions[1].Opcode(), 0x99);
    EXPECT_EQ(actions[1].Block(), 0u);
    json saved = Saved();
    const json* joined = FindDrive(Controller(saved), "1I:1:12");
    ASSERT_NE(joined, nullptr);
    EXPECT_FALSE(joined->contains("onRescan"));

    ASSERT_EQ(Run("ctrl slot=0 pd all show"), 0) << m_output;
    EXPECT_NE(m_output.find("1I:1:12"), std::string::npos) << m_output;
  }
}

// A rescan sends one pause and one resume whatever the controller answers:
// the resume follows a refused pause, and a refused resume is not sent
// again; either refusal fails the command.
TEST_F(MaintenanceActionsTest, ARefusedPauseOrResumeFailsTheRescanWithOneResumeSent) {
  struct Case {
    json faults;
    bool stillPaused;
  } const cases[] = {
      {json::array({{{"opcode", "0x98"}, {"commandStatus", 4}}}), false},
      {json::array({{{"opcode", "0x99"}, {"commandStatus", 4}, {"count", 1}}}), true},
      {json::array({{{"opcode", "0x99"}, {"commandStatus", 4}}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.dump());
    SetUp();
    json lab = Saved();
    Controller(lab)["faults"] = c.faults;
    Save(lab);
    EXPECT_EQ(Run("ctrl slot=0 modify pdrescan"), 1) << m_output;
    EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
    EXPECT_EQ(WithOpcode(0x98).size(), 1u);
    EXPECT_EQ(WithOpcode(0x99).size(), 1u);
    json saved = Saved();
    const json activity = Controller(saved)["information"].value("backgroundActivity", json::object());
    EXPECT_EQ(activity.value("paused", false), c.stillPaused);
  }
}

TEST_F(MaintenanceActionsTest, LdrefreshWritesBackWhatItSensedPerLogicalDrive) {
  json lab = Saved();
  ASSERT_EQ(Controller(lab)["arrays"][1]["logicalDrives"][1]["status"], 1);
  ASSERT_EQ(Run("ctrl slot=0 array b modify ldrefresh"), 0) << m_output;
  // The refresh's own commands, from its first write on. The senses go
  // through the read cache: the first drive's are answered by what the
  // start-up read, and its writes empty the cache, so the second drive's
  // senses reach the controller.
  std::vector<std::pair<int, unsigned>> refresh;
  bool started = false;
  for (const Sent& s : m_sent) {
    const int op = s.Opcode();
    if (op == 0x54 || op == 0x51 || op == 0x52) started = true;
    if (started && (op == 0x50 || op == 0x12 || op == 0x54 || op == 0x51 || op == 0x52))
      refresh.emplace_back(op, s.DriveIndex());
    if (op == 0x51 && started) break;
  }
  const std::vector<std::pair<int, unsigned>> expected = {{0x54, 1}, {0x52, 1}, {0x50, 2}, {0x12, 2}, {0x51, 2}};
  EXPECT_EQ(refresh, expected);
  for (int write : {0x54, 0x51}) {
    ASSERT_EQ(WithOpcode(write).size(), 1u) << write;
    EXPECT_GE(WithOpcode(write)[0].length, 1024u);
  }
  json saved = Saved();
  EXPECT_EQ(Controller(saved)["arrays"][1]["logicalDrives"][1].value("status", 0), 0) << "logical drive 2 back";

  // The command line counts logical drives from 1: "ld 3" is number 2.
  ASSERT_EQ(Run("ctrl slot=0 ld 3 show status"), 0) << m_output;
  EXPECT_NE(m_output.find("OK"), std::string::npos) << m_output;
}

// Past 128 physical drives a record's drive maps follow its first 1024
// bytes: the refresh writes back the whole record it sensed, which the
// controller takes; cut to 1024 bytes it would refuse it.
TEST_F(MaintenanceActionsTest, LdrefreshWritesBackTheWholeRecordOfALargeController) {
  json lab = Saved();
  Controller(lab)["limits"]["maxPhysicalDrives"] = 256;
  Controller(lab)["limits"]["identifyLength"] = 1024;
  Save(lab);
  ASSERT_EQ(Run("ctrl slot=0 array b modify ldrefresh"), 0) << m_output;
  ASSERT_FALSE(WithOpcode(0x50).empty());
  const std::size_t sensed = WithOpcode(0x50).back().length;
  EXPECT_GT(sensed, 1024u);
  for (int write : {0x54, 0x51}) {
    ASSERT_EQ(WithOpcode(write).size(), 1u) << write;
    EXPECT_EQ(WithOpcode(write)[0].length, sensed) << write;
  }
  json saved = Saved();
  EXPECT_EQ(Controller(saved)["arrays"][1]["logicalDrives"][1].value("status", 0), 0) << "logical drive 2 back";
}

TEST_F(MaintenanceActionsTest, RefusedActionsSendNothing) {
  struct Case {
    const char* command;
    const char* message;
    const char* setSupportFlags;  // cache support flags for the run, or null
  } cases[] = {
      {"ctrl slot=0 array a modify ldrefresh", "Array status ok", nullptr},
      {"ctrl slot=0 array c modify ldrefresh", "Has failed data drive", nullptr},
      {"ctrl slot=0 modify ldrefresh", "The specified target must be an array.", nullptr},
      {"ctrl slot=0 array a modify pdrescan", "The specified target must be a controller.", nullptr},
      // A further parameter asked with "?" is reported: "?" changes nothing.
      {"ctrl slot=0 modify pdrescan raid=?", "\"raid\"  See help for usage.", nullptr},
      {"ctrl slot=0 modify pdrescan=?", "\"pdrescan\"  See help for usage.", nullptr},
      {"ctrl slot=0 array b modify ldrefresh raid=?", "\"raid\"  See help for usage.", nullptr},
      // The target is judged before the further parameters.
      {"ctrl slot=0 array a modify pdrescan raid=?", "The specified target must be a controller.", nullptr},
      {"ctrl slot=0 modify ldrefresh raid=5", "The specified target must be an array.", nullptr},
      {"ctrl slot=0 reenablecache forced", "Invalid parameters.", nullptr},
      {"ctrl slot=0 reenablecache foo", "Error: Syntax error at \"foo\"", nullptr},
      {"ctrl slot=0 reenablecache", "Reason: Not Applicable", "0x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SetUp();
    if (c.setSupportFlags != nullptr) {
      json lab = Saved();
      Controller(lab)["information"]["cache"]["supportFlags"] = c.setSupportFlags;
      Save(lab);
    }
    EXPECT_EQ(Run(c.command), 1) << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << m_output;
    if (std::string(c.message).find("Reason:") == 0) {
      EXPECT_NE(m_output.find("Error: This operation is not supported"), std::string::npos) << m_output;
    }
    for (int write : {0x51, 0x52, 0x54, 0x98, 0x99, 0xC3, 0xF1}) EXPECT_EQ(WithOpcode(write).size(), 0u) << write;
  }
}

TEST_F(MaintenanceActionsTest, FailpdAndReenablecacheChangeTheSavedController) {
  ASSERT_EQ(Run("ctrl slot=0 pd 1I:1:10 modify failpd forced"), 0) << m_output;
  ASSERT_EQ(WithOpcode(0xF1).size(), 1u);
  EXPECT_EQ(WithOpcode(0xF1)[0].length, 512u);
  EXPECT_EQ(WithOpcode(0xF1)[0].DriveIndex(), 0u);
  // The drive is named in the data: its number (9), little-endian, then
  // zeros.
  std::vector<std::uint8_t> named(512, 0);
  named[0] = 9;
  EXPECT_EQ(WithOpcode(0xF1)[0].data, named);
  json saved = Saved();
  EXPECT_EQ((*FindDrive(Controller(saved), "1I:1:10")).value("failed", false), true);
  EXPECT_EQ((*FindDrive(Controller(saved), "1I:1:11")).value("failed", false), false);

  ASSERT_EQ(Run("ctrl slot=0 reenablecache"), 0) << m_output;
  EXPECT_EQ(WithOpcode(0xC3).size(), 1u);
  saved = Saved();
  EXPECT_EQ(Controller(saved)["information"]["cache"]["flags"], "0x10001");
  EXPECT_EQ(Controller(saved)["information"]["cache"]["disableCode"], 0);
}

}  // namespace

namespace {

// Failing drives of an array whose logical drives use the write cache
// (the lab's 10/90 ratio): the cache is flushed and disabled, the first
// named drive alone is failed, the others are named as left in service
// and the command fails; the cache is enabled again unless it was
// disabled before the command. With an all-read cache nothing is flushed,
// the flush is reported as not supported, and every named drive is
// failed. The cache flags are saved as they were.
TEST_F(MaintenanceActionsTest, FailpdFlushesTheCacheAndFailsTheFirstDrive) {
  const char kNotSupported[] = "Error: This operation is not supported with the current configuration.";
  const struct {
    const char* flags;  // the cache flags before the command
    int readPercent;    // -1: as the lab has it (10/90)
    const char* drives;
    // The flushes (0xC2) by their flag, "disable" or "enable", and the
    // drive failures (0xF1), "fail", in the order sent.
    std::vector<std::string> sent;
    int status;
    const char* error;  // nullptr: none
    std::vector<const char*> failed;
    std::vector<const char*> inService;
  } cases[] = {
      {"0x10001", -1, "1I:1:3", {"disable", "fail", "enable"}, 0, nullptr, {"1I:1:3"}, {"1I:1:4"}},
      {"0x10001", -1, "1I:1:3,1I:1:4,1I:1:5", {"disable", "fail", "enable"}, 1,
       "Error: physicaldrive 1I:1:4 and physicaldrive 1I:1:5 were not disabled.", {"1I:1:3"}, {"1I:1:4", "1I:1:5"}},
      // Disabled before: flushed and disabled again, not enabled.
      {"0x10003", -1, "1I:1:3", {"disable", "fail"}, 0, nullptr, {"1I:1:3"}, {"1I:1:4"}},
      {"0x10003", -1, "1I:1:3,1I:1:4", {"disable", "fail"}, 1, "Error: physicaldrive 1I:1:4 was not disabled.",
       {"1I:1:3"}, {"1I:1:4"}},
      {"0x10001", 100, "1I:1:3,1I:1:4", {"fail", "fail"}, 1, kNotSupported, {"1I:1:3", "1I:1:4"}, {"1I:1:5"}},
      {"0x10003", 100, "1I:1:3,1I:1:4", {"fail", "fail"}, 1, kNotSupported, {"1I:1:3", "1I:1:4"}, {"1I:1:5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " " + std::to_string(c.readPercent) + " " + c.drives);
    SetUp();
    json lab = Saved();
    Controller(lab)["information"]["cache"]["flags"] = c.flags;
    if (c.readPercent >= 0) {
      Controller(lab)["information"]["cache"]["readPercent"] = c.readPercent;
      Controller(lab)["information"]["cache"]["writePercent"] = 100 - c.readPercent;
    }
    Save(lab);
    ASSERT_EQ(Run(std::string("ctrl slot=0 pd ") + c.drives + " modify failpd forced"), c.status) << m_output;
    if (c.error)
      EXPECT_NE(m_output.find(c.error), std::string::npos) << m_output;
    else
      EXPECT_EQ(m_output.find("Error"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("Error"), m_output.rfind("Error")) << "one error line\n" << m_output;
    std::vector<std::string> sent;
    for (const Sent& s : m_sent) {
      if (s.Opcode() == 0xF1) sent.push_back("fail");
      if (s.Opcode() == 0xC2) sent.push_back(!s.data.empty() && s.data[0] == 1 ? "disable" : "enable");
    }
    EXPECT_EQ(sent, c.sent);
    json saved = Saved();
    EXPECT_EQ(Controller(saved)["information"]["cache"]["flags"], c.flags);
    for (const char* drive : c.failed) EXPECT_TRUE((*FindDrive(Controller(saved), drive)).value("failed", false)) << drive;
    for (const char* drive : c.inService)
      EXPECT_FALSE((*FindDrive(Controller(saved), drive)).value("failed", false)) << drive;
  }
}

// The controller refuses the flush: the refusal is reported, the first
// drive is still failed, the second named as left in service, and the
// cache is enabled again; the command fails.
TEST_F(MaintenanceActionsTest, ARefusedFlushIsReportedAndTheFirstDriveIsStillFailed) {
  json lab = Saved();
  Controller(lab)["information"]["cache"]["flags"] = "0x10001";  // enabled: flushed first
  Controller(lab)["faults"] = json::array({{{"opcode", "0xC2"}, {"commandStatus", 4}, {"count", 1}}});
  Save(lab);
  EXPECT_EQ(Run("ctrl slot=0 pd 1I:1:3,1I:1:4 modify failpd forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error:"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("Error: physicaldrive 1I:1:4 was not disabled."), std::string::npos) << m_output;
  EXPECT_EQ(WithOpcode(0xF1).size(), 1u);
  EXPECT_EQ(WithOpcode(0xC2).size(), 2u);
  json saved = Saved();
  EXPECT_TRUE((*FindDrive(Controller(saved), "1I:1:3")).value("failed", false));
  EXPECT_FALSE((*FindDrive(Controller(saved), "1I:1:4")).value("failed", false));
}

}  // namespace

namespace {

// The first selected drive in no array (1I:1:9 is unassigned) stops the
// command after the question, with a reason and no drive failed; an
// unassigned drive after one of an array goes as the first drive's array
// decides: with the lab's write cache in use the first alone is failed and
// the unassigned one is named as not disabled.
TEST_F(MaintenanceActionsTest, FailpdStopsAtAFirstDriveInNoArray) {
  const struct {
    const char* command;
    int status;
    const char* shown;
    std::vector<const char*> failed;
  } cases[] = {
      {"ctrl slot=0 pd 1I:1:9 modify failpd forced", 1,
       "Error: Physical drive 1I:1:9 is in no array; it was not disabled.", {}},
      // No terminal to answer: the question comes first and stops it.
      {"ctrl slot=0 pd 1I:1:9 modify disablepd", 1, "you must use the \"forced\" flag", {}},
      {"ctrl slot=0 pd 1I:1:3,1I:1:9 modify failpd forced", 1, "Error: physicaldrive 1I:1:9 was not disabled.",
       {"1I:1:3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SetUp();
    EXPECT_EQ(Run(c.command), c.status) << m_output;
    if (c.shown) {
      EXPECT_NE(m_output.find(c.shown), std::string::npos) << m_output;
    }
    EXPECT_EQ(WithOpcode(0xF1).size(), c.failed.size());
    json saved = Saved();
    for (const char* drive : c.failed) EXPECT_TRUE((*FindDrive(Controller(saved), drive)).value("failed", false)) << drive;
  }
}

}  // namespace
