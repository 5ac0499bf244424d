// "dump MAINTENANCE_OPERATION" as a caller meets it: the built
// qmvlk-diagnostics on a copy of two-arrays.json (128 physical drives)
// or physical-drive-states.json (256), with drive 1I:1:2 (number 1)
// identifying itself: one drive record for it, under the base flags or
// under the extended flags that follow the 512-byte part; extended flags
// that lie outside what the controller sent are left out.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

class MaintenanceOperationDumpTest : public DiagnosticsToolTest {
 protected:
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
  // "index>device:bit=meaning,..." of each drive record under a member.
  std::vector<std::string> Drives(const json& member) {
    std::vector<std::string> drives;
    if (!member.contains("children")) return drives;
    for (const json& drive : member["children"]) {
      EXPECT_EQ(drive["name"], "ATTR_NAME_INDEX");
      const json& values = drive["values"];
      EXPECT_FALSE(values.contains("ATTR_NAME_STATUS"));
      std::string text = values["ATTR_NAME_VALUE"].get<std::string>() + ">" +
                         values["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DEVICE_NUMBER"].get<std::string>() + ":";
      for (const json& bit : drive["children"]) {
        EXPECT_EQ(bit["name"], "ATTR_NAME_BIT_POSITION");
        EXPECT_EQ(bit["values"]["ATTR_NAME_META_VALUE"][0], "ATTR_NAME_MAINTENANCE_FLAGS");
        EXPECT_FALSE(bit["values"].contains("ATTR_NAME_STATUS"));
        text += bit["values"]["ATTR_NAME_VALUE"].get<std::string>() + "=" +
                bit["values"]["ATTR_NAME_META_VALUE"][1].get<std::string>();
      }
      drives.push_back(text);
    }
    return drives;
  }
};

TEST_F(MaintenanceOperationDumpTest, TheIdentifyingDriveHasItsRecordWhereTheControllerPutsItsFlag) {
  const std::vector<std::string> blinking = {"1>1:0=ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING"};
  const struct {
    const char* topology;
    const char* slot;
    int answerLength;  // 0: the controller's own
    std::vector<std::string> base;
    bool extended;
    std::size_t senses;
  } cases[] = {
      {"two-arrays.json", "2", 0, blinking, false, 1},
      {"physical-drive-states.json", "2", 0, {}, true, 2},
      // Only the 512-byte part sent: the extended flags lie outside it.
      {"physical-drive-states.json", "2", 512, {}, false, 1},
  };
  for (const auto& c : cases) {
    Use(c.topology);
    json lab = m_lab;
    lab["controllers"][0]["maintenance"]["identifyingDrives"] = json::array({"1I:1:2"});
    if (c.answerLength != 0) lab["controllers"][0]["information"]["answerLengths"]["0x17"] = c.answerLength;
    Save(lab);
    EXPECT_EQ(Run({"ctrl", std::string("slot=") + c.slot, "perform", "OPERATION_THAT_DOES_NOT_EXIST"}), 1);
    const std::size_t startUp = WithOpcode(m_sent, 0x17).size();
    ASSERT_EQ(Run({"ctrl", std::string("slot=") + c.slot, "dump", "MAINTENANCE_OPERATION"}), 0)
        << c.topology << m_output << m_errors;
    EXPECT_EQ(WithOpcode(m_sent, 0x17).size() - startUp, c.senses) << c.topology << c.answerLength;
    EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "MAINTENANCE_OPERATION");
    const json* base = FindChild(Record(), "ATTR_NAME_MEMBER", "pbMaintenanceFlags");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Drives(*base), c.base) << c.topology << c.answerLength;
    const json* extended = FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedMaintenanceFlags");
    ASSERT_EQ(extended != nullptr, c.extended) << c.topology << c.answerLength;
    if (extended == nullptr) continue;
    EXPECT_EQ(&Record()["children"].back(), extended);
    EXPECT_EQ((*extended)["values"]["ATTR_NAME_SIZE"], "256");
    EXPECT_EQ((*extended)["values"]["ATTR_NAME_OFFSET"], "512");
    EXPECT_EQ((*extended)["values"]["ATTR_NAME_TYPE"], "BYTE []");
    EXPECT_EQ((*extended)["values"]["ATTR_NAME_VALUE"].get<std::string>().substr(0, 15), "0x00 0x01 0x00 ");
    EXPECT_EQ(Drives(*extended), blinking);
  }
}

}  // namespace
