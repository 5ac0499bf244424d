// "dump ERASE_STATE" as a caller meets it: the built qmvlk-diagnostics on
// a copy of physical-drive-states.json (256 physical drives, drive 7
// being erased; 64 logical drives) or two-arrays.json (128 physical
// drives: the map built from that count holds none of the physical erase
// words the record places at 512), its JSON output parsed.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

class EraseStateDumpTest : public DiagnosticsToolTest {
 protected:
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
  std::vector<std::string> MemberNames() {
    std::vector<std::string> names;
    for (const json& child : Record()["children"])
      if (child["name"] == "ATTR_NAME_MEMBER") names.push_back(child["values"]["ATTR_NAME_NAME"]);
    return names;
  }
  // "size offset|index>drive=word,..." of an array's member record.
  std::string Array(const char* name) {
    const json* member = FindChild(Record(), "ATTR_NAME_MEMBER", name);
    if (member == nullptr) return std::string("(no ") + name + ")";
    const json& values = (*member)["values"];
    EXPECT_EQ(values["ATTR_NAME_TYPE"], "WORD []");
    std::string text = values["ATTR_NAME_SIZE"].get<std::string>() + " " +
                       values["ATTR_NAME_OFFSET"].get<std::string>() + "|";
    if (!member->contains("children")) return text;
    for (const json& drive : (*member)["children"]) {
      EXPECT_EQ(drive["name"], "ATTR_NAME_INDEX");
      const json& d = drive["values"];
      EXPECT_EQ(d["ATTR_NAME_META_VALUE"][0], "ATTR_NAME_ERASE_STATUS");
      EXPECT_FALSE(d.contains("ATTR_NAME_STATUS"));
      const json& key = d["ATTR_NAME_ASSOCIATION"];
      text += d["ATTR_NAME_VALUE"].get<std::string>() + ">" +
              (key.contains("ATTR_NAME_DEVICE_NUMBER") ? "P" + key["ATTR_NAME_DEVICE_NUMBER"].get<std::string>()
                                                       : "L" + key.value("ATTR_NAME_DRIVE_NUMBER", "?")) +
              "=" + d["ATTR_NAME_META_VALUE"][1].get<std::string>() + ",";
    }
    return text;
  }
  static std::size_t Words(const json& member) {
    std::istringstream words(member["values"]["ATTR_NAME_VALUE"].get<std::string>());
    std::size_t n = 0;
    for (std::string word; words >> word; ++n) EXPECT_EQ(word.size(), 6u) << word;
    return n;
  }
};

const std::vector<std::string> kFixedMembers = {
    "wOffsetToPhysicalDriveEraseState", "wOffsetToLogicalDriveEraseState", "wMaximumPhysicalDevicesSupported",
    "wMaximumLogicalDevicesSupported",  "dwTotalStructureLength",         "dwFixedStructureLength",
    "bSupportFlags",                    "bOptionFlags",                   "wPhysicalDriveEraseState",
    "wLogicalDriveEraseState"};

TEST_F(EraseStateDumpTest, EveryNonZeroWordNamesItsDrive) {
  const struct {
    const char* topology;
    const char* logicalErase;  // logical drive 1's erase word; null: none
    int answerLength;   // what the controller reports and sends; 0: its own
    std::string physical;
    std::string logical;
  } cases[] = {
      {"physical-drive-states.json", nullptr, 0, "256 512|7>P7=0x258A,", "64 1024|"},
      {"two-arrays.json", "0x3202", 0, "0 512|", "64 768|1>L1=0x3202,"},
      // The arrays placed past what the controller sent: empty, though
      // the structure still states 256 and 64 drives.
      {"physical-drive-states.json", nullptr, 600, "0 512|", "0 1024|"},
  };
  for (const auto& c : cases) {
    Use(c.topology);
    json lab = m_lab;
    if (c.answerLength != 0) lab["controllers"][0]["information"]["answerLengths"]["0xE5"] = c.answerLength;
    if (c.logicalErase != nullptr)
      for (json& array : lab["controllers"][0]["arrays"])
        for (json& drive : array["logicalDrives"])
          if (drive["number"] == 1) drive["details"]["eraseWord"] = c.logicalErase;
    Save(lab);
    ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "ERASE_STATE"}), 0) << c.topology << m_output << m_errors;
    EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "ERASE_STATE");
    EXPECT_EQ(MemberNames(), kFixedMembers) << c.topology;
    EXPECT_EQ(Array("wPhysicalDriveEraseState"), c.physical) << c.topology << c.answerLength;
    EXPECT_EQ(Array("wLogicalDriveEraseState"), c.logical) << c.topology << c.answerLength;
    for (const char* name : {"wPhysicalDriveEraseState", "wLogicalDriveEraseState"}) {
      const json* member = FindChild(Record(), "ATTR_NAME_MEMBER", name);
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(std::to_string(Words(*member)), (*member)["values"]["ATTR_NAME_SIZE"]) << name;
    }
  }
}

}  // namespace
