// "dump SENSE_EXPANSION_ABILITY" as a caller meets it: the built
// qmvlk-diagnostics on a copy of two-arrays.json (64 logical drives, of
// which 0 to 2 exist), its JSON output parsed: the support flags in both
// states, each configured drive's transformation capability status under
// the base array and under the extended array that follows the 512-byte
// part, the latter only where the structure's own lengths hold it.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

class ExpansionAbilityDumpTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("two-arrays.json");
    for (json& array : m_lab["controllers"][0]["arrays"])
      for (json& drive : array["logicalDrives"]) {
        if (drive["number"] == 1) drive["details"]["transformationStatus"] = 2;
        if (drive["number"] == 2) drive["details"]["transformationStatus"] = 7;
      }
    Save(m_lab);
  }

  // The dump's status and the 0x59 commands it sent.
  int Dump(std::size_t& senses) {
    EXPECT_EQ(Run({"ctrl", "slot=2", "perform", "OPERATION_THAT_DOES_NOT_EXIST"}), 1);
    const std::size_t startUp = WithOpcode(m_sent, 0x59).size();
    const int status = Run({"ctrl", "slot=2", "dump", "SENSE_EXPANSION_ABILITY"});
    senses = WithOpcode(m_sent, 0x59).size() - startUp;
    return status;
  }
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
  // "value:meaning status" of each child of a member.
  std::vector<std::string> Children(const std::string& member, const char* childName) {
    const json* record = FindChild(Record(), "ATTR_NAME_MEMBER", member);
    if (record == nullptr) return {"(no " + member + ")"};
    std::vector<std::string> children;
    if (!record->contains("children")) return children;
    for (const json& child : (*record)["children"]) {
      EXPECT_EQ(child["name"], childName);
      const json& values = child["values"];
      std::string text = values["ATTR_NAME_VALUE"].get<std::string>() + ":" +
                         values["ATTR_NAME_META_VALUE"][0].get<std::string>() + "=" +
                         values["ATTR_NAME_META_VALUE"][1].get<std::string>();
      if (values.contains("ATTR_NAME_STATUS")) text += " " + values["ATTR_NAME_STATUS"].get<std::string>();
      if (values.contains("ATTR_NAME_ASSOCIATION")) {
        EXPECT_EQ(values["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DRIVE_NUMBER"], values["ATTR_NAME_VALUE"]);
      }
      children.push_back(text);
    }
    return children;
  }
  void SetSupport(int flags) {
    json lab = m_lab;
    lab["controllers"][0]["information"]["expansion"]["supportFlags"] = flags;
    Save(lab);
  }
};

const std::string kStatus = "ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS=ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_";
const std::vector<std::string> kDriveStatus = {"0:" + kStatus + "OK",
                                               "1:" + kStatus + "DRIVE_FAILED ATTR_VALUE_STATUS_INFORMATIONAL",
                                               "2:" + kStatus + "OK ATTR_VALUE_STATUS_INFORMATIONAL"};

TEST_F(ExpansionAbilityDumpTest, FlagsAndEveryDrivesStatusInBothArrays) {
  std::size_t senses = 0;
  ASSERT_EQ(Dump(senses), 0) << m_output << m_errors;
  // One: the start-up already learnt the longer length (576 bytes).
  EXPECT_EQ(senses, 1u);
  EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "SENSE_EXPANSION_ABILITY");
  const std::string flag = "ATTR_NAME_SUPPORT_FLAG=ATTR_VALUE_SUPPORT_FLAG_";
  EXPECT_EQ(Children("dwSupportFlags", "ATTR_NAME_BIT_POSITION"),
            (std::vector<std::string>{
                "0:" + flag + "VOLUME_EXPANSION_NOT_SUPPORTED ATTR_VALUE_STATUS_INFORMATIONAL",
                "1:" + flag + "STRIPE_SIZE_MIGRATION_NOT_SUPPORTED ATTR_VALUE_STATUS_INFORMATIONAL",
                "2:" + flag + "RAID_LEVEL_MIGRATION_NOT_SUPPORTED ATTR_VALUE_STATUS_INFORMATIONAL",
                "3:" + flag + "LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED ATTR_VALUE_STATUS_INFORMATIONAL",
                "4:" + flag + "EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE"}));
  EXPECT_EQ(Children("pbTransformationCapabilityStatus", "ATTR_NAME_INDEX"), kDriveStatus);
  EXPECT_EQ(Children("bExtendedTransformationCapabilityStatus", "ATTR_NAME_INDEX"), kDriveStatus);
  const json* extended = FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedTransformationCapabilityStatus");
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(&Record()["children"].back(), extended);
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_OFFSET"], "512");
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_SIZE"], "64");
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_TYPE"], "BYTE []");
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_VALUE"].get<std::string>().substr(0, 20), "0x00 0x02 0x07 0x00 ");

  // Every flag set (the cache board's bit 5 gives no record).
  SetSupport(0x1F);
  ASSERT_EQ(Dump(senses), 0) << m_output;
  EXPECT_EQ(Children("dwSupportFlags", "ATTR_NAME_BIT_POSITION"),
            (std::vector<std::string>{"0:" + flag + "VOLUME_EXPANSION_SUPPORTED",
                                      "1:" + flag + "STRIPE_SIZE_MIGRATION_SUPPORTED",
                                      "2:" + flag + "RAID_LEVEL_MIGRATION_SUPPORTED",
                                      "3:" + flag + "LOGICAL_DRIVE_EXTENSION_SUPPORTED",
                                      "4:" + flag + "EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE"}));
  EXPECT_EQ(FindChild(Record(), "ATTR_NAME_MEMBER", "dwSupportFlags")->at("values")["ATTR_NAME_VALUE"], "0x0000003F");
}

// The extended array only where the structure's offset and count lie
// inside its stated total, and inside what the controller sent.
TEST_F(ExpansionAbilityDumpTest, TheExtendedArrayOnlyWhereTheStructureHoldsIt) {
  const struct {
    int answerLength;  // what the controller reports and sends; 0: its own
    int maxLogical;
    bool extended;
  } cases[] = {
      {0, 64, true},
      {576, 64, true},    // offset 512 + 64 entries: the total exactly
      {575, 64, false},   // one above the total
      {40, 64, false},    // the offset field not sent: 0
      {0, 32, false},     // no extended array at 32 drives
  };
  for (const auto& c : cases) {
    json lab = m_lab;
    if (c.answerLength != 0) lab["controllers"][0]["information"]["answerLengths"]["0x59"] = c.answerLength;
    lab["controllers"][0]["limits"]["maxLogicalDrives"] = c.maxLogical;
    Save(lab);
    std::size_t senses = 0;
    ASSERT_EQ(Dump(senses), 0) << c.answerLength << m_output << m_errors;
    EXPECT_EQ(FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedTransformationCapabilityStatus") != nullptr,
              c.extended)
        << c.answerLength << " " << c.maxLogical;
    EXPECT_EQ(Children("pbTransformationCapabilityStatus", "ATTR_NAME_INDEX"), kDriveStatus) << c.answerLength;
  }
}

}  // namespace
