// "dump SUBSYSTEM_PARAMETERS" as a caller meets it: the built
// qmvlk-diagnostics on a copy of two-arrays.json, its JSON output parsed:
// the two revision members carry their text as a display value, cut at
// the field's 16 bytes when it holds no NUL; no other member has one.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

class SubsystemParametersDumpTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("two-arrays.json"); }
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
};

// The members with a display value anywhere below a record: "name=meaning:text".
void CollectMeanings(const json& node, std::vector<std::string>& found) {
  if (!node.contains("children")) return;
  for (const json& child : node["children"]) {
    const json& values = child["values"];
    if (values.contains("ATTR_NAME_META_VALUE"))
      found.push_back(values.value("ATTR_NAME_NAME", "?") + "=" + values["ATTR_NAME_META_VALUE"][0].get<std::string>() +
                      ":" + qmvlk_test::Bytes(values["ATTR_NAME_META_VALUE"][1].get<std::string>()));
    EXPECT_FALSE(values.contains("ATTR_NAME_STATUS")) << values;
    CollectMeanings(child, found);
  }
}

TEST_F(SubsystemParametersDumpTest, TheRevisionsAreShownAsTextWithinTheirFields) {
  const struct {
    const char* firmware;  // null: the controller's firmware version
    const char* optionRom;
    std::string firmwareText;
    std::string optionRomText;
  } cases[] = {
      {nullptr, nullptr, "", ""},  // filled in from the topology below
      {"2.10", "ROM 7.4 ", "2.10", "ROM 7.4 "},
      // Sixteen characters: no NUL in the field, nothing of the next one.
      {"ABCDEFGHIJKLMNOP", "", "ABCDEFGHIJKLMNOP", ""},
  };
  const std::string version = m_lab["controllers"][0]["firmwareVersion"];
  for (const auto& c : cases) {
    json lab = m_lab;
    if (c.firmware != nullptr) lab["controllers"][0]["information"]["subsystem"]["hbaFirmwareRevision"] = c.firmware;
    if (c.optionRom != nullptr) lab["controllers"][0]["information"]["subsystem"]["hbaOptionRomRevision"] = c.optionRom;
    Save(lab);
    ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 0) << m_output << m_errors;
    EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "SUBSYSTEM_PARAMETERS");
    EXPECT_EQ(Record()["values"]["ATTR_NAME_SIZE"], "2048");
    std::vector<std::string> meanings;
    CollectMeanings(Record(), meanings);
    const std::string firmware = c.firmware == nullptr ? version : c.firmwareText;
    const std::string optionRom = c.optionRom == nullptr ? version : c.optionRomText;
    EXPECT_EQ(meanings, (std::vector<std::string>{"sHBAFirmwareRev=ATTR_NAME_TORVIK_HBA_FIRMWARE_REV:" + firmware,
                                                   "sHBAModeOptionROMRev=ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV:" +
                                                       optionRom}));
    const json* member = FindChild(Record(), "ATTR_NAME_MEMBER", "sHBAFirmwareRev");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ((*member)["values"]["ATTR_NAME_TYPE"], "BYTE []");
    EXPECT_EQ((*member)["values"]["ATTR_NAME_OFFSET"], "1224");
    EXPECT_EQ((*member)["values"]["ATTR_NAME_SIZE"], "16");
  }
  EXPECT_EQ(version.size(), 4u);
}

}  // namespace
