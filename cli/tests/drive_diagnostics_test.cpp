// The diagnostic read of drives and of the devices around them as a
// caller meets it: qmvlk-diagnostics performs
// OPERATION_READ_DEVICE_DIAGNOSTIC_INFO on a copy of diag-lab.json; its
// output, read by python3's json module, is outlined by
// diagnostic_outline.py and held against cli/tests/golden/diag-lab/.
//
// Set QMVLK_GOLDEN_DUMP=1 to write the outlines into the golden folder
// instead of comparing them.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::Sent;

const char kRead[] = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";

class DriveDiagnosticsTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("diag-lab.json"); }

  // The outline of target's records, read from the tool's output by
  // python3.
  json Outline(const std::vector<std::string>& target) {
    std::vector<std::string> args = target;
    args.insert(args.end(), {"perform", kRead});
    EXPECT_EQ(Run(args), 0) << m_output << m_errors;
    const std::string out = m_dir.file("report.json");
    std::ofstream(out) << m_output;
    Child python("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/diagnostic_outline.py", out});
    EXPECT_EQ(python.Wait(), 0) << python.output();
    return json::parse(python.output(), nullptr, false);
  }

  // The names of the records, "NAME/VARIATION" where there is one.
  static std::vector<std::string> Records(const json& outline) {
    std::vector<std::string> names;
    for (const json& record : outline) {
      std::string name = record["name"];
      if (record.contains("variation")) name += "/" + record["variation"].get<std::string>();
      if (record.contains("errors")) name += " (failed)";
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(DriveDiagnosticsTest, RecordsOfEachDeviceMatchTheirGolden) {
  const struct {
    const char* golden;
    std::vector<std::string> target;
  } cases[] = {
      {"slot0-ld1", {"ctrl", "slot=0", "ld", "1"}},
      {"slot0-ld2", {"ctrl", "slot=0", "ld", "2"}},
      {"slot0-ld3", {"ctrl", "slot=0", "ld", "3"}},
      {"slot0-ld4", {"ctrl", "slot=0", "ld", "4"}},
      {"slot1-ld1", {"ctrl", "slot=1", "ld", "1"}},
      {"slot0-pd-1I-1-6", {"ctrl", "slot=0", "pd", "1I:1:6"}},
      {"slot0-pd-1I-1-7", {"ctrl", "slot=0", "pd", "1I:1:7"}},
      {"slot0-pd-1I-1-8", {"ctrl", "slot=0", "pd", "1I:1:8"}},
      {"slot2-pd-1I-1-1", {"ctrl", "slot=2", "pd", "1I:1:1"}},
      {"slot0-array-A", {"ctrl", "slot=0", "array", "A"}},
      {"slot0-enclosure-1I-1", {"ctrl", "slot=0", "enclosure", "1I:1"}},
  };
  const bool dump = std::getenv("QMVLK_GOLDEN_DUMP") != nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const json outline = Outline(c.target);
    ASSERT_FALSE(outline.is_discarded());
    const std::string path = std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/diag-lab/" + c.golden + ".json";
    if (dump) {
      std::ofstream(path) << outline.dump(1) << "\n";
      continue;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    EXPECT_EQ(outline, json::parse(in)) << outline.dump(1);
  }
}

// A visit sends each of its commands once: a logical drive at most four
// controller commands (0x10, 0x50, 0x12, 0x5D) and two inquiries, a
// physical drive 0x15, 0xA0 twice (since the factory, since the reset),
// 0xA6, and three SCSI commands unless its controller is a ZAMFIR.
TEST_F(DriveDiagnosticsTest, EachVisitSendsItsCommandsOnce) {
  const struct {
    const char* name;
    std::vector<std::string> target;
    std::vector<int> bmic;
    std::size_t scsi;
  } cases[] = {
      {"mirrored", {"ctrl", "slot=0", "ld", "1"}, {0x10, 0x50, 0x12, 0x5D}, 2},
      {"RAID 5", {"ctrl", "slot=0", "ld", "2"}, {0x10, 0x50, 0x12}, 2},
      {"hard drive", {"ctrl", "slot=0", "pd", "1I:1:7"}, {0x15, 0xA0, 0xA0, 0xA6}, 3},
      {"ZAMFIR drive", {"ctrl", "slot=2", "pd", "1I:1:1"}, {0x15, 0xA0, 0xA0, 0xA6}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Sent> sent = OwnCommands(c.target, {kRead});
    EXPECT_EQ(m_status, 0) << m_output << m_errors;
    std::vector<int> bmic;
    std::size_t scsi = 0;
    for (const Sent& s : sent) {
      const int opcode = qmvlk_test::BmicOpcode(s);
      if (opcode >= 0) bmic.push_back(opcode);
      if (s.toDevice) ++scsi;
    }
    EXPECT_EQ(bmic, c.bmic);
    EXPECT_EQ(scsi, c.scsi);
  }
  // The statistics ask for their set in CDB byte 3, the error log has
  // none; both carry drive 6 in byte 2.
  const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0", "pd", "1I:1:7"}, {kRead});
  std::vector<std::string> blocks;
  for (int opcode : {0xA0, 0xA6})
    for (const Sent* s : WithOpcode(sent, opcode)) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X:%08X", opcode, qmvlk_test::BlockField(*s));
      blocks.push_back(text);
    }
  EXPECT_EQ(blocks, (std::vector<std::string>{"A0:06000200", "A0:06010200", "A6:06000000"}));
}

// A configuration sense the controller fails leaves its command-status
// record, with the five statuses of a delivered command, in its record's
// place; the status step and the pages still follow.
TEST_F(DriveDiagnosticsTest, FailedConfigurationSenseLeavesItsStatusRecordAndTheVisitGoesOn) {
  // The start-up reads each configuration too: the fault fires after it.
  // The slot-0 controller alone, so that every sense counted is its own.
  json lab = m_lab;
  lab["controllers"] = json::array({m_lab["controllers"][0]});
  Save(lab);
  OwnCommands({"ctrl", "slot=0", "ld", "2"}, {"OPERATION_THAT_DOES_NOT_EXIST"});
  const std::size_t startUpSenses = WithOpcode(m_sent, 0x50).size();
  lab["controllers"][0]["faults"] = json::array(
      {{{"opcode", "0x50"}, {"after", startUpSenses}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}});
  Save(lab);
  const json outline = Outline({"ctrl", "slot=0", "ld", "2"});
  ASSERT_FALSE(outline.is_discarded());
  EXPECT_EQ(Records(outline), (std::vector<std::string>{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG (failed)",
                                                        "LOGICAL_DRIVE_STATUS", "VPD_PAGE_80", "VPD_PAGE_83"}));
  EXPECT_EQ(outline[1]["errors"].size(), 5u) << outline[1].dump();
  EXPECT_EQ(outline[1]["errors"][2], "bSenseKey=0x05");
  EXPECT_FALSE(outline[2]["annotated"].contains("pwBigRemapCount"))
      << "without the configuration no member drive is known: " << outline[2].dump();
}

// A status or mirror-pair sense the controller fails leaves its
// command-status record in its place, and the visit goes on.
TEST_F(DriveDiagnosticsTest, FailedStatusOrPairSenseLeavesItsStatusRecordAndTheVisitGoesOn) {
  const struct {
    const char* opcode;
    int code;
    std::vector<std::string> records;
  } cases[] = {
      {"0x12", 0x12, {"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS (failed)",
                      "MIRROR_DRIVE_PAIR_INFO", "VPD_PAGE_80", "VPD_PAGE_83"}},
      {"0x5D", 0x5D, {"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS",
                      "MIRROR_DRIVE_PAIR_INFO (failed)", "VPD_PAGE_80", "VPD_PAGE_83"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    json lab = m_lab;
    lab["controllers"] = json::array({m_lab["controllers"][0]});
    Save(lab);
    OwnCommands({"ctrl", "slot=0", "ld", "1"}, {"OPERATION_THAT_DOES_NOT_EXIST"});
    const std::size_t startUpSenses = WithOpcode(m_sent, c.code).size();
    lab["controllers"][0]["faults"] = json::array(
        {{{"opcode", c.opcode}, {"after", startUpSenses}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}});
    Save(lab);
    const json outline = Outline({"ctrl", "slot=0", "ld", "1"});
    ASSERT_FALSE(outline.is_discarded());
    EXPECT_EQ(Records(outline), c.records) << outline.dump();
  }
}

// The status and pair records as a reader of the report meets them: the
// rebuilding RAID 5 drive of slot 0 with its flags and remap warning, the
// parity groups of its RAID 50 drive, and on the 256-drive controller the
// extended members after the walked ones. Its logical drive's drives
// (200-204) stand only in the extended assignment maps, which name no
// member drive: the per-drive remap and pair records cover drives 0-127.
TEST_F(DriveDiagnosticsTest, StatusAndPairRecordsOfSmallAndLargeControllers) {
  const json ld2 = Outline({"ctrl", "slot=0", "ld", "2"});
  ASSERT_FALSE(ld2.is_discarded());
  const json& status = ld2[2]["annotated"];
  EXPECT_EQ(status["bUnitStatus"]["meaning"], "ATTR_NAME_STATUS=5");
  EXPECT_EQ(status["bUnitStatus"]["status"], "ATTR_VALUE_STATUS_WARNING");
  EXPECT_EQ(status["bDriveRebuilding"]["association"], "3") << "1I:1:4";
  EXPECT_EQ(status["pwBigRemapCount"]["bits"], json({"2 -> 2 ATTR_VALUE_STATUS_WARNING", "3 -> 3", "4 -> 4"}));
  EXPECT_EQ(status["bUnitFlags"]["bits"].size(), 1u);
  EXPECT_EQ(status["bCacheFailure"]["bits"][0],
            "0 ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS=ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE ATTR_VALUE_STATUS_CRITICAL");
  EXPECT_EQ(status["bRedundantCablingFlags"]["bits"].size(), 1u);

  const json ld3 = Outline({"ctrl", "slot=0", "ld", "3"});
  ASSERT_FALSE(ld3.is_discarded());
  std::vector<std::string> groups;
  for (const json& pair : ld3[3]["annotated"]["pwPairedDrive"]["bits"]) {
    const std::string text = pair;
    groups.push_back(text.substr(text.find("ATTR_NAME_PARITY_GROUP=")));
  }
  std::vector<std::string> expected(3, "ATTR_NAME_PARITY_GROUP=0");
  expected.insert(expected.end(), 3, "ATTR_NAME_PARITY_GROUP=1");
  EXPECT_EQ(groups, expected);

  const json large = Outline({"ctrl", "slot=1", "ld", "1"});
  ASSERT_FALSE(large.is_discarded());
  const json& extended = large[2]["annotated"];
  for (const char* map : {"bExtendedDriveFailureMap", "bExtendedReplacementDriveMap", "bExtendedActiveSpareMap",
                          "bExtendedReplacedMarkedOKMap", "bExtendedRedundantPathFailureMap"})
    EXPECT_EQ(extended[map]["size"], "32") << map;
  EXPECT_EQ(extended["wExtendedRemapCount"]["size"], "256");
  // No spare stands in: the controller names no spare-to-replace table
  // (its offset word is 0), and none is shown.
  EXPECT_FALSE(extended.contains("wExtendedSpareToReplaceMap")) << extended.dump();
  EXPECT_EQ(large[1]["annotated"]["bExtendedDriveAssignmentMap"]["bits"],
            json({"200 -> 200", "201 -> 201", "202 -> 202", "203 -> 203"}));
  EXPECT_EQ(large[1]["annotated"]["bExtendedSpareAssignmentMap"]["bits"], json({"204 -> 204"}));
  EXPECT_FALSE(extended["wExtendedRemapCount"].contains("bits")) << extended["wExtendedRemapCount"].dump();
  const json& pairs = large[3]["annotated"]["wExtendedPairedDrive"];
  EXPECT_EQ(pairs["size"], "256");
  EXPECT_FALSE(pairs.contains("bits")) << pairs.dump();
}

}  // namespace

// A mirror pair structure that announces more than 512 drives per logical
// unit gets its extended paired-drive record also on a controller of 128
// drives: there the 256 elements of the fixed array, at the offset word's
// value (0 when the controller places no extended array).
TEST_F(DriveDiagnosticsTest, ExtendedPairRecordFollowsTheAnnouncement) {
  const struct {
    const char* name;
    int perLogicalUnit;
    std::string expected;  // "offset size", or "" for no record
  } cases[] = {
      {"64 per unit", 64, ""},
      {"600 per unit on 128 drives", 600, "0 256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use("diag-lab.json");
    json topology = Saved();
    topology["controllers"][0]["limits"]["maxDrivesPerLogicalDrive"] = c.perLogicalUnit;
    Save(topology);
    ASSERT_EQ(Run({"ctrl", "slot=0", "ld", "1", "perform", kRead}), 0) << m_errors;
    const json tree = json::parse(m_output, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    std::string found;
    const std::function<void(const json&)> walk = [&](const json& node) {
      if (node.is_object() && node.contains("values") && node["values"].is_object() &&
          node["values"].value("ATTR_NAME_NAME", "") == "wExtendedPairedDrive")
        found = node["values"].value("ATTR_NAME_OFFSET", "") + " " + node["values"].value("ATTR_NAME_SIZE", "");
      if (node.is_structured())
        for (const json& child : node) walk(child);
    };
    walk(tree);
    EXPECT_EQ(found, c.expected);
  }
}
