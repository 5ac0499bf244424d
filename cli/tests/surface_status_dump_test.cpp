// "dump SURFACE_STATUS" as a caller meets it: the built qmvlk-diagnostics
// on a copy of logical-drive-states.json (64 logical drives of which 0 to
// 8 exist, 128 physical drives of which 0 to 31 exist) or of
// physical-drive-states.json (256 physical drives), its JSON output
// parsed: each array entry tied to the drive it belongs to, the extended
// arrays as members of their own, and nothing read from outside what the
// controller sent.
#include <map>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

class SurfaceStatusDumpTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("logical-drive-states.json"); }

  int Dump() {
    const int status = Run({"ctrl", "slot=" + m_slot, "dump", "SURFACE_STATUS"});
    EXPECT_TRUE(m_json.is_object()) << m_output << m_errors;
    return status;
  }
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
  json& Controller(json& topology) { return topology["controllers"][0]; }
  json& LogicalDrive(json& topology, int number) {
    for (json& array : Controller(topology)["arrays"])
      for (json& drive : array["logicalDrives"])
        if (drive["number"] == number) return drive;
    ADD_FAILURE() << "no logical drive " << number;
    return topology;
  }
  json& PhysicalDrive(json& topology, int number) {
    for (json& drive : Controller(topology)["physicalDrives"])
      if (drive["number"] == number) return drive;
    ADD_FAILURE() << "no physical drive " << number;
    return topology;
  }

  std::vector<std::string> MemberNames() {
    std::vector<std::string> names;
    for (const json& child : Record()["children"])
      if (child["name"] == "ATTR_NAME_MEMBER") names.push_back(child["values"]["ATTR_NAME_NAME"]);
    return names;
  }
  const json& Member(const std::string& name) {
    static const json kNone = json::object();
    const json* member = FindChild(Record(), "ATTR_NAME_MEMBER", name);
    EXPECT_NE(member, nullptr) << name;
    return member == nullptr ? kNone : *member;
  }
  // The drive records under a member: "index>drive" (drive: the number
  // the association names).
  static std::vector<std::string> Drives(const json& member) {
    std::vector<std::string> drives;
    if (!member.contains("children")) return drives;
    for (const json& record : member["children"]) {
      EXPECT_EQ(record["name"], "ATTR_NAME_INDEX");
      const json& values = record["values"];
      EXPECT_FALSE(values.contains("ATTR_NAME_META_VALUE"));
      EXPECT_FALSE(values.contains("ATTR_NAME_STATUS"));
      const json& key = values["ATTR_NAME_ASSOCIATION"];
      const bool logical = key.contains("ATTR_NAME_DRIVE_NUMBER");
      EXPECT_EQ(logical, key.value("ATTR_NAME_TYPE", "") == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") << key;
      drives.push_back(values["ATTR_NAME_VALUE"].get<std::string>() + ">" +
                       (logical ? "L" + key["ATTR_NAME_DRIVE_NUMBER"].get<std::string>()
                                : "P" + key["ATTR_NAME_DEVICE_NUMBER"].get<std::string>()));
    }
    return drives;
  }
  static std::vector<std::string> Range(char kind, int first, int last) {
    std::vector<std::string> drives;
    for (int i = first; i <= last; ++i) drives.push_back(std::to_string(i) + ">" + kind + std::to_string(i));
    return drives;
  }
  // Entry i of a member's value (blank-separated).
  static std::string Entry(const json& member, std::size_t i) {
    std::istringstream words(member["values"]["ATTR_NAME_VALUE"].get<std::string>());
    std::string word;
    for (std::size_t n = 0; words >> word; ++n)
      if (n == i) return word;
    return "(no entry " + std::to_string(i) + ")";
  }
  static std::size_t Entries(const json& member) {
    std::istringstream words(member["values"]["ATTR_NAME_VALUE"].get<std::string>());
    std::size_t n = 0;
    for (std::string word; words >> word;) ++n;
    return n;
  }

  std::string m_slot = "0";
};

const std::vector<std::string> kLogicalExtended = {
    "wExtendedSurfaceAnalysisStatus", "dwExtendedSurfaceAnalysisPassTime", "dwExtendedSurfaceAnalysisPassCount",
    "wExtendedControllerResets",      "dwExtendedBlocksReassigned",        "qwExtendedInconsistentBlock"};

TEST_F(SurfaceStatusDumpTest, EveryArrayEntryIsTiedToItsDrive) {
  json lab = m_lab;
  json& details = LogicalDrive(lab, 2)["details"];
  details["controllerResets"] = 5;
  details["inconsistentBlock"] = 0x123456789ULL;
  details["passCount"] = 7;
  PhysicalDrive(lab, 9)["details"]["currentBlock"] = 0x1122334455ULL;
  Save(lab);
  // One sense of its own beyond what the start-up sends.
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_THAT_DOES_NOT_EXIST"}), 1);
  const std::size_t startUp = WithOpcode(m_sent, 0x70).size();
  ASSERT_EQ(Dump(), 0) << m_output << m_errors;
  EXPECT_EQ(WithOpcode(m_sent, 0x70).size(), startUp + 1);

  ASSERT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size(), 1u);
  EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "SURFACE_STATUS");
  const std::vector<std::string> names = MemberNames();
  ASSERT_EQ(names.size(), 33u + 6u);
  EXPECT_EQ(names[0], "wCurrentDrive");
  EXPECT_EQ(names[32], "bCurrentParallelScanLimit");
  EXPECT_EQ(std::vector<std::string>(names.begin() + 33, names.end()), kLogicalExtended);

  // Logical drives 0 to 8: six base records each, but 8, beyond the
  // eight entries of pdwInconsistentBlock.
  EXPECT_EQ(Drives(Member("pdwInconsistentBlock")), Range('L', 0, 7));
  for (const char* member : {"pdwSurfaceAnalysisPassTime", "pdwSurfaceAnalysisPassCount", "pwControllerResets",
                             "pdwBlocksReassigned", "pdwBigInconsistentBlock"})
    EXPECT_EQ(Drives(Member(member)), Range('L', 0, 8)) << member;
  for (const char* member : {"pbSurfaceAnalysisStatus", "pbBigSurfaceAnalysisStatus", "pbCurrentHead",
                             "pwCurrentCylinder", "wCurrentVolume"})
    EXPECT_TRUE(Drives(Member(member)).empty()) << member;
  // Physical drives by device number; by the legacy index (256 drives
  // per bus: only indexes 0 to 6 name a drive).
  EXPECT_EQ(Drives(Member("pdwBigCurrentBlock")), Range('P', 0, 31));
  EXPECT_EQ(Drives(Member("pdwCurrentBlock")), Range('P', 0, 6));
  EXPECT_EQ(Entry(Member("pdwBigCurrentBlock"), 9), "0x22334455");

  // The extended arrays: 64 entries each, read at the offsets the
  // controller stated; no physical one at 128 drives.
  for (const std::string& name : kLogicalExtended) {
    const json& member = Member(name);
    EXPECT_EQ(member["values"]["ATTR_NAME_SIZE"], "64") << name;
    EXPECT_EQ(Entries(member), 64u) << name;
    EXPECT_EQ(Drives(member), name == kLogicalExtended[0] ? std::vector<std::string>{} : Range('L', 0, 8)) << name;
  }
  EXPECT_EQ(Member("wExtendedControllerResets")["values"]["ATTR_NAME_TYPE"], "WORD []");
  EXPECT_EQ(Entry(Member("wExtendedControllerResets"), 2), "0x0005");
  EXPECT_EQ(Entry(Member("qwExtendedInconsistentBlock"), 2), "0x0000000123456789");
  EXPECT_EQ(Entry(Member("pdwInconsistentBlock"), 2), "0x23456789");
  EXPECT_EQ(Entry(Member("dwExtendedSurfaceAnalysisPassCount"), 2), "0x00000007");
  EXPECT_FALSE(Member("wCurrentVolume")["values"].contains("ATTR_NAME_ASSOCIATION"));
}

// With eight drives per bus the legacy index 8 is drive 9; the current
// volume is tied to its logical drive on a controller that keeps extended
// drive maps (IDENTIFY CONTROLLER's more-flags bit 6), whether it exists
// or not.
TEST_F(SurfaceStatusDumpTest, LegacyIndexesAndTheCurrentVolumeFollowTheController) {
  json lab = m_lab;
  json& information = Controller(lab)["information"];
  information["identify"]["drivesPerBus"] = 8;
  information["identify"]["moreFlags"] = 0x70;
  information["parameters"]["currentVolume"] = 40;
  PhysicalDrive(lab, 9)["details"]["currentBlock"] = 0x99;
  Save(lab);
  ASSERT_EQ(Dump(), 0) << m_output << m_errors;
  const std::vector<std::string> legacy = Drives(Member("pdwCurrentBlock"));
  EXPECT_NE(std::find(legacy.begin(), legacy.end(), "8>P9"), legacy.end()) << ::testing::PrintToString(legacy);
  EXPECT_EQ(std::find(legacy.begin(), legacy.end(), "7>P7"), legacy.end()) << ::testing::PrintToString(legacy);
  EXPECT_EQ(Entry(Member("pdwCurrentBlock"), 8), "0x00000099");
  EXPECT_EQ(Drives(Member("pdwBigCurrentBlock")), Range('P', 0, 31));
  const json& volume = Member("wCurrentVolume")["values"];
  EXPECT_EQ(volume["ATTR_NAME_VALUE"], "0x0028");
  EXPECT_EQ(volume["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DRIVE_NUMBER"], "40") << volume;
  EXPECT_EQ(volume["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_TYPE"], "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
}

std::vector<std::string> AllExtended() {
  std::vector<std::string> all = kLogicalExtended;
  all.push_back("qwExtendedCurrentBlock");
  return all;
}
const std::vector<std::string> kAllExtended = AllExtended();

// The extended arrays a controller could place, and those it could not
// (their offsets 0xFFFFFFFF): the latter are left out with their drive
// records, nothing read past the answer.
TEST_F(SurfaceStatusDumpTest, ExtendedArraysOutsideTheAnswerAreLeftOut) {
  const struct {
    const char* topology;
    const char* slot;
    int maxLogical;   // 0: as the topology has it
    int maxPhysical;  // 0: as the topology has it
    std::vector<std::string> extended;
    std::size_t entries;
  } cases[] = {
      // 1024 logical drives: the 4- and 8-byte counts do not fit.
      {"logical-drive-states.json", "0", 1024, 0, {kLogicalExtended[0], kLogicalExtended[3]}, 1024},
      {"physical-drive-states.json", "2", 0, 0, kAllExtended, 64},
      // 1024 physical drives: 8 bytes each do not fit.
      {"physical-drive-states.json", "2", 0, 1024, kLogicalExtended, 64},
  };
  for (const auto& c : cases) {
    Use(c.topology);
    m_slot = c.slot;
    json lab = m_lab;
    if (c.maxLogical != 0) Controller(lab)["limits"]["maxLogicalDrives"] = c.maxLogical;
    if (c.maxPhysical != 0) Controller(lab)["limits"]["maxPhysicalDrives"] = c.maxPhysical;
    if (std::string(c.topology) == "physical-drive-states.json")
      PhysicalDrive(lab, 11)["details"]["currentBlock"] = 0xABCDEF012ULL;
    Save(lab);
    ASSERT_EQ(Dump(), 0) << c.topology << m_output << m_errors;
    const std::vector<std::string> names = MemberNames();
    ASSERT_GE(names.size(), 33u) << c.topology;
    EXPECT_EQ(std::vector<std::string>(names.begin() + 33, names.end()), c.extended) << c.topology;
    if (c.extended.empty()) continue;
    const json& member = Member(c.extended[0]);
    EXPECT_EQ(Entries(member), c.entries) << c.topology;
    EXPECT_EQ(member["values"]["ATTR_NAME_SIZE"], std::to_string(c.entries)) << c.topology;
    if (c.extended.back() == "qwExtendedCurrentBlock") {
      const json& current = Member(c.extended.back());
      EXPECT_EQ(current["values"]["ATTR_NAME_SIZE"], "256");
      EXPECT_EQ(Drives(current), Range('P', 0, 11));
      EXPECT_EQ(Entry(current, 11), "0x0000000ABCDEF012");
    }
  }
}

}  // namespace
