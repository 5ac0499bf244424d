// The discovery structures of a simulated controller, sent for through the
// pass-through ioctl and decoded here at their byte offsets, written out
// independently of the simulator's own offset tables.
#include <fstream>
#include <string>
#include <vector>

#include "sim/counters.h"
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

std::string Text(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(&data[offset]), length);
}

// A NUL-padded controller text: the bytes up to the first NUL.
std::string CText(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t width) {
  const std::string field = Text(data, offset, width);
  return field.substr(0, field.find('\0'));
}

nlohmann::json Bundled(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
  return nlohmann::json::parse(in);
}

struct Answer {
  std::uint16_t commandStatus = 0;
  std::uint32_t residual = 0;
  std::vector<std::uint8_t> data;
};

class ControllerStructuresTest : public SimFixture {
 protected:
  // One controller read with the drive number in CDB bytes 1 (low) and 9
  // (high) and the command value in bytes 2-5, into a buffer of size bytes
  // that starts out filled with 0xEE.
  Answer Sense(int fd, std::uint8_t opcode, std::uint16_t drive, std::uint32_t value, std::uint32_t size) {
    Answer answer;
    answer.data.assign(size, 0xEE);
    Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, answer.data.data(), size);
    std::uint8_t* cdb = &r.bytes[12];
    cdb[1] = static_cast<std::uint8_t>(drive);
    cdb[2] = static_cast<std::uint8_t>(value >> 24);
    cdb[3] = static_cast<std::uint8_t>(value >> 16);
    cdb[4] = static_cast<std::uint8_t>(value >> 8);
    cdb[5] = static_cast<std::uint8_t>(value);
    cdb[9] = static_cast<std::uint8_t>(drive >> 8);
    EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.ScsiStatus(), 0);
    answer.commandStatus = r.CommandStatus();
    answer.residual = r.Residual();
    return answer;
  }
};

TEST_F(ControllerStructuresTest, LogicalDriveConfigurationFollowsTheArrays) {
  Load(Bundled("two-arrays.json"));
  const int fd = OpenNode("/dev/qmra0");
  struct Case {
    std::uint16_t number;
    std::uint8_t faultTolerance;
    std::uint16_t assigned;
    std::uint16_t forFaultTolerance;
    std::uint64_t blocks;
    std::uint64_t dataOffset;
    std::uint64_t blocksPerDrive;
    std::uint8_t driveMap;  // drives 0..7
    std::uint8_t spareMap;
  } cases[] = {
      // Array A: drives 0 and 1 mirrored, drive 6 its spare.
      {0, 2, 2, 1, 2344191360, 0, 2344191360, 0x03, 0x40},
      // Array B: drives 2 to 5, RAID 5 (three drives of data), 128-block
      // stripes; the second logical drive follows the first on the drives.
      {1, 3, 4, 1, 4000000000, 0, 1333333376, 0x3C, 0x00},
      {2, 3, 4, 1, 3000000000, 1333333376, 1000000000, 0x3C, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("logical drive " + std::to_string(c.number));
    const Answer config = Sense(fd, 0x50, c.number, 0, 1024);
    ASSERT_EQ(config.commandStatus, 0);
    EXPECT_EQ(config.residual, 0u);
    const std::vector<std::uint8_t>& d = config.data;
    EXPECT_NE(Le32(&d[0]), 0u);                        // volume signature
    EXPECT_EQ(d[6], 2);                                // multiple-block interleave
    EXPECT_EQ(Le16(&d[10]), c.assigned);
    EXPECT_EQ(Le16(&d[12]), c.faultTolerance);
    EXPECT_EQ(Le16(&d[14]), c.forFaultTolerance);
    EXPECT_EQ(Le64(&d[16]), c.blocks);
    EXPECT_EQ(Le16(&d[24]), 512);                      // block size
    EXPECT_EQ(d[32], 255);                             // heads
    EXPECT_EQ(d[44], 32);                              // sectors per track
    EXPECT_EQ(Le16(&d[30]), 0xFFFF);                   // cylinders: too many to count
    unsigned sum = 0;
    for (std::size_t i = 30; i < 46; ++i) sum += d[i];
    EXPECT_EQ(sum % 256, 0u);                          // parameter table checksum
    EXPECT_EQ(Le32(&d[46]), c.driveMap);
    EXPECT_EQ(Le16(&d[50]), 128);                      // stripe size
    EXPECT_EQ(Le32(&d[52]), c.spareMap);
    EXPECT_EQ(Le32(&d[66]), c.dataOffset);
    EXPECT_EQ(Le32(&d[74]), c.blocks);                 // blocks on the volume
    EXPECT_EQ(Le32(&d[78]), c.blocksPerDrive);
    EXPECT_EQ(d[82], 8);                               // format version: cylinders capped
    EXPECT_EQ(d[86], 8);
    EXPECT_EQ(d[98], c.driveMap);
    EXPECT_EQ(d[114], c.spareMap);
    EXPECT_EQ(Le64(&d[234]), c.dataOffset);
    EXPECT_EQ(Le64(&d[242]), c.blocksPerDrive);
    EXPECT_EQ(Le16(&d[250]), 0);                       // no extended maps
    EXPECT_EQ(Le32(&d[256]), 1024u);                   // total length
    EXPECT_EQ(d[1023], 0);

    // No transformation is under way: the original configuration is the
    // current one.
    const Answer original = Sense(fd, 0x55, c.number, 0, 1024);
    ASSERT_EQ(original.commandStatus, 0);
    EXPECT_EQ(original.data, config.data);
  }
  // Each logical drive has its own signature.
  EXPECT_NE(Le32(&Sense(fd, 0x50, 1, 0, 1024).data[0]), Le32(&Sense(fd, 0x50, 2, 0, 1024).data[0]));
  m_port->Close(fd);
}

TEST_F(ControllerStructuresTest, LogicalDriveStatusCarriesTheStatusCodeAndFailedDrives) {
  nlohmann::json topology = Bundled("two-arrays.json");
  nlohmann::json& controller = topology["controllers"][0];
  controller["arrays"][1]["logicalDrives"][0]["status"] = 3;  // interim recovery
  controller["physicalDrives"][3]["failed"] = true;           // 1I:1:4, drive 3, in array B
  Load(topology);
  const int fd = OpenNode("/dev/qmra0");
  struct Case {
    std::uint16_t number;
    std::uint8_t status;
    std::uint8_t failedMap;
    std::uint8_t spareStatus;
  } cases[] = {
      {0, 0, 0x00, 0x01},  // array A has a spare
      {1, 3, 0x08, 0x00},
      {2, 0, 0x08, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("logical drive " + std::to_string(c.number));
    const Answer status = Sense(fd, 0x12, c.number, 0, 1536);
    ASSERT_EQ(status.commandStatus, 0);
    EXPECT_EQ(status.residual, 0u);
    const std::vector<std::uint8_t>& d = status.data;
    EXPECT_EQ(d[0], c.status);
    EXPECT_EQ(Le32(&d[1]), c.failedMap);
    EXPECT_EQ(d[498], c.spareStatus);
    EXPECT_EQ(d[538], 0);         // no erase under way
    EXPECT_EQ(d[539], c.failedMap);
    EXPECT_EQ(d[811], 0);         // no replacement drive
    EXPECT_EQ(d[827], 0);         // no active spare
    EXPECT_EQ(d[987], 0xFF);      // no drive being rebuilt
    EXPECT_EQ(Le16(&d[1002]), 0xFFFF);
    EXPECT_EQ(Le32(&d[1020]), 1536u);
    EXPECT_EQ(Le32(&d[1044]), 1536u);
    EXPECT_EQ(d[1535], 0);
  }
  m_port->Close(fd);
}

TEST_F(ControllerStructuresTest, IdentifyPhysicalDriveDescribesTheDrive) {
  nlohmann::json topology = Bundled("two-controllers.json");
  nlohmann::json& controller = topology["controllers"][0];
  // A drive number beyond 255 travels in both drive-number bytes.
  controller["limits"]["maxPhysicalDrives"] = 512;
  controller["physicalDrives"].push_back({{"location", "1E:1:4"}, {"number", 258}, {"serialNumber", "CVXSSD0258"},
                                          {"model", "CORVEX SF0800"}, {"firmwareVersion", "S100"},
                                          {"interface", "SATA SSD"}, {"sizeBlocks", 1562824368}});
  controller["physicalDrives"][1]["rotationalSpeed"] = 7200;
  Load(topology);
  const int fd = OpenNode("/dev/zrdrv-c0d0");
  struct Case {
    std::uint16_t number;
    const char* serial;
    const char* model;
    const char* firmware;
    std::uint8_t bay;
    std::uint8_t deviceType;
    std::uint32_t rpm;
    std::uint16_t extraFlags;
    std::uint32_t totalBlocks;
    std::uint64_t bigTotalBlocks;
  } cases[] = {
      // Beyond 2^32 blocks: the 32-bit count is full and the 64-bit one holds it.
      {0, "CVXD10000001", "CORVEX SD4000", "C202", 1, 2, 0, 0, 0xFFFFFFFF, 7814037168},
      {1, "CVXD10000002", "CORVEX SD4000", "C202", 2, 2, 7200, 0, 0xFFFFFFFF, 7814037168},
      {258, "CVXSSD0258", "CORVEX SF0800", "S100", 4, 1, 1, 0x0020, 1562824368, 1562824368},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("drive " + std::to_string(c.number));
    const Answer identify = Sense(fd, 0x15, c.number & 0xFF00, std::uint32_t{static_cast<std::uint8_t>(c.number)} << 24, 2560);
    ASSERT_EQ(identify.commandStatus, 0);
    EXPECT_EQ(identify.residual, 0u);
    const std::vector<std::uint8_t>& d = identify.data;
    EXPECT_EQ(Le16(&d[2]), 512);              // block size
    EXPECT_EQ(Le32(&d[4]), c.totalBlocks);
    EXPECT_EQ(Text(d, 12, 40), std::string(c.model) + std::string(40 - std::string(c.model).size(), '\0'));
    EXPECT_EQ(CText(d, 52, 40), c.serial);
    EXPECT_EQ(CText(d, 92, 8), c.firmware);
    EXPECT_EQ(d[103], 0x01);                  // present and usable
    EXPECT_EQ(Text(d, 112, 2), "1E");
    EXPECT_EQ(d[114], 1);                     // box
    EXPECT_EQ(d[115], c.bay);
    EXPECT_EQ(Le32(&d[116]), c.rpm);
    EXPECT_EQ(d[120], c.deviceType);
    EXPECT_EQ(Le64(&d[122]), c.bigTotalBlocks);
    EXPECT_EQ(d[142], 0x50);                  // world-wide id: NAA 5
    EXPECT_EQ(d[149], static_cast<std::uint8_t>(c.number));
    EXPECT_EQ(Le16(&d[194]), 0);              // no phys described
    EXPECT_EQ(d[1220], 0);                    // in the controller's first enclosure
    EXPECT_EQ(Le16(&d[1222]), c.extraFlags);
    EXPECT_EQ(CText(d, 1951, 64), "1E");      // long connector name
    EXPECT_EQ(d[2559], 0);
  }
  m_port->Close(fd);
}

TEST_F(ControllerStructuresTest, SenseBusParametersDescribesEachEnclosure) {
  struct Case {
    const char* topology;
    const char* node;
    const char* vendor;
    const char* product;
    const char* serial;
    std::uint8_t box;
    std::uint8_t bays;
    const char* port;
    std::uint16_t connection;
    std::uint8_t busMap;  // drives 0..7
    std::uint32_t length;
  } cases[] = {
      {"two-arrays.json", "/dev/qmra0", "CORVEX  ", "CAGE-8SFF       ", "CVXCG0002", 1, 8, "1I", 0x0000, 0x7F, 1536},
      // 256 drives: the extended bus map, then the extended installed-drive
      // map (32 bytes each), follow the fixed part.
      {"two-controllers.json", "/dev/zrdrv-c0d0", "CORVEX  ", "JBOD-12LFF      ", "CVXJB0001", 1, 12, "1E", 0x0001,
       0x07, 1536 + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topology);
    Load(Bundled(c.topology));
    const int fd = OpenNode(c.node);
    const Answer box = Sense(fd, 0x65, 0, 0, 4096);
    ASSERT_EQ(box.commandStatus, 0);
    const std::vector<std::uint8_t>& d = box.data;
    EXPECT_EQ(Le32(&d[412]), c.length);
    EXPECT_EQ(box.residual, 4096 - c.length);
    EXPECT_EQ(d[0] & 0x1F, 0x0D);             // enclosure services device
    EXPECT_EQ(Text(d, 8, 8), c.vendor);
    EXPECT_EQ(Text(d, 16, 16), c.product);
    EXPECT_EQ(d[36], 1);                      // inquiry data valid
    EXPECT_EQ(d[105], c.box);
    EXPECT_EQ(Le16(&d[128]), c.connection);
    EXPECT_EQ(Le32(&d[200]), c.busMap);
    EXPECT_EQ(Text(d, 214, 2), c.port);
    EXPECT_EQ(d[232], c.busMap);
    EXPECT_EQ(d[266], c.bays);
    EXPECT_EQ(d[267], 0);                     // no expanders
    EXPECT_EQ(CText(d, 268, 40), c.serial);
    EXPECT_EQ(CText(d, 1210, 64), c.port);
    EXPECT_EQ(d[37], c.busMap);               // the box's drives are installed there too
    EXPECT_EQ(d[216], c.busMap);
    if (c.length > 1536) {
      EXPECT_EQ(Le16(&d[407]), 1536);
      EXPECT_EQ(d[1536], c.busMap);
      EXPECT_EQ(d[1536 + 31], 0);
      EXPECT_EQ(Le16(&d[405]), 1568);
      EXPECT_EQ(d[1568], c.busMap);
      EXPECT_EQ(d[1568 + 31], 0);
    } else {
      EXPECT_EQ(Le16(&d[407]), 0);
      EXPECT_EQ(Le16(&d[405]), 0);
    }
    EXPECT_EQ(d[c.length], 0xEE);             // nothing written past the structure
    m_port->Close(fd);
  }
}

TEST_F(ControllerStructuresTest, ExtendedDriveMapsFollowTheFixedRecords) {
  // The C800e supports 256 drives: each extended map is 32 bytes.
  Load(Bundled("two-controllers.json"));
  const int fd = OpenNode("/dev/zrdrv-c0d0");

  const Answer config = Sense(fd, 0x50, 0, 0, 4096);
  ASSERT_EQ(config.commandStatus, 0);
  const std::vector<std::uint8_t>& c = config.data;
  EXPECT_EQ(Le32(&c[256]), 1024u + 2 * 32);
  EXPECT_EQ(config.residual, 4096u - (1024 + 2 * 32));
  EXPECT_EQ(c[98], 0x07);                     // the 16-byte map stays filled
  EXPECT_EQ(Le16(&c[250]), 1024);
  EXPECT_EQ(Le16(&c[252]), 1024 + 32);
  EXPECT_EQ(c[1024], 0x07);                   // drives 0, 1 and 2
  EXPECT_EQ(c[1024 + 32], 0x00);              // no spares
  // RAID 5 over three drives of 7814037168 blocks, beyond 2^32 blocks a
  // drive: the 32-bit fields are full and the 64-bit ones hold the counts.
  EXPECT_EQ(Le32(&c[74]), 0xFFFFFFFFu);
  EXPECT_EQ(Le64(&c[16]), 15627997184u);
  EXPECT_EQ(Le32(&c[78]), 0xFFFFFFFFu);
  EXPECT_EQ(Le64(&c[242]), 7813998592u);
  EXPECT_EQ(c[87] & 0x01, 0x01);              // big logical drive
  EXPECT_EQ(c[82], 10);                       // format version with 64-bit fields

  const Answer status = Sense(fd, 0x12, 0, 0, 4096);
  ASSERT_EQ(status.commandStatus, 0);
  const std::vector<std::uint8_t>& s = status.data;
  // Three maps and a byte per drive, then the replaced-marked-good map, a
  // remap count word per drive and the redundant-path map.
  const std::uint32_t length = 1536 + 3 * 32 + 256 + 32 + 2 * 256 + 32;
  EXPECT_EQ(Le32(&s[1020]), length);
  EXPECT_EQ(status.residual, 4096 - length);
  EXPECT_EQ(Le16(&s[1004]), 1536);
  EXPECT_EQ(Le16(&s[1006]), 1536 + 32);
  EXPECT_EQ(Le16(&s[1008]), 1536 + 64);
  EXPECT_EQ(Le16(&s[1016]), 1536 + 96);
  EXPECT_EQ(Le16(&s[1010]), 1536 + 96 + 256);
  EXPECT_EQ(Le16(&s[1014]), 1536 + 96 + 256 + 32);
  EXPECT_EQ(Le16(&s[1024]), 1536 + 96 + 256 + 32 + 512);
  for (std::size_t i = 1536; i < length; ++i) ASSERT_EQ(s[i], 0) << i;
  m_port->Close(fd);
}

TEST_F(ControllerStructuresTest, WhatTheTopologyLacksIsRefused) {
  Load(Bundled("two-arrays.json"));
  const int fd = OpenNode("/dev/qmra0");
  struct Case {
    const char* what;
    std::uint8_t opcode;
    std::uint16_t drive;
    std::uint32_t value;
    std::uint32_t size;
  } cases[] = {
      // Logical drive numbers from 64 up lie past the controller's limit
      // of 64; a lower number without a logical drive is an unconfigured
      // slot and is answered.
      {"logical drive 64", 0x50, 64, 0, 1024},
      {"logical drive 256", 0x50, 0x0100, 0, 1024},
      {"original configuration of logical drive 64", 0x55, 64, 0, 1024},
      {"status of logical drive 64", 0x12, 64, 0, 1536},
      {"physical drive 7", 0x15, 0, 0x07000000, 2560},
      {"physical drive 256", 0x15, 0x0100, 0, 2560},
      {"box 1", 0x65, 0, 1, 1536},
      {"box 0 behind upper address 1", 0x65, 0, 0x0100, 1536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = Sense(fd, c.opcode, c.drive, c.value, c.size);
    EXPECT_EQ(answer.commandStatus, 4);  // invalid command
    EXPECT_EQ(answer.residual, c.size);
    EXPECT_EQ(answer.data, std::vector<std::uint8_t>(c.size, 0xEE));
  }
  m_port->Close(fd);
}

TEST_F(ControllerStructuresTest, ControllerWideSensesFollowTheInformationKeys) {
  nlohmann::json topology = Bundled("single-controller.json");
  topology["controllers"][0]["information"] = {
      {"cache", {{"flags", "0x5"}, {"batteries", 2}, {"serialNumber", "CACHE01"}}},
      {"subsystem", {{"wwn", "0x0A0B0C0D00000001"}, {"controllerTemperature", 51}}},
      {"identify", {{"raid45StripeLimit", 512}, {"controllerMode", 2}}},
      {"boardPower", 21000}};
  Load(topology);
  const int fd = OpenNode();

  const Answer cache = Sense(fd, 0xC1, 0, 0, 512);
  EXPECT_EQ(cache.commandStatus, 0);
  EXPECT_EQ(Le32(&cache.data[16]), 512u);   // dwTotalStructureLength
  EXPECT_EQ(Le32(&cache.data[32]), 0x5u);   // dwCacheFlags
  EXPECT_EQ(Le16(&cache.data[40]), 2u);     // wBatteryCount
  EXPECT_EQ(Le16(&cache.data[42]), 0x3u);   // both packs charged
  EXPECT_EQ(cache.data[210], 1);            // bBoardPresent

  // The same opcode with drive-index byte 1 and function code 3: the
  // logical-unit cache memory report; function codes 0 and 1 are a logical
  // drive's cache settings and statistics; another function code is
  // refused.
  const Answer ram = Sense(fd, 0xC1, 1, 0x30000, 512);
  EXPECT_EQ(ram.commandStatus, 0);
  EXPECT_EQ(Le16(&ram.data[0]), 39u);
  EXPECT_EQ(ram.data[2], 1);
  EXPECT_EQ(Sense(fd, 0xC1, 1, 0x20000, 512).commandStatus, 4);

  const Answer subsystem = Sense(fd, 0x66, 0, 0, 2048);
  EXPECT_EQ(std::vector<std::uint8_t>(subsystem.data.begin() + 36, subsystem.data.begin() + 44),
            (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 1}));
  EXPECT_EQ(CText(subsystem.data, 44, 32), topology["controllers"][0]["serialNumber"].get<std::string>());
  EXPECT_EQ(CText(subsystem.data, 76, 32), "CACHE01");
  EXPECT_EQ(subsystem.data[1220], 51);
  EXPECT_EQ(Le32(&subsystem.data[704]), 2048u);

  const Answer identify = Sense(fd, 0x11, 0, 0, 512);
  EXPECT_EQ(Le16(&identify.data[230]), 512u);  // wMaximumRAID45StripeSize
  EXPECT_EQ(identify.data[292], 2);            // bCurrentControllerMode
  EXPECT_EQ(identify.data[145], 0x30);         // bMoreControllerFlags: ports listed, split and join

  const Answer expansion = Sense(fd, 0x59, 0, 0, 512);
  EXPECT_EQ(Le32(&expansion.data[0]) & 0x20u, 0x20u);  // cache board present
  // 64 logical drives: their status bytes follow the 512-byte part.
  EXPECT_EQ(Le32(&expansion.data[44]), 512u + 64u);      // dwTotalStructureLength
  EXPECT_EQ(Le16(&expansion.data[40]), 512u);            // wOffsetToExtendedTransformationCapabilityStatus
  EXPECT_EQ(Le16(&expansion.data[42]), 64u);             // wMaximumLogicalDevicesSupported
  EXPECT_EQ(Le32(&Sense(fd, 0xED, 0, 0, 4).data[0]), 21000u);
  EXPECT_EQ(Le16(&Sense(fd, 0x72, 0, 0, 512).data[4]), 60u);  // wMNPDelay
  EXPECT_EQ(Le32(&Sense(fd, 0x64, 0, 0, 512).data[188]), 512u);
  const Answer surface = Sense(fd, 0x70, 0, 0, 8192);
  EXPECT_EQ(Le32(&surface.data[1430]), 1448u);
  EXPECT_EQ(Le32(&surface.data[1422]), 8192u);  // dwTotalStructureLength
  m_port->Close(fd);
}

// The identity's flag bytes, its redundancy state and fixed length come
// from "identify"; above 128 drives the zoned-in drives get a fourth map
// after the other three, its place at byte 238.
TEST_F(ControllerStructuresTest, IdentifyFlagsAndTheZonedInMap) {
  nlohmann::json topology = Testing::BaseTopology();
  nlohmann::json& controller = topology["controllers"][0];
  controller["limits"]["maxPhysicalDrives"] = 256;
  controller["information"]["identify"] = {
      {"swappedCableFlags", "0xFF"}, {"controllerFlags", "0x81"}, {"expandDisableCode", 3},
      {"moreSwappedCableFlags", 4}, {"yetMoreSwappedCableFlags", "0x0102"}, {"fixedLength", 300},
      {"redundancy", {{"supported", 5}, {"current", 1}, {"status", 7}, {"failureReason", 8}}},
      {"zonedInDrives", {"1I:1:2"}}};
  Load(topology);
  const int fd = OpenNode();
  const Answer identify = Sense(fd, 0x11, 0, 0, 4096);
  ASSERT_EQ(identify.commandStatus, 0);
  const std::vector<std::uint8_t>& d = identify.data;
  EXPECT_EQ(d[30], 0xFF);
  EXPECT_EQ(d[41], 0x81);
  EXPECT_EQ(d[43], 3);
  EXPECT_EQ((std::vector<std::uint8_t>{d[105], d[106], d[107], d[108]}), (std::vector<std::uint8_t>{5, 1, 7, 8}));
  EXPECT_EQ(d[114], 4);
  EXPECT_EQ(Le16(&d[234]), 0x0102u);
  EXPECT_EQ(Le32(&d[240]), 300u);
  EXPECT_EQ(Le16(&d[162]), 512u);
  EXPECT_EQ(Le16(&d[166]), 576u);
  EXPECT_EQ(Le16(&d[238]), 608u);
  EXPECT_EQ(Le32(&d[196]), 640u);  // the answer covers the fourth map
  EXPECT_EQ(d[608 + 1], 0x02);     // drive 9
  for (std::size_t i = 608; i < 640; ++i) {
    if (i == 609) continue;
    ASSERT_EQ(d[i], 0) << i;
  }

  m_port->Close(fd);

  // Without zoned-in drives there is no fourth map.
  controller["information"]["identify"].erase("zonedInDrives");
  Load(topology);
  const int again = OpenNode();
  const Answer plain = Sense(again, 0x11, 0, 0, 4096);
  EXPECT_EQ(Le16(&plain.data[238]), 0u);
  EXPECT_EQ(Le32(&plain.data[196]), 608u);
  EXPECT_EQ(Le32(&plain.data[240]), 300u);
  m_port->Close(again);
}

// Identify byte 103 bit 2 (bit 10 of the task flags at 102) follows
// performance monitoring as its start (0xA7) and stop (0xA9) set it; the
// other task flags are the topology's.
TEST_F(ControllerStructuresTest, IdentifyShowsWhetherMonitoringRuns) {
  nlohmann::json topology = Testing::BaseTopology();
  topology["controllers"][0]["information"]["identify"] = {{"taskFlags", "0x0003"}};
  Load(topology);
  const int fd = OpenNode();
  EXPECT_EQ(Le16(&Sense(fd, 0x11, 0, 0, 4096).data[102]), 0x0003u);
  for (const std::uint8_t opcode : {std::uint8_t{0xA7}, std::uint8_t{0xA9}}) {
    std::uint8_t none = 0;
    Record start = ControllerCommand(false, 0x27, opcode, Testing::kTypeWrite, &none, 0);
    ASSERT_EQ(m_port->Ioctl(fd, start.Ioctl(), start.bytes.data()), 0);
    ASSERT_EQ(start.CommandStatus(), 0);
    const std::uint16_t flags = Le16(&Sense(fd, 0x11, 0, 0, 4096).data[102]);
    EXPECT_EQ(flags, opcode == 0xA7 ? 0x0403u : 0x0003u) << int{opcode};
  }
  m_port->Close(fd);
}

// The local NVRAM (0x43): 1,024 bytes on a C2xx board, 8,192 on another,
// the topology's bytes first and zeros after them, a fixed pattern when it
// names none.
TEST_F(ControllerStructuresTest, TheLocalNvramOfEachBoard) {
  const struct {
    const char* board;  // subsystem device
    const char* nvram;  // null: no key
    std::uint32_t size;
    std::vector<std::uint8_t> first;
  } cases[] = {
      {"0x2201", "C0FFEE", 1024, {0xC0, 0xFF, 0xEE, 0x00}},
      {"0x4001", "C0FFEE", 8192, {0xC0, 0xFF, 0xEE, 0x00}},
      {"0x2001", nullptr, 1024, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    nlohmann::json topology = Testing::BaseTopology();
    topology["controllers"][0]["pciIds"]["subsystemDevice"] = c.board;
    if (c.nvram != nullptr) topology["controllers"][0]["information"]["localNvram"] = c.nvram;
    Load(topology);
    const int fd = OpenNode();
    const Answer nvram = Sense(fd, 0x43, 0, 0, 8192);
    EXPECT_EQ(nvram.commandStatus, 0);
    EXPECT_EQ(nvram.residual, 8192 - c.size);
    EXPECT_EQ(std::vector<std::uint8_t>(nvram.data.begin(), nvram.data.begin() + 4), c.first);
    if (c.nvram == nullptr) {
      EXPECT_EQ(nvram.data[251], 0);  // the pattern runs modulo 251
    }
    m_port->Close(fd);
  }
  // What does not fit is refused when the topology is loaded.
  const struct {
    const char* what;
    const char* board;
    nlohmann::json information;
  } refused[] = {
      {"not hexadecimal", "0x4001", {{"localNvram", "C0FFEG"}}},
      {"longer than the NVRAM", "0x2201", {{"localNvram", std::string(2 * 1025, '0')}}},
      {"a zoned-in drive the controller lacks", "0x4001", {{"identify", {{"zonedInDrives", {"2I:1:1"}}}}}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    nlohmann::json topology = Testing::BaseTopology();
    topology["controllers"][0]["pciIds"]["subsystemDevice"] = c.board;
    topology["controllers"][0]["information"] = c.information;
    WriteTopology(topology);
    std::string error;
    EXPECT_EQ(SimulatedPort::Load(m_topologyPath, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ControllerStructuresTest, HostRescanWritesAreTakenInAndCounted) {
  Load(Bundled("single-controller.json"));
  Counters* counters = CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  const int fd = m_port->Open("/sys/class/scsi_host/host3/rescan", O_WRONLY | O_SYNC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(m_port->Write(fd, "1", 1), 1);
  m_port->Close(fd);
  EXPECT_EQ(counters->HostRescans("/sys/class/scsi_host/host3"), 1u);
  // Only a host's own rescan file, and only for writing.
  EXPECT_LT(m_port->Open("/sys/class/scsi_host/host3/rescan", O_RDONLY), 0);
  EXPECT_LT(m_port->Open("/sys/class/scsi_host/host3/scan", O_WRONLY), 0);
  EXPECT_LT(m_port->Open("/sys/class/scsi_host/host3/x/rescan", O_WRONLY), 0);
}

}  // namespace
}  // namespace Sim
