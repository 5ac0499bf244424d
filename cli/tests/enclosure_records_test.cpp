// The diagnostic records of drive cages and enclosures as a caller meets
// them: qmvlk-diagnostics dumps SENSE_BUS_PARAMETERS of an enclosure's
// cages and SUBCOMPONENT_VERSIONS of its SEP on a copy of enclosures.json
// (a Corvex C800e of 256 drives), the box's surroundings set through the
// enclosure's "environment".
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BlockField;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;
using qmvlk_test::Sent;

// A bit or index record: its value, its meaning and its status ("" for
// none).
struct Mark {
  std::string value;
  std::string meaning;
  std::string status;
  bool operator==(const Mark&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mark& mark) {
  return out << "{" << mark.value << ", " << mark.meaning << ", " << mark.status << "}";
}

std::vector<Mark> MarksOf(const json* member) {
  std::vector<Mark> marks;
  if (member == nullptr) return marks;
  for (const json& child : (*member)["children"]) {
    const json& values = child["values"];
    const json meta = values.value("ATTR_NAME_META_VALUE", json::array({"", ""}));
    marks.push_back({values.value("ATTR_NAME_VALUE", ""), meta[1].is_string() ? meta[1].get<std::string>() : "",
                     values.value("ATTR_NAME_STATUS", "")});
  }
  return marks;
}

// The device numbers the index or bit records of a member link.
std::vector<std::string> LinksOf(const json* member) {
  std::vector<std::string> links;
  if (member == nullptr) return links;
  for (const json& child : (*member)["children"])
    links.push_back(child["values"]["ATTR_NAME_ASSOCIATION"].value("ATTR_NAME_DEVICE_NUMBER", "?"));
  return links;
}

std::vector<std::string> Names(const json& structure) {
  std::vector<std::string> names;
  for (const json& child : structure["children"]) names.push_back(child["values"].value("ATTR_NAME_NAME", ""));
  return names;
}

class EnclosureRecordsTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("enclosures.json"); }

  // The lab with an environment on the enclosure at index box.
  json WithEnvironment(std::size_t box, const json& environment) const {
    json lab = m_lab;
    lab["controllers"][0]["enclosures"][box]["environment"] = environment;
    return lab;
  }

  // Dumps the bus parameters of the enclosure; its first record.
  const json& DumpBusParameters(const std::string& enclosure = "1I:1") {
    EXPECT_EQ(Run({"ctrl", "slot=2", "enclosure", enclosure, "dump", "SENSE_BUS_PARAMETERS"}), 0)
        << m_output << m_errors;
    return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  }

  const json* Member(const std::string& name) {
    return FindChild(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0], "ATTR_NAME_MEMBER", name);
  }
};

TEST_F(EnclosureRecordsTest, ACageGivesItsWalkWithBaysAndExtendedMaps) {
  const json& structure = DumpBusParameters();
  ASSERT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size(), 1u) << m_output;
  EXPECT_EQ(structure["name"], "ATTR_NAME_STRUCTURE");
  EXPECT_EQ(structure["values"]["ATTR_NAME_NAME"], "SENSE_BUS_PARAMETERS");
  EXPECT_EQ(structure["values"]["ATTR_NAME_SIZE"], "1536");

  std::vector<std::string> nested;
  for (const json& child : structure["children"]) {
    const std::string name = child["values"].value("ATTR_NAME_NAME", "");
    EXPECT_EQ(name.rfind("reserved", 0), std::string::npos) << name;
    if (child["name"] != "ATTR_NAME_MEMBER_STRUCTURE") continue;
    nested.push_back(name);
    EXPECT_EQ(child["children"].size(), 1u) << name;
  }
  EXPECT_EQ(nested, (std::vector<std::string>{"boxInquiryData", "alarmData", "rulvanBackplaneInfo"}));

  // Every bay has its record, zoned or not.
  const std::vector<Mark> bays = MarksOf(Member("pbZonedInEnclosureBayMap"));
  ASSERT_EQ(bays.size(), 128u);
  for (std::size_t b = 0; b < bays.size(); ++b) {
    EXPECT_EQ(bays[b].value, std::to_string(b));
    EXPECT_EQ(bays[b].meaning, "ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_FALSE");
  }

  // The extended maps come last, sized in drives, one bit per drive of
  // the box (drives 0 and 1), keyed by its device number.
  const std::vector<std::string> names = Names(structure);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"bExtendedInstalledDriveMap", "bExtendedBusMap"}));
  for (const char* map : {"bExtendedInstalledDriveMap", "bExtendedBusMap"}) {
    const json* member = Member(map);
    ASSERT_NE(member, nullptr) << map;
    EXPECT_EQ((*member)["values"]["ATTR_NAME_SIZE"], "256") << map;
    EXPECT_EQ((*member)["values"]["ATTR_NAME_TYPE"], "BYTE []") << map;
    EXPECT_EQ(LinksOf(member), (std::vector<std::string>{"0", "1"})) << map;
    std::vector<std::string> bits;
    for (const json& bit : (*member)["children"]) bits.push_back(bit["values"]["ATTR_NAME_VALUE"]);
    EXPECT_EQ(bits, (std::vector<std::string>{"0", "1"})) << map;
  }
  EXPECT_EQ(Member("bExtendedBusMap")->at("values")["ATTR_NAME_OFFSET"], "1536");
  EXPECT_EQ(Member("bExtendedInstalledDriveMap")->at("values")["ATTR_NAME_OFFSET"], "1568");
  EXPECT_EQ(Member("pbModuleCount"), nullptr);  // no module block without fans or power supplies

  // The other box holds the other two drives.
  DumpBusParameters("2E:1");
  EXPECT_EQ(LinksOf(Member("bExtendedBusMap")), (std::vector<std::string>{"2", "3"}));
}

TEST_F(EnclosureRecordsTest, ConnectionFlagsReadByWhetherTheControllerSupportsSas) {
  struct Case {
    const char* name;
    json environment;
    int moreControllerFlags;  // -1: the controller's own (SAS)
    const char* member;
    std::vector<Mark> marks;
  };
  const char* critical = "ATTR_VALUE_STATUS_CRITICAL";
  const std::string flag = "ATTR_VALUE_CONNECTION_FLAG_";
  const std::vector<Case> cases = {
      {"both connectors", {{"connectionFlags", 3}}, -1, "wConnectionFlags",
       {{"0", flag + "EXTERNAL_CONNECTOR_IS_USED", critical}, {"1", flag + "INTERNAL_CONNECTOR_IS_USED", critical}}},
      {"one connector", {{"connectionFlags", 1}}, -1, "wConnectionFlags",
       {{"0", flag + "EXTERNAL_CONNECTOR_IS_USED", ""}}},
      {"upper byte without SAS", {{"connectionFlags", 0x9F00}}, 0, "wConnectionFlags",
       {{"12", flag + "TERMINATION_POWER_ERROR", critical}, {"15", flag + "CONNECTION_ERROR", critical}}},
      {"upper byte with SAS", {{"connectionFlags", 0x9F00}}, -1, "wConnectionFlags",
       {{"8", flag + "PSOC_OUT_OF_REVISION", critical},
        {"9", flag + "PSOC_ERROR", critical},
        {"10", flag + "PHY_ERRORS_DETECTED", "ATTR_VALUE_STATUS_WARNING"},
        {"11", flag + "SGPIO_ERROR", critical},
        {"12", flag + "SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT", critical},
        {"15", flag + "BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE", critical}}},
      {"id numbering", {{"moreConnectionFlags", 0}}, -1, "bMoreConnectionFlags",
       {{"2", flag + "USING_ID_NUMBERING", ""}}},
      {"bay numbering, no blink", {{"moreConnectionFlags", 0x24}}, -1, "bMoreConnectionFlags",
       {{"2", flag + "USING_BAY_NUMBERING", ""},
        {"5", flag + "BLINK_NOT_SUPPORTED", "ATTR_VALUE_STATUS_INFORMATIONAL"}}},
  };
  for (const Case& c : cases) {
    json lab = WithEnvironment(0, c.environment);
    if (c.moreControllerFlags >= 0)
      lab["controllers"][0]["information"]["identify"]["moreFlags"] = c.moreControllerFlags;
    Save(lab);
    DumpBusParameters();
    EXPECT_EQ(MarksOf(Member(c.member)), c.marks) << c.name;
  }
}

TEST_F(EnclosureRecordsTest, SepsExpandersModulesAndFailuresOfABox) {
  json lab = WithEnvironment(0, {{"ioModules", {{"present", 3}, {"active", 1}, {"failed", 2}}},
                                 {"zonedBays", {0, 9, 127, 200}},
                                 {"fans", {0}},
                                 {"powerSupplies", {0, 5}},
                                 {"expanderNumbers", {15617, 300}},
                                 {"backplane", {{"application", 1}}}});
  lab["controllers"][0]["enclosures"][0]["sep"]["type"] = 1;
  Save(lab);
  DumpBusParameters();

  // The box's SEP (direct SGPIO) and its backplane processor (type 5,
  // shown as a simple SEP), each linked to its device number.
  EXPECT_EQ(MarksOf(Member("bSEPDeviceTypes")),
            (std::vector<Mark>{{"0", "ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO", ""},
                               {"1", "ATTR_VALUE_SEP_TYPE_SIMPLE", ""}}));
  EXPECT_EQ(LinksOf(Member("wSEPDeviceNumbers")), (std::vector<std::string>{"15872", "0"}));
  EXPECT_EQ(LinksOf(Member("wExpanderDeviceNumbers")), (std::vector<std::string>{"15617", "300"}));

  const json* failed = Member("bIOModuleFailureMap");
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ((*failed)["values"].value("ATTR_NAME_STATUS", ""), "ATTR_VALUE_STATUS_CRITICAL");
  EXPECT_EQ((*failed)["values"]["ATTR_NAME_VALUE"], "0x02");
  EXPECT_TRUE((*failed)["children"].empty());
  EXPECT_FALSE(Member("bIOModulePresentMap")->at("values").contains("ATTR_NAME_STATUS"));
  EXPECT_FALSE(Member("bRedundantPathFailureMap")->at("values").contains("ATTR_NAME_STATUS"));

  std::vector<std::string> zoned;
  for (const Mark& bay : MarksOf(Member("pbZonedInEnclosureBayMap")))
    if (bay.meaning == "ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE") zoned.push_back(bay.value);
  EXPECT_EQ(zoned, (std::vector<std::string>{"0", "9", "127"}));  // bay 200 lies past the 128 read

  // The module block behind the extended maps: counts, then statuses.
  const json* counts = Member("pbModuleCount");
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->at("values")["ATTR_NAME_OFFSET"], "1600");
  EXPECT_EQ(counts->at("values")["ATTR_NAME_SIZE"], "16");
  EXPECT_EQ(MarksOf(counts), (std::vector<Mark>{{"0", "1", ""}, {"1", "2", ""}}));
  EXPECT_EQ(counts->at("children")[0]["values"]["ATTR_NAME_META_VALUE"],
            json::array({"ATTR_NAME_FAN_MODULE_COUNT", "1"}));
  EXPECT_EQ(counts->at("children")[1]["values"]["ATTR_NAME_META_VALUE"],
            json::array({"ATTR_NAME_POWER_SUPPLY_MODULE_COUNT", "2"}));
  EXPECT_EQ(MarksOf(Member("pbFanModuleStatus")), (std::vector<Mark>{{"0", "ATTR_VALUE_FAN_MODULE_STATUS_OK", ""}}));
  EXPECT_EQ(MarksOf(Member("pbPowerSupplyModuleStatus")),
            (std::vector<Mark>{{"0", "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_OK", ""},
                               {"1", "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED", ""}}));
  EXPECT_EQ(Member("pbPowerSupplyModuleStatus")->at("values")["ATTR_NAME_OFFSET"], "1617");
  EXPECT_EQ(Member("pbPowerSupplyModuleStatus")->at("values")["ATTR_NAME_VALUE"], "0x00 0x05");
  // The expanders of the box by default: the controller's expander in it.
  Save(WithEnvironment(1, json::object()));
  DumpBusParameters("2E:1");
  EXPECT_EQ(LinksOf(Member("wExpanderDeviceNumbers")), (std::vector<std::string>{"15616"}));
}

TEST_F(EnclosureRecordsTest, BlocksThatDoNotFitTheAnswerGiveNoRecord) {
  // The box delivers as many bytes as the length it reports; the module
  // block starts at 1600, behind both extended maps.
  struct Case {
    std::size_t length;
    bool modules;
    bool maps;
  } cases[] = {
      {1618, true, true},   // the whole block: 16 counts, one fan, one power supply
      {1600, false, true},  // the block's offset at the total length
      {1610, false, true},  // the counts themselves cut short
      {1617, false, true},  // the counts there, the last status not
      {1550, false, false}, // not even the extended maps
  };
  for (const auto& c : cases) {
    json lab = WithEnvironment(0, {{"fans", {1}}, {"powerSupplies", {2}}});
    lab["controllers"][0]["information"]["answerLengths"] = {{"0x65", c.length}};
    Save(lab);
    DumpBusParameters();
    for (const char* name : {"pbModuleCount", "pbFanModuleStatus", "pbPowerSupplyModuleStatus"})
      EXPECT_EQ(Member(name) != nullptr, c.modules) << c.length << name;
    for (const char* name : {"bExtendedInstalledDriveMap", "bExtendedBusMap"})
      EXPECT_EQ(Member(name) != nullptr, c.maps) << c.length << name;
    EXPECT_NE(Member("wConnectionFlags"), nullptr) << c.length;
  }
}

// The members of the SUBCOMPONENT_VERSIONS record: name and value, each of
// type "BYTE" and size 1.
std::vector<std::pair<std::string, std::string>> Versions(const json& structure) {
  std::vector<std::pair<std::string, std::string>> versions;
  for (const json& member : structure["children"]) {
    EXPECT_EQ(member["name"], "ATTR_NAME_MEMBER");
    EXPECT_EQ(member["values"]["ATTR_NAME_TYPE"], "BYTE");
    EXPECT_EQ(member["values"]["ATTR_NAME_SIZE"], "1");
    EXPECT_FALSE(member["values"].contains("ATTR_NAME_OFFSET"));
    versions.emplace_back(member["values"]["ATTR_NAME_NAME"], member["values"]["ATTR_NAME_VALUE"]);
  }
  return versions;
}

TEST_F(EnclosureRecordsTest, SubcomponentVersionsInEitherForm) {
  typedef std::vector<std::pair<std::string, std::string>> Listing;
  ASSERT_EQ(Run({"ctrl", "slot=2", "enclosure", "1I:1", "sep", "all", "dump", "SUBCOMPONENT_VERSIONS", "form=1"}), 0)
      << m_output << m_errors;
  const json& first = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"];
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["values"]["ATTR_NAME_NAME"], "SUBCOMPONENT_VERSIONS");
  EXPECT_EQ(Versions(first[0]),
            (Listing{{"SEP", "(1) 1.30"}, {"BackplaneModule(BPM)", "(1) 0.42"}, {"PowerSupply", "(1) 2.05"}}));

  // The SEP named itself gives the same record.
  const json byEnclosure = first[0];
  ASSERT_EQ(Run({"ctrl", "slot=2", "sep", "15872", "dump", "SUBCOMPONENT_VERSIONS", "form=1"}), 0) << m_output;
  EXPECT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"], json::array({byEnclosure}));

  ASSERT_EQ(Run({"ctrl", "slot=2", "enclosure", "2E:1", "sep", "all", "dump", "SUBCOMPONENT_VERSIONS", "form=2"}), 0)
      << m_output << m_errors;
  const json& second = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"];
  ASSERT_EQ(second.size(), 1u);
  // Link module B has no text of its own and shows A's.
  EXPECT_EQ(Versions(second[0]), (Listing{{"SEP", "(1) 0210"},
                                          {"PowerSupply", "(1) 1.10, (2) 1.10"},
                                          {"FanModule1", "(1) 2.00"},
                                          {"FanModule2", "(1) 2.01"},
                                          {"PortAEnclosureLinkModule", "(1) 3.05"},
                                          {"PortBEnclosureLinkModule", "(1) 3.05"}}));

  // Each box in the form it does not use: an empty vendor buffer lists
  // nothing; pages without element groups give the SEP's own revision.
  struct {
    const char* box;
    const char* form;
    Listing versions;
  } others[] = {{"2E:1", "form=1", {}}, {"1I:1", "form=2", {{"SEP", "(1) 0130"}}}};
  for (const auto& other : others) {
    ASSERT_EQ(Run({"ctrl", "slot=2", "enclosure", other.box, "dump", "SUBCOMPONENT_VERSIONS", other.form}), 0)
        << m_output;
    const json& records = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"];
    ASSERT_EQ(records.size(), 1u) << other.box;
    EXPECT_EQ(records[0]["values"]["ATTR_NAME_NAME"], "SUBCOMPONENT_VERSIONS");
    EXPECT_EQ(Versions(records[0]), other.versions) << other.box;
  }
}

// A position that lists no elements still carries the version of its
// overall text, and the report shows it among the enclosure's versions.
TEST_F(EnclosureRecordsTest, AnOverallTextWithoutElementsIsAVersionToo) {
  typedef std::vector<std::pair<std::string, std::string>> Listing;
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][1]["sep"]["groups"][4] = {{"type", 3}, {"count", 0}, {"overall", "2.00"}};
  Save(lab);
  ASSERT_EQ(Run({"ctrl", "slot=2", "enclosure", "2E:1", "sep", "all", "dump", "SUBCOMPONENT_VERSIONS", "form=2"}), 0)
      << m_output << m_errors;
  const json& records = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"];
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Versions(records[0]), (Listing{{"SEP", "(1) 0210"},
                                           {"PowerSupply", "(1) 1.10, (2) 1.10"},
                                           {"FanModule1", "(1) 2.00"},
                                           {"FanModule2", "(1) 2.01"},
                                           {"PortAEnclosureLinkModule", "(1) 3.05"},
                                           {"PortBEnclosureLinkModule", "(1) 3.05"}}));
}

TEST_F(EnclosureRecordsTest, ARefusedPageLeavesItsStatus) {
  struct Case {
    int page;
    std::vector<std::string> records;  // the names of the records, "ERROR" for a command status
    std::size_t sepMembers;
  } cases[] = {
      {0x07, {"STRUCTURE", "ERROR"}, 1},
      {0x01, {"ERROR"}, 0},
  };
  for (const Case& c : cases) {
    json lab = m_lab;
    lab["controllers"][0]["enclosures"][1]["sep"]["refused"] = {c.page};
    Save(lab);
    EXPECT_EQ(Run({"ctrl", "slot=2", "enclosure", "2E:1", "sep", "all", "dump", "SUBCOMPONENT_VERSIONS", "form=2"}), 1)
        << m_output << m_errors;
    const json& children = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"];
    std::vector<std::string> records;
    for (const json& record : children) {
      EXPECT_EQ(record["values"]["ATTR_NAME_NAME"], "SUBCOMPONENT_VERSIONS") << c.page;
      const bool status = !record["children"].empty() && record["children"][0]["name"] == "ATTR_NAME_ERROR";
      records.push_back(status ? "ERROR" : "STRUCTURE");
      if (!status) {
        EXPECT_EQ(Versions(record), (std::vector<std::pair<std::string, std::string>>{{"SEP", "(1) 0210"}}));
      }
    }
    EXPECT_EQ(records, c.records) << c.page;
  }
  // A form is chosen, and the versions come from a SEP.
  EXPECT_EQ(Run({"ctrl", "slot=2", "enclosure", "2E:1", "sep", "all", "dump", "SUBCOMPONENT_VERSIONS"}), 1);
  EXPECT_EQ(m_output, "Error: SUBCOMPONENT_VERSIONS takes form=1 or form=2.\n");
  EXPECT_EQ(Run({"ctrl", "slot=2", "dump", "SUBCOMPONENT_VERSIONS", "form=1"}), 1);
  EXPECT_EQ(m_output, "Error: this device has no SEP to read SUBCOMPONENT_VERSIONS from.\n");
  EXPECT_EQ(Run({"ctrl", "slot=2", "enclosure", "2E:1", "dump", "SENSE_BUS_PARAMETERS", "form=2"}), 1);
  EXPECT_EQ(m_output, "Error: SENSE_BUS_PARAMETERS has one form; form= is not taken.\n");
}

}  // namespace
