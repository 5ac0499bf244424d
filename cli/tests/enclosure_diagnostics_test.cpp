// The diagnostic read of enclosure processors and storage enclosures as a
// caller meets it: qmvlk-diagnostics performs
// OPERATION_READ_DEVICE_DIAGNOSTIC_INFO on a copy of a bundled topology;
// the records below the published root, in order, and the controller
// commands the read sent.
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

const char kRead[] = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";

class EnclosureDiagnosticsTest : public DiagnosticsToolTest {
 protected:
  // The names of the records the read of target published, " (failed)"
  // after a command-status record; the commands it sent in m_sent.
  std::vector<std::string> Records(const std::vector<std::string>& target) {
    std::vector<std::string> args = target;
    args.insert(args.end(), {"perform", kRead});
    EXPECT_EQ(Run(args), 0) << m_output << m_errors;
    std::vector<std::string> names;
    if (!m_json.is_object() || !m_json["result"].contains("ATTR_NAME_DIAGNOSTIC_DATA")) return {"<no record>"};
    for (const json& record : Root()["children"]) {
      std::string name = record["values"].value("ATTR_NAME_NAME", "?");
      if (FindChild(record, "ATTR_NAME_ERROR") != nullptr) name += " (failed)";
      names.push_back(name);
    }
    return names;
  }

  const json& Root() { return m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"]; }
  const json& Record(std::size_t index) { return Root()["children"][index]; }

  // The lab with one fault added to the controller at index controller.
  void AddFault(std::size_t controller, const json& fault) {
    json lab = m_lab;
    lab["controllers"][controller]["faults"].push_back(fault);
    Save(lab);
  }
};

TEST_F(EnclosureDiagnosticsTest, SepGivesItsStatusAndTheHardwareRevisionItsInformationReadLeft) {
  Use("actions-lab.json");
  EXPECT_EQ(Records({"ctrl", "slot=0", "sep", "15873"}),
            (std::vector<std::string>{"PHYSICAL_DRIVE_STATUS", "HARDWARE_REVISIONS"}));
  const json* member = FindChild(Record(1), "ATTR_NAME_MEMBER", "cASICRevision");
  ASSERT_NE(member, nullptr) << m_output;
  EXPECT_EQ((*member)["values"].value("ATTR_NAME_TYPE", ""), "char []");
  // ASIC revision 2 reads as "Rev C".
  EXPECT_EQ((*member)["values"].value("ATTR_NAME_VALUE", ""), "Rev C");
  EXPECT_EQ((*member)["values"].value("ATTR_NAME_SIZE", ""), "5");
  EXPECT_FALSE((*member)["values"].contains("ATTR_NAME_OFFSET"));
}

TEST_F(EnclosureDiagnosticsTest, SepWhoseInformationReadFailsGivesItsStatusOnly) {
  Use("actions-lab.json");
  AddFault(0, {{"scsiOpcode", "0x3C"}, {"device", "15873"}, {"commandStatus", 4}});
  EXPECT_EQ(Records({"ctrl", "slot=0", "sep", "15873"}), (std::vector<std::string>{"PHYSICAL_DRIVE_STATUS"}));
}

TEST_F(EnclosureDiagnosticsTest, EnclosureGivesItsCagesBusParametersThenItsProcessorsVersions) {
  Use("enclosures.json");
  const struct {
    const char* enclosure;
    std::vector<std::string> records;
    const char* firstVersion;
  } cases[] = {
      {"1I:1", {"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}, "SEP"},
      {"2E:1", {"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}, "SEP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enclosure);
    EXPECT_EQ(Records({"ctrl", "slot=2", "enclosure", c.enclosure}), c.records);
    EXPECT_NE(FindChild(Record(c.records.size() - 1), "ATTR_NAME_MEMBER", c.firstVersion), nullptr) << m_output;
  }
}

// A power-supply position with no elements still gives the version its
// overall descriptor holds.
TEST_F(EnclosureDiagnosticsTest, PositionWithoutElementsGivesItsOverallVersion) {
  Use("enclosures.json");
  json lab = m_lab;
  for (json& controller : lab["controllers"])
    for (json& enclosure : controller["enclosures"])
      if (enclosure["port"] == "2E") enclosure["sep"]["groups"][3] = {{"type", 2}, {"count", 0}, {"overall", "5.55"}};
  Save(lab);
  const std::vector<std::string> records = Records({"ctrl", "slot=2", "enclosure", "2E:1"});
  ASSERT_EQ(records, (std::vector<std::string>{"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}));
  const json* supply = FindChild(Record(1), "ATTR_NAME_MEMBER", "PowerSupply");
  ASSERT_NE(supply, nullptr) << m_output;
  EXPECT_EQ((*supply)["values"]["ATTR_NAME_VALUE"], "(1) 5.55");
}

// With no SEP below it, the enclosure gives its cages' bus parameters and
// nothing more: its read searches the tree for a SEP and discovers none.
TEST_F(EnclosureDiagnosticsTest, EnclosureWithoutASepGivesItsCagesBusParametersOnly) {
  Use("enclosures.json");
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][0].erase("sep");
  Save(lab);
  EXPECT_EQ(Records({"ctrl", "slot=2", "enclosure", "1I:1"}), (std::vector<std::string>{"SENSE_BUS_PARAMETERS"}));
  std::vector<int> opcodes;
  for (const auto& sent : OwnCommands({"ctrl", "slot=2", "enclosure", "1I:1"}, {kRead})) opcodes.push_back(BmicOpcode(sent));
  EXPECT_EQ(opcodes, (std::vector<int>{0x11, 0x65}));
}

// Behind a host bus adapter the processor's product identification is
// kept as it came: the model compare trims blanks and NUL padding alike,
// and is exact in letter case.
TEST_F(EnclosureDiagnosticsTest, AdapterEnclosureChoosesItsVersionsDumpByItsTrimmedProductId) {
  const struct {
    std::string product;
    std::vector<std::string> records;
  } cases[] = {
      {"CVX E1200 SAS", {"SUBCOMPONENT_VERSIONS"}},
      {std::string("CVX E1200 SAS\0\0\0", 16), {"SUBCOMPONENT_VERSIONS"}},
      {std::string("\0CVX E1200 SAS\0\0", 16), {"SUBCOMPONENT_VERSIONS"}},
      {"cvx e1200 sas", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product.size());
    Use("hba-enclosures.json");
    json lab = m_lab;
    for (json& device : lab["hostBusAdapters"][0]["devices"]) {
      if (device["name"] == "sesA") device["product"] = c.product;
    }
    Save(lab);
    EXPECT_EQ(Records({"ctrl", "noncx", "enclosure", "1"}), c.records);
  }
}

}  // namespace
