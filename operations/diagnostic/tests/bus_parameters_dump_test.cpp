// The SENSE_BUS_PARAMETERS dump over a scripted controller: what it asks
// for each cage, how it reads the answer's flags and counts, what a failed
// identify or sense leaves, and the blocks behind offset members checked
// against the bytes received; then an enclosure of two cages on the
// simulated controller.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/bmic_command.h"
#include "operations/diagnostic/bus_parameters_dump.h"
#include "operations/diagnostic/bus_parameters_extensions.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/tests/scripted_controller.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace {

using Operations::FindChildByName;
using Operations::RecordMap;
using Operations::RecordNode;
using qmvlk_test::Children;
using qmvlk_test::Meaning;
using qmvlk_test::RegisterLayouts;
using qmvlk_test::ScriptedController;
using qmvlk_test::Text;

constexpr std::uint8_t kIdentify = 0x11;
constexpr std::uint8_t kBusParameters = 0x65;
constexpr std::uint16_t kRefused = 4;  // the controller's "invalid command"

// The 1536 bytes of a box, with the total length at 412.
std::vector<std::uint8_t> Box(std::size_t total = 1536) {
  std::vector<std::uint8_t> bytes(std::max<std::size_t>(total, 1536), 0);
  for (int i = 0; i < 4; ++i) bytes[412 + i] = static_cast<std::uint8_t>(total >> (8 * i));
  return bytes;
}

std::vector<std::uint8_t> Identify(bool sas) {
  std::vector<std::uint8_t> bytes(512, 0);
  bytes[145] = sas ? 0x20 : 0xDF;
  return bytes;
}


class BusParametersDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLayouts(); }

  // Dumps the cage (high, low) of the scripted controller; the records
  // under the parent.
  std::vector<RecordNode> Dump(std::uint8_t high = 0, std::uint8_t low = 0) {
    m_parent = Operations::NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
    Operations::DumpSenseBusParameters(m_controller, m_parent, &high, &low);
    return Children(m_parent);
  }
  RecordNode Member(const char* name) { return FindChildByName(Children(m_parent).at(0), name); }

  ScriptedController m_controller;
  RecordNode m_parent;
};

TEST_F(BusParametersDumpTest, AsksIdentifyThenTheCageByItsTwoBytes) {
  m_controller.answers[kIdentify] = Identify(true);
  m_controller.answers[kBusParameters] = Box(1536);
  ASSERT_EQ(Dump(0x01, 0x07).size(), 1u);
  using Asked = std::vector<std::pair<std::uint8_t, std::uint32_t>>;
  EXPECT_EQ(m_controller.asked, (Asked{{kIdentify, 0}, {kBusParameters, 0x0107}}));

  // A box that reports a longer whole is read twice the first time, then
  // once at its length.
  ScriptedController fresh;
  fresh.answers[kIdentify] = Identify(true);
  fresh.answers[kBusParameters] = Box(1700);
  RecordNode parent = Operations::NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
  const std::uint8_t high = 0, low = 2;
  Operations::DumpSenseBusParameters(fresh, parent, &high, &low);
  Operations::DumpSenseBusParameters(fresh, parent, &high, &low);
  std::vector<std::uint8_t> opcodes;
  for (const auto& [opcode, block] : fresh.asked) opcodes.push_back(opcode);
  // The identify is asked once per dump; its own answer reports no length
  // past its 512 bytes.
  EXPECT_EQ(opcodes, (std::vector<std::uint8_t>{kIdentify, kBusParameters, kBusParameters, kIdentify, kBusParameters}));
}

TEST_F(BusParametersDumpTest, AFailedIdentifyReadsTheUpperFlagsWithoutSas) {
  std::vector<std::uint8_t> box = Box();
  box[128] = 0x00;
  box[129] = 0x9F;
  m_controller.answers[kBusParameters] = box;  // identify refused
  ASSERT_EQ(Dump().size(), 1u);
  std::vector<std::string> bits;
  for (const RecordNode& bit : Children(Member("wConnectionFlags"))) bits.push_back(Text(bit, "ATTR_NAME_VALUE"));
  EXPECT_EQ(bits, (std::vector<std::string>{"12", "15"}));
  // Nothing records the identify's failure.
  EXPECT_EQ(Children(m_parent).size(), 1u);
}

TEST_F(BusParametersDumpTest, AFailedSenseLeavesOnlyItsCommandStatus) {
  m_controller.answers[kIdentify] = Identify(true);
  const std::vector<RecordNode> records = Dump();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Text(records[0], "ATTR_NAME_NAME"), "SENSE_BUS_PARAMETERS");
  EXPECT_EQ(Text(records[0], "ATTR_NAME_SIZE"), "-");
  for (const RecordNode& child : Children(records[0])) EXPECT_EQ(child->first, "ATTR_NAME_ERROR");
  EXPECT_EQ(Text(FindChildByName(records[0], "wCommandStatus"), "ATTR_NAME_VALUE"), "0x0004");
  EXPECT_EQ(Text(FindChildByName(records[0], "wConnectionFlags"), "ATTR_NAME_NAME"), "-");
}

TEST_F(BusParametersDumpTest, CountsPastSixteenReadOnInsideTheStructure) {
  std::vector<std::uint8_t> box = Box();
  box[324] = 17;  // SEPs
  box[325] = 1;
  box[326] = 7;
  box[341] = 0x00;
  box[342] = 0x3E;                  // SEP 0: 0x3E00
  box[373] = 0x34;                  // expander 0 (entry 16 of the SEPs): 0x1234
  box[374] = 0x12;
  box[267] = 0;                     // no expanders
  m_controller.answers[kBusParameters] = box;
  Dump();
  const std::vector<RecordNode> links = Children(Member("wSEPDeviceNumbers"));
  ASSERT_EQ(links.size(), 17u);
  auto linked = [](const RecordNode& record) {
    const RecordMap& map = *Operations::RecordMapOf(*record);
    const Core::AttributeValue& key = map.find("ATTR_NAME_ASSOCIATION")->second;
    const auto* held = dynamic_cast<const Common::Any::Value<RecordMap>*>(key.GetHolder());
    return held->value().find("ATTR_NAME_DEVICE_NUMBER")->second.GetText();
  };
  EXPECT_EQ(linked(links[0]), "15872");
  EXPECT_EQ(linked(links[16]), "4660");
  EXPECT_TRUE(Children(Member("wExpanderDeviceNumbers")).empty());
  const std::vector<RecordNode> types = Children(Member("bSEPDeviceTypes"));
  ASSERT_EQ(types.size(), 17u);
  EXPECT_EQ(Meaning(types[0]), "ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO");
  EXPECT_EQ(Meaning(types[1]), "ATTR_VALUE_SEP_TYPE_SIMPLE");
}

// The extension step alone, over an answer of a chosen size.
struct ExtensionCase {
  const char* name;
  std::size_t size;                                          // bytes received
  std::uint16_t modules;                                     // offset at 416
  std::uint32_t total;                                       // length at 412
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // further bytes
  std::uint16_t installedAt, busAt;                          // offsets at 405, 407
  std::uint32_t maxPhysicalDrives;
  std::vector<std::string> members;  // the records written, in order
};

TEST(BusParametersExtensionsTest, BlocksAreRecordedOnlyWhereTheyLie) {
  const std::vector<std::string> modules = {"pbModuleCount", "pbFanModuleStatus", "pbPowerSupplyModuleStatus"};
  const std::vector<std::string> maps = {"bExtendedInstalledDriveMap", "bExtendedBusMap"};
  std::vector<std::string> both = modules;
  both.insert(both.end(), maps.begin(), maps.end());
  const std::vector<ExtensionCase> cases = {
      {"no block", 1536, 0, 1536, {}, 0, 0, 128, {}},
      {"a block", 1560, 1536, 1560, {{1536, 3}, {1537, 4}}, 0, 0, 128, modules},
      {"offset at the total", 1560, 1536, 1536, {{1536, 1}}, 0, 0, 128, {}},
      // The total says more than arrived: counts that reach past the
      // bytes received give no record at all.
      {"statuses past the answer", 1560, 1536, 5000, {{1536, 200}, {1537, 0}}, 0, 0, 128, {}},
      {"counts past the answer", 1540, 1536, 5000, {}, 0, 0, 128, {}},
      {"maps of 129 drives", 1600, 0, 1600, {}, 1536, 1553, 129, maps},
      {"a map past the answer", 1600, 0, 1600, {}, 1536, 1590, 256, {"bExtendedInstalledDriveMap"}},
      {"offset word 0: the map at the start", 1536, 0, 1536, {}, 0, 0, 256, maps},
      {"both", 1632, 1600, 1632, {{1600, 1}, {1601, 1}}, 1536, 1568, 256, both},
  };
  for (const ExtensionCase& c : cases) {
    std::vector<std::uint8_t> bytes(c.size, 0);
    for (int i = 0; i < 4; ++i) bytes[412 + i] = static_cast<std::uint8_t>(c.total >> (8 * i));
    bytes[416] = static_cast<std::uint8_t>(c.modules);
    bytes[417] = static_cast<std::uint8_t>(c.modules >> 8);
    bytes[405] = static_cast<std::uint8_t>(c.installedAt);
    bytes[406] = static_cast<std::uint8_t>(c.installedAt >> 8);
    bytes[407] = static_cast<std::uint8_t>(c.busAt);
    bytes[408] = static_cast<std::uint8_t>(c.busAt >> 8);
    for (const auto& [at, value] : c.bytes) bytes[at] = value;
    RecordNode structure = Operations::NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    Operations::DumpBusParametersExtensions(bytes.data(), bytes.size(), structure, c.maxPhysicalDrives);
    std::vector<std::string> members;
    for (const RecordNode& member : Children(structure)) members.push_back(Text(member, "ATTR_NAME_NAME"));
    EXPECT_EQ(members, c.members) << c.name;
  }
}

TEST(BusParametersExtensionsTest, ModuleAndMapRecordsCarryTheirPlaces) {
  std::vector<std::uint8_t> bytes(1600, 0);
  bytes[412] = 0x40;  // total 1600
  bytes[413] = 0x06;
  bytes[416] = 0x00;  // modules at 1536
  bytes[417] = 0x06;
  bytes[1536] = 3;
  bytes[1537] = 4;
  bytes[1552] = 0xFE;  // fan 0: failed (low two bits 2)
  bytes[1553] = 0x03;  // fan 1: missing
  bytes[1555] = 0x01;  // power supply 0: degraded
  bytes[407] = 0x0A;   // bus map at 10: bits 0 and 2 of byte 10
  bytes[10] = 0x05;
  RecordNode structure = Operations::NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
  Operations::DumpBusParametersExtensions(bytes.data(), bytes.size(), structure, 129);

  const RecordNode fans = FindChildByName(structure, "pbFanModuleStatus");
  EXPECT_EQ(Text(fans, "ATTR_NAME_SIZE"), "3");
  EXPECT_EQ(Text(fans, "ATTR_NAME_OFFSET"), "1552");
  std::vector<std::string> statuses;
  for (const RecordNode& fan : Children(fans)) statuses.push_back(Meaning(fan));
  EXPECT_EQ(statuses, (std::vector<std::string>{"ATTR_VALUE_FAN_MODULE_STATUS_FAILED",
                                                "ATTR_VALUE_FAN_MODULE_STATUS_MISSING",
                                                "ATTR_VALUE_FAN_MODULE_STATUS_OK"}));
  const RecordNode supplies = FindChildByName(structure, "pbPowerSupplyModuleStatus");
  EXPECT_EQ(Text(supplies, "ATTR_NAME_SIZE"), "4");
  EXPECT_EQ(Text(supplies, "ATTR_NAME_OFFSET"), "1555");
  EXPECT_EQ(Meaning(Children(supplies).at(0)), "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED");

  const RecordNode bus = FindChildByName(structure, "bExtendedBusMap");
  EXPECT_EQ(Text(bus, "ATTR_NAME_SIZE"), "136");
  EXPECT_EQ(Text(bus, "ATTR_NAME_OFFSET"), "10");
  std::vector<std::string> drives;
  for (const RecordNode& bit : Children(bus)) drives.push_back(Text(bit, "ATTR_NAME_VALUE"));
  EXPECT_EQ(drives, (std::vector<std::string>{"0", "2"}));
  // 17 bytes shown.
  EXPECT_EQ(Text(bus, "ATTR_NAME_VALUE").size(), 17u * 5u - 1u);
}

}  // namespace
