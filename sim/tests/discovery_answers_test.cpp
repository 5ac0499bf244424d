// What the simulated controller adds for discovery: the mirror drive pairs
// (0x5D), the identify data of its enclosure processors (0x15), the SEP
// count and the surroundings of a box (0x65), and a configuration record whose 64-bit size and
// big-logical-drive bit follow the geometry table. Decoded here at their
// byte offsets, independently of the simulator's tables.
#include <fstream>
#include <string>
#include <vector>

#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::ControllerCommand;
using Testing::kTypeRead;
using Testing::Le16;
using Testing::Le32;
using Testing::Record;
using Testing::SimFixture;

std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32); }

nlohmann::json SingleController() {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/single-controller.json");
  return nlohmann::json::parse(in);
}

// One array over drives 0 to count - 1 with one logical drive.
nlohmann::json OneArray(int count, const std::string& raid, std::uint64_t sizeBlocks, int maxDrives = 128,
                        std::uint64_t driveBlocks = 2344225968) {
  nlohmann::json topology = SingleController();
  nlohmann::json& c = topology["controllers"][0];
  c["limits"]["maxPhysicalDrives"] = maxDrives;
  c["physicalDrives"] = nlohmann::json::array();
  nlohmann::json locations = nlohmann::json::array();
  for (int n = 0; n < count; ++n) {
    const std::string location = "1I:1:" + std::to_string(n + 1);
    const int number = maxDrives > 256 ? 300 + n : n;
    c["physicalDrives"].push_back({{"location", location}, {"number", number}, {"serialNumber", "S" + std::to_string(n)},
                                   {"model", "CORVEX SD1200"}, {"interface", "SAS"}, {"sizeBlocks", driveBlocks}});
    locations.push_back(location);
  }
  c["enclosures"][0]["bays"] = count;
  c["arrays"] = nlohmann::json::array({{{"id", "A"}, {"dataDrives", locations}, {"spares", nlohmann::json::array()},
                                        {"logicalDrives", {{{"number", 0}, {"raidLevel", raid}, {"sizeBlocks", sizeBlocks}}}}}});
  return topology;
}

class DiscoveryAnswersTest : public SimFixture {
 protected:
  std::vector<std::uint8_t> Sense(std::uint8_t opcode, std::uint16_t drive, std::uint32_t value, std::uint32_t size,
                                  std::uint16_t* commandStatus = nullptr) {
    const int fd = OpenNode();
    std::vector<std::uint8_t> data(size, 0xEE);
    Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, data.data(), size);
    std::uint8_t* cdb = &r.bytes[12];
    cdb[1] = static_cast<std::uint8_t>(drive);
    cdb[2] = static_cast<std::uint8_t>(value >> 24);
    cdb[3] = static_cast<std::uint8_t>(value >> 16);
    cdb[4] = static_cast<std::uint8_t>(value >> 8);
    cdb[5] = static_cast<std::uint8_t>(value);
    cdb[9] = static_cast<std::uint8_t>(drive >> 8);
    EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    if (commandStatus != nullptr) *commandStatus = r.CommandStatus();
    m_port->Close(fd);
    return data;
  }

  // IDENTIFY PHYSICAL DRIVE names the drive by the block field's top byte
  // (its number's low byte) and CDB byte 9 (its high byte).
  std::vector<std::uint8_t> Identify(std::uint16_t number, std::uint16_t* commandStatus = nullptr) {
    return Sense(0x15, number & 0xFF00, std::uint32_t{static_cast<std::uint8_t>(number)} << 24, 2560, commandStatus);
  }
};

TEST_F(DiscoveryAnswersTest, SizeBeyondTheGeometryTableAloneFillsTheBigSizeAndBit) {
  // 255 heads of 32 sectors: 65535 cylinders hold 534,773,759 blocks.
  // The 64-bit size is given where the table cannot name the size: past
  // its last cylinder (the big bit set too), or ending inside a cylinder.
  const struct {
    std::uint64_t blocks;
    std::uint64_t bigSize;
    bool bigBit;
    std::uint16_t cylinders;
  } cases[] = {{995520, 0, false, 122},
               {1000000, 1000000, false, 122},
               {534765600, 0, false, 65535},
               {534773759, 534773759, false, 65535},
               {534773760, 534773760, true, 65535},
               {5000000000ull, 5000000000ull, true, 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocks);
    // Drives large enough for the largest mirror.
    Load(OneArray(2, "1", c.blocks, 128, 6000000000ull));
    const std::vector<std::uint8_t> d = Sense(0x50, 0, 0, 1024);
    EXPECT_EQ(c.bigSize, Le64(&d[16]));
    EXPECT_EQ(c.bigBit ? 1 : 0, d[87] & 1);
    EXPECT_EQ(c.cylinders, Le16(&d[30]));
  }
}

TEST_F(DiscoveryAnswersTest, AnUnconfiguredLogicalDriveNumberAnswersWithNoDrivesAssigned) {
  // Logical drive 3 alone: numbers 0 to 2 are unconfigured slots, 64 is
  // past the controller's limit of 64.
  nlohmann::json topology = OneArray(2, "1", 1000000);
  topology["controllers"][0]["arrays"][0]["logicalDrives"][0]["number"] = 3;
  Load(topology);
  const struct {
    std::uint8_t opcode;
    std::uint16_t drive;
    std::uint32_t size;
    std::uint16_t status;
    std::uint16_t assigned;
  } cases[] = {{0x50, 0, 1024, 0, 0}, {0x12, 2, 1536, 0, 0}, {0x50, 3, 1024, 0, 2}, {0x50, 64, 1024, 4, 0},
               {0x12, 64, 1536, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.opcode) + " " + std::to_string(c.drive));
    std::uint16_t status = 0xFFFF;
    const std::vector<std::uint8_t> d = Sense(c.opcode, c.drive, 0, c.size, &status);
    EXPECT_EQ(c.status, status);
    if (c.status != 0) continue;
    if (c.opcode == 0x50) {
      EXPECT_EQ(c.assigned, Le16(&d[10]));
    }
    if (c.assigned == 0) {
      EXPECT_EQ(c.opcode == 0x50 ? 1024u : 1536u, Le32(&d[c.opcode == 0x50 ? 256 : 1020]));
      EXPECT_EQ(0, d[0]);  // unit status (0x12) and signature (0x50) empty
    }
  }
}

TEST_F(DiscoveryAnswersTest, MirrorDrivePairsGiveEachDrivesPartnerSetOrGroup) {
  const struct {
    const char* raid;
    int drives;
    std::vector<std::uint16_t> entries;  // of drives 0, 1, ...
  } cases[] = {
      {"1", 2, {1, 0}},
      {"1+0", 4, {2, 3, 0, 1}},
      {"1voz", 3, {0, 0, 0}},
      {"1+0voz", 6, {0, 1, 0, 1, 0, 1}},
      {"50", 6, {0, 0, 0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raid);
    Load(OneArray(c.drives, c.raid, 1000000));
    std::uint16_t status = 0xFFFF;
    const std::vector<std::uint8_t> d = Sense(0x5D, 0, 0, 1024, &status);
    ASSERT_EQ(0, status);
    for (std::size_t n = 0; n < c.entries.size(); ++n) EXPECT_EQ(c.entries[n], Le16(&d[2 * n])) << n;
    EXPECT_EQ(0, Le16(&d[512]));         // no extended table
    EXPECT_EQ(1024u, Le32(&d[516]));
  }
  std::uint16_t status = 0;
  Sense(0x5D, 7, 0, 1024, &status);
  EXPECT_NE(0, status);  // no such logical drive
}

TEST_F(DiscoveryAnswersTest, DrivesBeyond256AreInTheExtendedPairTable) {
  Load(OneArray(2, "1", 1000000, 512));
  std::vector<std::uint8_t> d = Sense(0x5D, 0, 0, 2048);
  const std::uint16_t table = Le16(&d[512]);
  ASSERT_EQ(1024, table);
  EXPECT_EQ(1024u + 2 * 512, Le32(&d[516]));
  EXPECT_EQ(301, Le16(&d[table + 2 * 300]));
  EXPECT_EQ(300, Le16(&d[table + 2 * 301]));
}

// Above 128 drives the pair table also follows the fixed part, N entries at
// the place bytes 512-513 name; the fixed table keeps drives 0 to 255, and
// word 514 says how many drives a logical drive may hold.
TEST_F(DiscoveryAnswersTest, Above128DrivesThePairTableFollowsTheFixedPart) {
  nlohmann::json topology = OneArray(4, "1+0", 1000000, 200);
  topology["controllers"][0]["limits"]["maxDrivesPerLogicalDrive"] = 600;
  Load(topology);
  const std::vector<std::uint8_t> d = Sense(0x5D, 0, 0, 2048);
  ASSERT_EQ(1024, Le16(&d[512]));
  EXPECT_EQ(600, Le16(&d[514]));
  EXPECT_EQ(1024u + 2 * 200, Le32(&d[516]));
  const std::uint16_t partners[] = {2, 3, 0, 1};
  for (std::size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(partners[n], Le16(&d[2 * n])) << n;
    EXPECT_EQ(partners[n], Le16(&d[1024 + 2 * n])) << n;
  }
}

// The status record's cache loss, expansion-failure code, unit flags,
// cabling flags, replaced-marked-good map, remap counts and redundant-path
// map, at their fixed places and, above 128 drives, in the extended maps
// and array inside the structure's total length.
TEST_F(DiscoveryAnswersTest, StatusRecordCarriesTheDetailsOfTheDriveAndItsMembers) {
  const struct {
    nlohmann::json expandFailure;
    int code;
  } cases[] = {{131, 131}, {true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    nlohmann::json topology = OneArray(4, "1+0", 1000000, 200);
    nlohmann::json& controller = topology["controllers"][0];
    controller["arrays"][0]["logicalDrives"][0]["details"] = {{"cacheFailure", true},
                                                             {"expandFailure", c.expandFailure},
                                                             {"unitFlags", 4},
                                                             {"redundantCabling", 2},
                                                             {"replacedMarkedOk", {"1I:1:2"}}};
    controller["physicalDrives"][2]["details"] = {{"remapCount", 3}, {"redundantPathFailed", true}};
    Load(topology);
    const std::vector<std::uint8_t> d = Sense(0x12, 0, 0, 4096);
    EXPECT_EQ(1, d[536]);
    EXPECT_EQ(c.code, d[537]);
    EXPECT_EQ(0x04, d[538] & 0x04);
    EXPECT_EQ(2, d[1027]);
    EXPECT_EQ(0x02, d[971]);           // drive 1 replaced, marked good
    EXPECT_EQ(3, Le16(&d[555 + 2 * 2]));  // drive 2's remap count
    EXPECT_EQ(0, Le16(&d[555 + 2 * 1]));
    EXPECT_EQ(0x04, d[1028]);          // drive 2's redundant path
    const std::uint32_t total = Le32(&d[1020]);
    const std::uint16_t markedOk = Le16(&d[1010]);
    const std::uint16_t remaps = Le16(&d[1014]);
    const std::uint16_t paths = Le16(&d[1024]);
    ASSERT_GE(markedOk, 1536);
    ASSERT_LE(markedOk + 25u, total);
    ASSERT_LE(remaps + 400u, total);
    ASSERT_LE(paths + 25u, total);
    EXPECT_EQ(0x02, d[markedOk]);
    EXPECT_EQ(3, Le16(&d[remaps + 2 * 2]));
    EXPECT_EQ(0x04, d[paths]);
  }
}

TEST_F(DiscoveryAnswersTest, EnclosureProcessorAnswersIdentifyAndIsCountedInItsBox) {
  nlohmann::json topology = SingleController();
  topology["controllers"][0]["enclosures"][0]["sep"] = nlohmann::json::object();
  Load(topology);
  const std::uint16_t sep = 0x3E00;
  std::uint16_t status = 0xFFFF;
  const std::vector<std::uint8_t> identify = Identify(sep, &status);
  ASSERT_EQ(0, status);
  EXPECT_EQ("CORVEX  ", std::string(reinterpret_cast<const char*>(&identify[12]), 8));
  EXPECT_EQ("CAGE-8SFF       ", std::string(reinterpret_cast<const char*>(&identify[20]), 16));
  EXPECT_EQ("1I", std::string(reinterpret_cast<const char*>(&identify[112]), 2));
  EXPECT_EQ(1, identify[114]);     // box
  EXPECT_EQ(0, identify[1220]);    // in enclosure 0

  const std::vector<std::uint8_t> box = Sense(0x65, 0, 0, 1536);
  EXPECT_EQ(1, box[324]);          // one SEP
  EXPECT_EQ(6, box[325]);          // an enclosure processor, no backplane PIC (5)
  EXPECT_EQ(sep, Le16(&box[341]));

  topology["controllers"][0]["enclosures"][0].erase("sep");
  Load(topology);
  EXPECT_EQ(0, Sense(0x65, 0, 0, 1536)[324]);
  Identify(sep, &status);
  EXPECT_NE(0, status);
}

TEST_F(DiscoveryAnswersTest, BoxReportsItsSurroundingsModulesAndExtendedMaps) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/enclosures.json");
  nlohmann::json topology = nlohmann::json::parse(in);
  nlohmann::json& box0 = topology["controllers"][0]["enclosures"][0];
  box0["sep"]["type"] = 1;
  box0["environment"] = {{"moreConnectionFlags", 0x24},
                         {"ioModules", {{"present", 3}, {"active", 1}, {"failed", 2}}},
                         {"zonedBays", {0, 9, 255}},
                         {"fans", {0, 2}},
                         {"powerSupplies", {5}},
                         {"expanderNumbers", {0x1234, 0x0102}}};
  Load(topology);
  // 256 drives: the bus map, then the installed-drive map, of 32 bytes
  // each behind the fixed part, then the module block.
  const std::vector<std::uint8_t> box = Sense(0x65, 0, 0, 1700);
  EXPECT_EQ(1536 + 32 + 32 + 16 + 3u, Le32(&box[412]));
  EXPECT_EQ(1, box[325]);  // the SEP's own type
  EXPECT_EQ(0x24, box[265]);
  EXPECT_EQ(3, box[420]);
  EXPECT_EQ(1, box[421]);
  EXPECT_EQ(2, box[422]);
  EXPECT_EQ(0x01, box[450]);
  EXPECT_EQ(0x02, box[451]);
  EXPECT_EQ(0x80, box[481]);
  EXPECT_EQ(2, box[267]);
  EXPECT_EQ(0x1234, Le16(&box[373]));
  EXPECT_EQ(0x0102, Le16(&box[375]));
  EXPECT_EQ(1536, Le16(&box[407]));
  EXPECT_EQ(1568, Le16(&box[405]));
  EXPECT_EQ(0x03, box[37]);      // drives 0 and 1 installed
  EXPECT_EQ(0x03, box[216]);
  EXPECT_EQ(0x03, box[1536]);    // on the bus
  EXPECT_EQ(0x03, box[1568]);    // installed
  const std::size_t modules = Le16(&box[416]);
  ASSERT_EQ(1600u, modules);
  EXPECT_EQ(2, box[modules]);
  EXPECT_EQ(1, box[modules + 1]);
  EXPECT_EQ(0, box[modules + 16]);
  EXPECT_EQ(2, box[modules + 17]);
  EXPECT_EQ(5, box[modules + 18]);

  // Without an environment: no block; the expanders the controller places
  // in the box.
  const std::vector<std::uint8_t> other = Sense(0x65, 0, 1, 1700);
  EXPECT_EQ(0, Le16(&other[416]));
  EXPECT_EQ(1536 + 64u, Le32(&other[412]));
  EXPECT_EQ(1, other[267]);
  EXPECT_EQ(15616, Le16(&other[373]));
  EXPECT_EQ(6, other[325]);
}

TEST_F(DiscoveryAnswersTest, IdentifyDataNamesTheKindOfDevice) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/enclosures.json");
  Load(nlohmann::json::parse(in));
  const struct {
    const char* what;
    std::uint16_t number;
    std::uint8_t deviceType;  // byte 120
  } cases[] = {
      {"SAS drive", 0, 2},
      {"enclosure processor", 15872, 6},
      {"expander", 15616, 5},
      {"external array controller", 200, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint16_t status = 0xFFFF;
    const std::vector<std::uint8_t> identify = Identify(c.number, &status);
    ASSERT_EQ(0, status);
    EXPECT_EQ(c.deviceType, identify[120]);
  }
}

}  // namespace
}  // namespace Sim
