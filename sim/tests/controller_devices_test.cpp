// SCSI commands through the controller pass-through to the drives, logical
// volumes and enclosure processors behind a simulated controller. Records,
// CDBs and answers are built and decoded here at their literal offsets.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "sim/controller_maintenance.h"
#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kNormalIoctl;
using Testing::kTypeRead;
using Testing::kTypeWrite;
using Testing::PutLe16;
using Testing::PutLe64;
using Testing::Record;
using Testing::SimFixture;

using Bytes8 = std::vector<std::uint8_t>;

// LUN addresses as the controller's reports list them.
const Bytes8 kDrive0 = {0, 0, 0, 0, 0, 0, 0, 1};     // bus 1, target 0
const Bytes8 kDrive9 = {0, 0, 0, 0, 0, 0, 9, 1};     // bus 1, target 9
const Bytes8 kVolume0 = {0, 0, 0, 0x40, 0, 0, 0, 0};  // logical drive 0
const Bytes8 kSep = {0, 0, 0, 0, 0, 0, 0, 0x3F};      // bus 63, target 0: drive number 0x3E00

constexpr std::uint8_t kTypeNone = 0x20;        // command, simple, no data
constexpr std::uint8_t kTypeMessageRead = 0xA1;  // message, simple, read

std::uint64_t Big(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

std::string Text(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(&data[offset]), length);
}

// A SCSI CDB in the normal pass-through record, addressed to lun.
Record Scsi(const Bytes8& lun, const std::vector<std::uint8_t>& cdb, std::uint8_t type, void* buffer,
            std::uint32_t size) {
  Record r;
  r.bytes.assign(88, 0);
  std::memcpy(&r.bytes[0], lun.data(), 8);
  r.bytes[8] = static_cast<std::uint8_t>(cdb.size());
  r.bytes[9] = type;
  PutLe16(&r.bytes[10], 30);
  std::memcpy(&r.bytes[12], cdb.data(), cdb.size());
  PutLe16(&r.bytes[76], static_cast<std::uint16_t>(size));
  PutLe64(&r.bytes[80], static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(buffer)));
  return r;
}

std::vector<std::uint8_t> Inquiry(bool evpd, std::uint8_t page, std::uint8_t allocation) {
  return {0x12, static_cast<std::uint8_t>(evpd ? 1 : 0), page, 0, allocation, 0};
}

std::vector<std::uint8_t> ReadCapacity16() { return {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}; }

// READ (16) or WRITE (16) of count blocks at lba.
std::vector<std::uint8_t> Blocks16(bool write, std::uint64_t lba, std::uint32_t count) {
  std::vector<std::uint8_t> cdb(16, 0);
  cdb[0] = write ? 0x8A : 0x88;
  for (int i = 0; i < 8; ++i) cdb[2 + i] = static_cast<std::uint8_t>(lba >> (8 * (7 - i)));
  for (int i = 0; i < 4; ++i) cdb[10 + i] = static_cast<std::uint8_t>(count >> (8 * (3 - i)));
  return cdb;
}

std::vector<std::uint8_t> Read10(std::uint32_t lba, std::uint16_t count) {
  return {0x28, 0, static_cast<std::uint8_t>(lba >> 24), static_cast<std::uint8_t>(lba >> 16),
          static_cast<std::uint8_t>(lba >> 8), static_cast<std::uint8_t>(lba), 0,
          static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count), 0};
}

// The base topology with identities for its two drives: drive 0 SAS,
// drive 9 SATA with 4096-byte blocks.
nlohmann::json DrivesTopology() {
  nlohmann::json topology = BaseTopology();
  nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
  drives[0].update({{"model", "CORVEX SD1200"}, {"firmwareVersion", "C101"}, {"interface", "SAS"},
                    {"sizeBlocks", 2344225968ull}, {"blockSize", 512}});
  drives[1].update({{"model", "CORVEX SS480"}, {"firmwareVersion", "S7"}, {"interface", "sata ssd"},
                    {"sizeBlocks", 117212886ull}, {"blockSize", 4096}});
  return topology;
}

class ControllerDevicesTest : public SimFixture {
 protected:
  // Sends r on the controller node; fails the test when the ioctl fails.
  void Send(Record& r) { ASSERT_EQ(m_port->Ioctl(m_fd, kNormalIoctl, r.bytes.data()), 0); }

  // The physical LUN report's entries.
  std::vector<std::uint8_t> PhysicalReport() {
    std::vector<std::uint8_t> data(1024, 0);
    const std::vector<std::uint8_t> cdb = {0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 0, 0};
    Record r = Scsi(Bytes8(8, 0), cdb, kTypeRead, data.data(), 1024);
    Send(r);
    EXPECT_EQ(r.CommandStatus(), 0);
    data.resize(8 + Big(data.data(), 4));
    return data;
  }

  void Start(const nlohmann::json& topology) {
    Load(topology);
    m_fd = OpenNode();
  }

  int m_fd = -1;
};

TEST_F(ControllerDevicesTest, PhysicalDrivesAnswerWithTheirTopologyIdentity) {
  Start(DrivesTopology());
  const std::vector<std::uint8_t> report = PhysicalReport();
  struct Case {
    const char* name;
    Bytes8 lun;
    std::size_t reportEntry;
    const char* product;
    const char* revision;
    const char* serial;
    std::uint64_t lastBlock;
    std::uint32_t blockSize;
  } cases[] = {
      {"SAS drive 0", kDrive0, 0, "SD1200", "C101", "D1", 2344225967ull, 512},
      {"SATA drive 9", kDrive9, 1, "SS480", "S7", "D2", 117212885ull, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The report lists the drive at the LUN the test addresses.
    ASSERT_GE(report.size(), 8 + 24 * (c.reportEntry + 1));
    const std::uint8_t* entry = &report[8 + 24 * c.reportEntry];
    EXPECT_EQ(Bytes8(entry, entry + 8), c.lun);

    std::vector<std::uint8_t> inquiry(96, 0);
    Record r = Scsi(c.lun, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
    Send(r);
    EXPECT_EQ(r.CommandStatus(), 0);
    EXPECT_EQ(r.ScsiStatus(), 0);
    EXPECT_EQ(inquiry[0], 0x00);  // direct access
    EXPECT_EQ(Text(inquiry, 8, 8), "CORVEX  ");
    EXPECT_EQ(Text(inquiry, 16, 16), std::string(c.product) + std::string(16 - std::strlen(c.product), ' '));
    EXPECT_EQ(Text(inquiry, 32, 4), std::string(c.revision) + std::string(4 - std::strlen(c.revision), ' '));

    std::vector<std::uint8_t> serial(255, 0);
    r = Scsi(c.lun, Inquiry(true, 0x80, 255), kTypeRead, serial.data(), 255);
    Send(r);
    EXPECT_EQ(serial[1], 0x80);
    EXPECT_EQ(Text(serial, 4, serial[3]), c.serial);

    // The NAA 6 designator carries the SAS address the report lists.
    std::vector<std::uint8_t> identification(157, 0);
    r = Scsi(c.lun, Inquiry(true, 0x83, 157), kTypeRead, identification.data(), 157);
    Send(r);
    EXPECT_EQ(identification[5] & 0x0F, 3);  // NAA
    EXPECT_EQ(identification[8] >> 4, 6);
    EXPECT_EQ(Bytes8(&identification[9], &identification[17]), Bytes8(entry + 8, entry + 16));

    std::vector<std::uint8_t> capacity(32, 0);
    r = Scsi(c.lun, ReadCapacity16(), kTypeRead, capacity.data(), 32);
    Send(r);
    EXPECT_EQ(Big(&capacity[0], 8), c.lastBlock);
    EXPECT_EQ(Big(&capacity[8], 4), c.blockSize);
  }

  // Only the SATA drive answers ATA PASS-THROUGH, with its registers in
  // descriptor sense data and its model in the identify data.
  const std::vector<std::uint8_t> identify = {0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
  std::vector<std::uint8_t> data(512, 0);
  Record sata = Scsi(kDrive9, identify, kTypeRead, data.data(), 512);
  Send(sata);
  EXPECT_EQ(sata.ScsiStatus(), 2);
  EXPECT_EQ(sata.Sense()[0], 0x72);
  EXPECT_EQ(sata.Sense()[8], 0x09);
  EXPECT_EQ(sata.Sense()[21], 0x50);  // ready, no error
  std::string model = Text(data, 54, 12);
  for (std::size_t i = 0; i + 1 < model.size(); i += 2) std::swap(model[i], model[i + 1]);  // ATA word order
  EXPECT_EQ(model, "CORVEX SS480");
  Record sas = Scsi(kDrive0, identify, kTypeRead, data.data(), 512);
  Send(sas);
  EXPECT_EQ(sas.Sense()[2], 0x05);
  EXPECT_EQ(sas.Sense()[12], 0x20);  // invalid operation code
}

// A drive is kept between commands; each change of what its identity is
// made from (model, firmware, serial, size, sanitize details) is answered
// by the next command, and a command after no change answers as before.
TEST_F(ControllerDevicesTest, AKeptDriveAnswersWithItsIdentityAsTheModelNowHoldsIt) {
  Start(DrivesTopology());
  const auto inquire = [&](std::string& product, std::string& revision, std::string& serialText,
                           std::uint64_t& lastBlock) {
    std::vector<std::uint8_t> inquiry(96, 0);
    Record r = Scsi(kDrive0, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
    Send(r);
    product = Text(inquiry, 16, 16);
    revision = Text(inquiry, 32, 4);
    std::vector<std::uint8_t> serial(255, 0);
    r = Scsi(kDrive0, Inquiry(true, 0x80, 255), kTypeRead, serial.data(), 255);
    Send(r);
    serialText = Text(serial, 4, serial[3]);
    std::vector<std::uint8_t> capacity(32, 0);
    r = Scsi(kDrive0, ReadCapacity16(), kTypeRead, capacity.data(), 32);
    Send(r);
    lastBlock = Big(&capacity[0], 8);
  };
  std::string product, revision, serial;
  std::uint64_t lastBlock = 0;
  inquire(product, revision, serial, lastBlock);
  EXPECT_EQ(product, "SD1200          ");
  inquire(product, revision, serial, lastBlock);
  EXPECT_EQ(product, "SD1200          ");
  EXPECT_EQ(revision, "C101");
  EXPECT_EQ(serial, "D1");
  EXPECT_EQ(lastBlock, 2344225967ull);

  struct Change {
    const char* name;
    std::function<void(PhysicalDrive&)> apply;
    const char* product;
    const char* revision;
    const char* serial;
    std::uint64_t lastBlock;
  } changes[] = {
      {"model", [](PhysicalDrive& d) { d.model = "CORVEX SD2400"; }, "SD2400          ", "C101", "D1", 2344225967ull},
      {"firmware", [](PhysicalDrive& d) { d.firmwareVersion = "C202"; }, "SD2400          ", "C202", "D1",
       2344225967ull},
      {"serial", [](PhysicalDrive& d) { d.serialNumber = "D77"; }, "SD2400          ", "C202", "D77", 2344225967ull},
      {"size", [](PhysicalDrive& d) { d.sizeBlocks = 1000; }, "SD2400          ", "C202", "D77", 999},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    std::string error;
    ASSERT_TRUE(m_port->ChangeTopology([&](Topology& t) { c.apply(t.controllers[0].physicalDrives[0]); }, error))
        << error;
    inquire(product, revision, serial, lastBlock);
    EXPECT_EQ(product, c.product);
    EXPECT_EQ(revision, c.revision);
    EXPECT_EQ(serial, c.serial);
    EXPECT_EQ(lastBlock, c.lastBlock);
  }
}

// Each drive keeps what was written to it, however the commands to drives
// of the same number on two controllers, and to two drives of one, follow
// each other.
TEST_F(ControllerDevicesTest, EachDriveKeepsItsOwnBlocksWhateverTheOrderOfCommands) {
  nlohmann::json topology = DrivesTopology();
  nlohmann::json second = topology["controllers"][0];
  second["name"] = "qmra1";
  second["slot"] = 3;
  second["serialNumber"] = "CVXTEST0002";
  second["pciLocation"]["bus"] = 4;
  topology["controllers"].push_back(second);
  Start(topology);
  const int other = OpenNode("/dev/qmra1");
  constexpr std::uint64_t kLba = 1000;  // past the reserved sector
  const struct {
    int fd;
    const Bytes8* lun;
    bool write;
    std::uint8_t fill;  // what is written, or what reads back (0: never written)
  } steps[] = {
      {m_fd, &kDrive0, true, 0xA1},  {other, &kDrive0, true, 0xB2},  {m_fd, &kDrive9, true, 0xC3},
      {m_fd, &kDrive0, false, 0xA1}, {other, &kDrive0, false, 0xB2}, {m_fd, &kDrive9, false, 0xC3},
      {other, &kDrive9, false, 0},   {m_fd, &kDrive0, false, 0xA1},  {m_fd, &kDrive0, true, 0xD4},
      {other, &kDrive0, false, 0xB2}, {m_fd, &kDrive0, false, 0xD4},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const auto& step = steps[i];
    // Drive 9 has 4096-byte blocks.
    const std::uint32_t size = step.lun == &kDrive9 ? 4096 : 512;
    std::vector<std::uint8_t> block(size, step.write ? step.fill : 0xEE);
    Record r = Scsi(*step.lun, Blocks16(step.write, kLba, 1), step.write ? kTypeWrite : kTypeRead, block.data(), size);
    ASSERT_EQ(m_port->Ioctl(step.fd, kNormalIoctl, r.bytes.data()), 0);
    ASSERT_EQ(r.ScsiStatus(), 0);
    if (!step.write) {
      EXPECT_EQ(block, std::vector<std::uint8_t>(size, step.fill));
    }
  }
}

TEST_F(ControllerDevicesTest, DrivesHoldTheReservedSectorTheirControllerWroteUntilItIsWrittenOver) {
  nlohmann::json topology = DrivesTopology();
  topology["controllers"][0]["physicalDrives"][1]["blockSize"] = 512;
  topology["controllers"][0]["physicalDrives"][1]["details"] = {
      {"ris", {{"creatingControllerSerial", "OTHER01"}, {"box", 4}, {"bay", 6}, {"index", 7}, {"startLba", 100}}}};
  Start(topology);
  struct Case {
    const char* name;
    Bytes8 lun;
    std::uint16_t number;
    std::uint32_t start;
    std::uint8_t index;
    const char* creator;
    std::uint8_t box, bay;
    std::uint32_t covered;  // the table's end: one entry per drive, and the drive's own
    std::size_t otherEntry;  // the controller's other drive, as listed in the table
    std::uint8_t otherBay;
  } cases[] = {
      {"its own controller's", kDrive0, 0, 0, 0, "CVXTEST0001", 1, 1, 16416 + 28 * 2, 1, 2},
      {"moved from another", kDrive9, 9, 100, 7, "OTHER01", 4, 6, 16416 + 28 * 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The identify data names the area: 40 blocks, the table's 33 rounded
    // up to a multiple of 8.
    std::vector<std::uint8_t> identify(2560, 0);
    Record id = ControllerCommand(false, 0x26, 0x15, kTypeRead, identify.data(), 2560);
    id.bytes[12 + 2] = static_cast<std::uint8_t>(c.number);
    Send(id);
    std::uint64_t start = 0;
    for (int i = 7; i >= 0; --i) start = (start << 8) | identify[130 + i];
    EXPECT_EQ(start, c.start);
    const std::uint32_t size = identify[138] | (identify[139] << 8) | (identify[140] << 16) | (identify[141] << 24);
    EXPECT_EQ(size, 40u);

    std::vector<std::uint8_t> area(40 * 512, 0xEE);
    Record r = Scsi(c.lun, Read10(c.start, 40), kTypeRead, area.data(), static_cast<std::uint32_t>(area.size()));
    Send(r);
    ASSERT_EQ(r.ScsiStatus(), 0);
    EXPECT_EQ(area[0], c.index);
    EXPECT_EQ(Text(area, 8, 8), "QMRA_RIS");
    const std::uint32_t covered = static_cast<std::uint32_t>(Big(&area[24], 4));
    EXPECT_EQ(covered, c.covered);
    EXPECT_EQ(Big(&area[4], 4), crc32(0L, &area[8], covered - 8));
    EXPECT_EQ(Big(&area[16], 2), 16u);
    EXPECT_EQ(Text(area, 4192, std::strlen(c.creator) + 1), std::string(c.creator) + '\0');
    EXPECT_EQ(area[16416 + 28 * c.index + 21], c.box);
    EXPECT_EQ(area[16416 + 28 * c.index + 22], c.bay);
    EXPECT_EQ(area[16416 + 28 * c.otherEntry + 22], c.otherBay);
    EXPECT_TRUE(std::all_of(area.begin() + covered, area.end(), [](std::uint8_t b) { return b == 0; }));
  }

  // A block written over the sector reads back as written.
  std::vector<std::uint8_t> block(512, 0x5A), back(512, 0);
  Record w = Scsi(kDrive0, Blocks16(true, 0, 1), kTypeWrite, block.data(), 512);
  Send(w);
  Record r = Scsi(kDrive0, Read10(0, 1), kTypeRead, back.data(), 512);
  Send(r);
  EXPECT_EQ(back, block);
}

// The image is made only when a command first touches the area; a write
// there before any read lands on the image, which the rest still holds.
TEST_F(ControllerDevicesTest, AWriteIntoTheReservedSectorBeforeAnyReadKeepsTheRestOfIt) {
  Start(DrivesTopology());
  std::vector<std::uint8_t> block(512, 0x5A);
  Record w = Scsi(kDrive0, Blocks16(true, 1, 1), kTypeWrite, block.data(), 512);
  Send(w);
  ASSERT_EQ(w.ScsiStatus(), 0);
  std::vector<std::uint8_t> area(40 * 512, 0xEE);
  Record r = Scsi(kDrive0, Read10(0, 40), kTypeRead, area.data(), static_cast<std::uint32_t>(area.size()));
  Send(r);
  ASSERT_EQ(r.ScsiStatus(), 0);
  EXPECT_EQ(Text(area, 8, 8), "QMRA_RIS");
  EXPECT_TRUE(std::equal(block.begin(), block.end(), area.begin() + 512));
  EXPECT_EQ(area[16416 + 28 * 1 + 22], 2);  // the table past the written block
}

TEST_F(ControllerDevicesTest, LogicalVolumeNamesItselfAsTheLogicalReportDoes) {
  Start(BaseTopology());
  std::vector<std::uint8_t> report(64, 0);
  Record r = Scsi(Bytes8(8, 0), {0xC2, 0x01, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0}, kTypeRead, report.data(), 64);
  Send(r);
  ASSERT_EQ(Big(report.data(), 4), 24u);
  const Bytes8 uniqueId(&report[16], &report[32]);

  std::vector<std::uint8_t> inquiry(96, 0);
  r = Scsi(kVolume0, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
  Send(r);
  EXPECT_EQ(r.CommandStatus(), 0);
  EXPECT_EQ(inquiry[0], 0x00);
  EXPECT_EQ(Text(inquiry, 8, 24), "CORVEX  LOGICAL VOLUME  ");
  EXPECT_EQ(Text(inquiry, 32, 4), "2.10");  // the controller's firmware

  std::vector<std::uint8_t> page(157, 0);
  r = Scsi(kVolume0, Inquiry(true, 0x83, 157), kTypeRead, page.data(), 157);
  Send(r);
  EXPECT_EQ(page[1], 0x83);
  EXPECT_EQ(page[3], 28);
  EXPECT_EQ(Bytes8(&page[4], &page[8]), (Bytes8{0x01, 0x03, 0x00, 0x10}));
  EXPECT_EQ(Bytes8(&page[8], &page[24]), uniqueId);
  EXPECT_EQ(Bytes8(&page[24], &page[32]), (Bytes8{0x01, 0x00, 0x00, 0x04, 0, 0, 0, 0}));  // drive 0

  std::vector<std::uint8_t> serial(255, 0);
  r = Scsi(kVolume0, Inquiry(true, 0x80, 255), kTypeRead, serial.data(), 255);
  Send(r);
  ASSERT_EQ(serial[3], 32);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : uniqueId) hex += std::string{kDigits[b >> 4], kDigits[b & 0x0F]};
  EXPECT_EQ(Text(serial, 4, 32), hex);

  std::vector<std::uint8_t> capacity10(8, 0), capacity16(32, 0);
  r = Scsi(kVolume0, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kTypeRead, capacity10.data(), 8);
  Send(r);
  EXPECT_EQ(Big(&capacity10[0], 4), 999u);
  EXPECT_EQ(Big(&capacity10[4], 4), 512u);
  r = Scsi(kVolume0, ReadCapacity16(), kTypeRead, capacity16.data(), 32);
  Send(r);
  EXPECT_EQ(Big(&capacity16[0], 8), 999u);
  EXPECT_EQ(Big(&capacity16[8], 4), 512u);
}

TEST_F(ControllerDevicesTest, VolumeBlocksAreSharedByScsiAndControllerCommandsAndSaved) {
  nlohmann::json topology = BaseTopology();
  Start(topology);
  std::vector<std::uint8_t> out(1024), in(1024, 0xEE);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 1);

  // WRITE (16) of blocks 998-999, read back with READ (10).
  Record r = Scsi(kVolume0, Blocks16(true, 998, 2), kTypeWrite, out.data(), 1024);
  Send(r);
  EXPECT_EQ(r.CommandStatus(), 0);
  r = Scsi(kVolume0, Read10(998, 2), kTypeRead, in.data(), 1024);
  Send(r);
  EXPECT_EQ(r.Residual(), 0u);
  EXPECT_EQ(in, out);

  // The controller's read logical drive command (0x20) sees the same
  // block: block number in the command value, count in the transfer length.
  std::vector<std::uint8_t> block(512, 0);
  Record read = ControllerCommand(false, 0x26, 0x20, kTypeRead, block.data(), 512);
  read.bytes[12 + 5] = 0xE7;  // command value 999 = 0x3E7
  read.bytes[12 + 4] = 0x03;
  read.bytes[12 + 7] = 0;  // one block
  read.bytes[12 + 8] = 1;
  Send(read);
  EXPECT_EQ(read.CommandStatus(), 0);
  EXPECT_EQ(block, std::vector<std::uint8_t>(out.begin() + 512, out.end()));

  // And its write (0x30) of block 0 reaches READ (16).
  std::vector<std::uint8_t> signature(512, 0);
  signature[510] = 0x55, signature[511] = 0xAA;
  Record write = ControllerCommand(false, 0x27, 0x30, kTypeWrite, signature.data(), 512);
  write.bytes[12 + 7] = 0;
  write.bytes[12 + 8] = 1;
  Send(write);
  EXPECT_EQ(write.CommandStatus(), 0);
  r = Scsi(kVolume0, Blocks16(false, 0, 1), kTypeRead, in.data(), 512);
  Send(r);
  EXPECT_EQ(std::vector<std::uint8_t>(in.begin(), in.begin() + 512), signature);

  // A configuration change rebuilds the controllers; the blocks stay.
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology([](Topology& t) { t.controllers[0].arrays[0].logicalDrives[0].name.assign(1, 'x'); },
                                     error))
      << error;
  std::fill(in.begin(), in.end(), 0);
  r = Scsi(kVolume0, Read10(998, 2), kTypeRead, in.data(), 1024);
  Send(r);
  EXPECT_EQ(in, out);

  // They are saved in the drive's "blocks", one entry per block written,
  // so a new port reads them.
  const nlohmann::json saved = nlohmann::json::parse(std::ifstream(m_topologyPath));
  const nlohmann::json& blocks = saved["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"];
  EXPECT_EQ(blocks.size(), 3u) << blocks.dump();
  EXPECT_EQ(blocks.value("0", ""), std::string(1020, '0') + "55AA");
  m_port->Close(m_fd);
  Load(saved);
  m_fd = OpenNode();
  std::fill(in.begin(), in.end(), 0);
  r = Scsi(kVolume0, Read10(998, 2), kTypeRead, in.data(), 1024);
  Send(r);
  EXPECT_EQ(r.CommandStatus(), 0);
  EXPECT_EQ(in, out);
}

// A SCSI fault naming "ld:0" hits the commands to logical drive 0 alone:
// its write is refused and nothing of it saved, its read still answers.
TEST_F(ControllerDevicesTest, AFaultNamingALogicalDriveHitsItsCommands) {
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["faults"] = nlohmann::json::array(
      {{{"scsiOpcode", "0x8A"}, {"device", "ld:0"}, {"checkCondition", {{"senseKey", 3}, {"asc", "0x0C"}, {"ascq", 0}}}}});
  Start(topology);
  std::vector<std::uint8_t> out(512, 0x5A), in(512, 0xEE);
  Record r = Scsi(kVolume0, Blocks16(true, 0, 1), kTypeWrite, out.data(), 512);
  Send(r);
  EXPECT_EQ(r.ScsiStatus(), 2);
  EXPECT_EQ(r.Sense()[2] & 0x0F, 3);
  r = Scsi(kVolume0, Read10(0, 1), kTypeRead, in.data(), 512);
  Send(r);
  EXPECT_EQ(r.ScsiStatus(), 0);
  EXPECT_EQ(in, std::vector<std::uint8_t>(512, 0));
  const nlohmann::json saved = nlohmann::json::parse(std::ifstream(m_topologyPath));
  EXPECT_FALSE(saved["controllers"][0]["arrays"][0]["logicalDrives"][0].contains("blocks")) << saved.dump();
}

TEST_F(ControllerDevicesTest, TransfersBeyondTheVolumeOrTheBufferAreRefused) {
  Start(BaseTopology());
  std::vector<std::uint8_t> buffer(1024, 0x5A);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> cdb;
    std::uint8_t type;
    std::uint32_t size;
    std::uint8_t asc;
  } cases[] = {
      {"read past the last block", Read10(999, 2), kTypeRead, 1024, 0x21},
      {"write at a block beyond the end", Blocks16(true, 1000, 1), kTypeWrite, 512, 0x21},
      {"a block address that wraps", Blocks16(false, ~0ull, 2), kTypeRead, 1024, 0x21},
      {"more blocks than the buffer holds", Blocks16(true, 0, 2), kTypeWrite, 512, 0x24},
      {"a read with its data going out", Read10(0, 1), kTypeWrite, 512, 0x24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record r = Scsi(kVolume0, c.cdb, c.type, buffer.data(), c.size);
    Send(r);
    EXPECT_EQ(r.CommandStatus(), 1);
    EXPECT_EQ(r.ScsiStatus(), 2);
    EXPECT_EQ(r.Sense()[2], 0x05);
    EXPECT_EQ(r.Sense()[12], c.asc);
    EXPECT_EQ(r.Residual(), c.size);
  }
  // Nothing was written: block 0 still reads as zeros.
  std::vector<std::uint8_t> block(512, 0xEE);
  Record r = Scsi(kVolume0, Read10(0, 1), kTypeRead, block.data(), 512);
  Send(r);
  EXPECT_EQ(block, std::vector<std::uint8_t>(512, 0));
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(1024, 0x5A));

  // The controller's block commands: a count the buffer cannot hold is
  // refused, and so is a logical drive the controller does not have.
  Record tooMany = ControllerCommand(false, 0x26, 0x20, kTypeRead, buffer.data(), 512);
  tooMany.bytes[12 + 7] = 0x02;  // 512 blocks into 512 bytes
  tooMany.bytes[12 + 8] = 0x00;
  Send(tooMany);
  EXPECT_EQ(tooMany.CommandStatus(), 1);
  EXPECT_EQ(tooMany.Sense()[12], 0x24);
  Record missing = ControllerCommand(false, 0x26, 0x20, kTypeRead, buffer.data(), 512);
  missing.bytes[12 + 1] = 3;  // logical drive 3
  missing.bytes[12 + 7] = 0;
  missing.bytes[12 + 8] = 1;
  Send(missing);
  EXPECT_EQ(missing.CommandStatus(), 4);
}

TEST_F(ControllerDevicesTest, LunsWithoutADeviceAreRefused) {
  Start(DrivesTopology());
  const struct Case {
    const char* name;
    Bytes8 lun;
  } cases[] = {
      {"logical drive 3", {3, 0, 0, 0x40, 0, 0, 0, 0}},
      {"drive 5", {0, 0, 0, 0, 0, 0, 5, 1}},
      {"second unit of drive 9", {0, 0, 0, 1, 0, 0, 9, 1}},
      {"drive 9 on bus 0", {0, 0, 0, 0, 0, 0, 9, 0}},
      {"no enclosure processor without \"sep\"", kSep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> data(96, 0);
    Record r = Scsi(c.lun, Inquiry(false, 0, 96), kTypeRead, data.data(), 96);
    Send(r);
    EXPECT_EQ(r.CommandStatus(), 1);
    EXPECT_EQ(r.Sense()[2], 0x05);
    EXPECT_EQ(r.Sense()[12], 0x25);  // logical unit not supported
  }
  EXPECT_EQ(PhysicalReport().size(), 8u + 2 * 24) << "only the two drives are listed";

  // A controller message to a device is no command it knows.
  std::uint8_t byte = 0;
  Record message = Scsi(kDrive0, {0x00, 0, 0, 0, 0, 0}, kTypeMessageRead, &byte, 1);
  Send(message);
  EXPECT_EQ(message.CommandStatus(), 4);
  Record ready = Scsi(kDrive0, {0x00, 0, 0, 0, 0, 0}, kTypeNone, nullptr, 0);
  Send(ready);
  EXPECT_EQ(ready.CommandStatus(), 0);
  EXPECT_EQ(ready.ScsiStatus(), 0);
}

TEST_F(ControllerDevicesTest, EnclosureProcessorIsListedAndAnswersItsPages) {
  nlohmann::json topology = DrivesTopology();
  topology["controllers"][0]["enclosures"][0].update(nlohmann::json::parse(R"({
      "vendor": "CORVEX", "product": "CAGE-8SFF", "serialNumber": "CG1",
      "sep": {"revision": "0207", "groups": [{"type": 2, "count": 2, "overall": "PSU", "element": "P"}]}})"));
  Start(topology);

  const std::vector<std::uint8_t> report = PhysicalReport();
  ASSERT_EQ(report.size(), 8u + 3 * 24);
  const std::uint8_t* entry = &report[8 + 2 * 24];
  EXPECT_EQ(Bytes8(entry, entry + 8), kSep);
  EXPECT_EQ(entry[16], 6);  // enclosure processor

  std::vector<std::uint8_t> inquiry(96, 0);
  Record r = Scsi(kSep, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
  Send(r);
  EXPECT_EQ(inquiry[0], 0x0D);
  EXPECT_EQ(Text(inquiry, 8, 28), "CORVEX  CAGE-8SFF       0207");

  // RECEIVE DIAGNOSTIC RESULTS, configuration page: the enclosure
  // descriptor's texts and one type descriptor header.
  std::vector<std::uint8_t> page(1024, 0);
  r = Scsi(kSep, {0x1C, 0x01, 0x01, 0x04, 0x00, 0}, kTypeRead, page.data(), 1024);
  Send(r);
  EXPECT_EQ(r.CommandStatus(), 0);
  EXPECT_EQ(page[0], 0x01);
  EXPECT_EQ(page[10], 1);
  EXPECT_EQ(Text(page, 20, 28), "CORVEX  CAGE-8SFF       0207");
  EXPECT_EQ(Bytes8(&page[48], &page[52]), (Bytes8{2, 2, 0, 0}));
  // Element descriptor page: the overall text, then each element's.
  r = Scsi(kSep, {0x1C, 0x01, 0x07, 0x04, 0x00, 0}, kTypeRead, page.data(), 1024);
  Send(r);
  EXPECT_EQ(page[0], 0x07);
  EXPECT_EQ(Text(page, 12, 3), "PSU");
  EXPECT_EQ(Text(page, 19, 1), "P");

  // A SEP numbered as a drive is gives way to the drive.
  topology["controllers"][0]["enclosures"][0]["sep"]["number"] = 9;
  m_port->Close(m_fd);
  Start(topology);
  EXPECT_EQ(PhysicalReport().size(), 8u + 2 * 24);
  r = Scsi(kDrive9, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
  Send(r);
  EXPECT_EQ(inquiry[0], 0x00);
  r = Scsi(kSep, Inquiry(false, 0, 96), kTypeRead, inquiry.data(), 96);
  Send(r);
  EXPECT_EQ(r.Sense()[12], 0x25);
}

TEST_F(ControllerDevicesTest, EnclosureProcessorKeepsItsSavedConfigurationModeUntilAReboot) {
  nlohmann::json topology = DrivesTopology();
  topology["controllers"][0]["enclosures"][0]["sep"] = {{"revision", "2.00"}};
  Start(topology);
  auto modes = [&](std::uint8_t allocation) {
    std::vector<std::uint8_t> reply(4, 0xEE);
    Record r = Scsi(kSep, {0x26, 0, 0, 0, 0, 0, 0x11, 0, allocation, 0}, kTypeRead, reply.data(), 4);
    Send(r);
    EXPECT_EQ(r.CommandStatus(), 0);
    return reply;
  };
  auto setMode = [&](std::uint8_t mode) {
    Record r = Scsi(kSep, {0x27, 0, mode, 0, 0, 0, 0x10, 0, 0, 0}, kTypeWrite, nullptr, 0);
    Send(r);
    return r;
  };
  auto saved = [&]() {
    nlohmann::json j;
    std::ifstream(m_topologyPath) >> j;
    return j["controllers"][0]["enclosures"][0]["sep"];
  };
  EXPECT_EQ(modes(4), (Bytes8{0, 0, 0, 0}));
  // Cut to the allocation length: the rest of the buffer is not touched.
  EXPECT_EQ(modes(2), (Bytes8{0, 0, 0xEE, 0xEE}));

  Record r = setMode(5);
  EXPECT_EQ(r.ScsiStatus(), 0);
  EXPECT_EQ(saved()["configurationMode"], 5);
  EXPECT_EQ(saved()["zoning"], false);
  EXPECT_EQ(modes(4), (Bytes8{5, 0, 0, 0}));

  r = setMode(8);  // no such mode: refused, nothing changed
  EXPECT_EQ(r.ScsiStatus(), 2);
  EXPECT_EQ(r.Sense()[2] & 0x0F, 0x05);
  EXPECT_EQ(saved()["configurationMode"], 5);

  setMode(2);
  EXPECT_EQ(saved()["zoning"], true);
  m_port->Close(m_fd);
  std::string error;
  ASSERT_TRUE(RebootTopologyFile(m_topologyPath, error)) << error;
  EXPECT_EQ(saved()["currentConfigurationMode"], 2);
  nlohmann::json rebooted;
  std::ifstream(m_topologyPath) >> rebooted;
  Start(rebooted);
  EXPECT_EQ(modes(4), (Bytes8{2, 2, 0, 0}));
}

}  // namespace
}  // namespace Sim
