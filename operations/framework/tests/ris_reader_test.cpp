// The reserved-information-sector reader against a scripted drive: the
// drive's identify data names the area, its block reads answer from an
// image the test builds, and every READ it receives is recorded. Covers
// the read pattern, a failing read, the check and the bounds of every
// field the reader takes from the drive.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command/big_endian.h"
#include "command/scsi_command.h"
#include "command/tests/fake_bmic_device.h"
#include "operations/framework/ris_reader.h"
#include "operations/framework/tests/framework_test_tree.h"
#include "schema/physical_drive.h"

namespace {

using Operations::RISReader;
typedef std::vector<std::uint8_t> Bytes;

constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint64_t k2To32 = 0x100000000ull;
constexpr std::uint16_t kDriveNumber = 5;

// A RIS image: the header, the creating controller's serial number and a
// drive table whose entry at index names box and bay.
struct Image {
  std::uint32_t blocks = 40;
  std::uint8_t index = 0;
  std::string serial = "PCVXC0001";
  std::uint8_t box = 1, bay = 4;
  std::uint16_t value = 16;
  std::uint32_t covered = 0;  // 0: up to the end of the drive's entry

  Bytes Build() const {
    Bytes data(std::size_t{blocks} * 512, 0);
    const std::size_t entry = RISReader::kDriveTableOffset + RISReader::kDriveEntryLength * index;
    if (data.size() >= RISReader::kHeaderLength) {
      data[0] = index;
      std::memcpy(&data[8], "QMRA_RIS", 8);
      BigEndian::Put16(&data[16], value);
    }
    if (data.size() >= RISReader::kSerialNumberOffset + 16)
      std::memcpy(&data[RISReader::kSerialNumberOffset], serial.data(), std::min<std::size_t>(serial.size(), 16));
    if (data.size() >= entry + RISReader::kDriveEntryLength) {
      std::memcpy(&data[entry], "DRIVE-SERIAL-0000001", 20);
      data[entry + 21] = box;
      data[entry + 22] = bay;
    }
    const std::uint32_t length =
        covered != 0 ? covered
                     : static_cast<std::uint32_t>(std::min<std::size_t>(entry + RISReader::kDriveEntryLength,
                                                                        data.size()));
    if (data.size() >= RISReader::kHeaderLength) {
      BigEndian::Put32(&data[24], length);
      Seal(data);
    }
    return data;
  }

  // The CRC over bytes 8 to the covered length, as the header names it.
  static void Seal(Bytes& data) {
    const std::uint32_t length = BigEndian::Get32(&data[24]);
    if (length < 8 || length > data.size()) return;
    BigEndian::Put32(&data[4], static_cast<std::uint32_t>(crc32(0L, &data[8], length - 8)));
  }
};

// A controller that answers IDENTIFY PHYSICAL DRIVE with the place the test
// gives, or refuses it.
class IdentifyingController : public FrameworkTest::TestNode, public qmvlk_test::FakeBmicDevice {
 public:
  IdentifyingController() : TestNode("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c") {
    answer = [this](qmvlk_test::BmicRequest& request) {
      if (refuse) {
        request.commandStatus = 4;  // invalid command
        return true;
      }
      if (request.opcode == 0x15 && request.buffer != nullptr && request.length >= 142) {
        auto* p = static_cast<std::uint8_t*>(request.buffer);
        for (int i = 0; i < 8; ++i) p[130 + i] = static_cast<std::uint8_t>(start >> (8 * i));
        for (int i = 0; i < 4; ++i) p[138 + i] = static_cast<std::uint8_t>(size >> (8 * i));
      }
      return true;
    };
  }

  std::uint64_t start = 0;
  std::uint32_t size = 0;
  bool refuse = false;
};

// A drive whose block reads answer from disk (placed at the controller's
// start block) and fail from the failAt-th read on.
class ScriptedDrive : public Schema::PhysicalDrive {
 public:
  ScriptedDrive() : PhysicalDrive("", kDriveNumber, kKindData) {}

  struct Read {
    std::uint8_t opcode;
    std::uint64_t lba;
    std::uint32_t blocks;
    bool bypassCache;
    bool noCacheStore;
    bool operator==(const Read&) const = default;
  };

  std::uint64_t base = 0;
  Bytes disk;
  int failAt = -1;
  std::vector<Read> reads;

  bool Send(ScsiCommand& command) override {
    Interface::SysMod::Command::SCSIRequest& request = *command.GetRequest();
    Read read{request.cdb[0], 0, 0, command.GetBypassCache(), command.GetNoCacheStore()};
    if (read.opcode == kRead10) {
      read.lba = BigEndian::Get32(request.cdb + 2);
      read.blocks = BigEndian::Get16(request.cdb + 7);
    } else {
      read.lba = BigEndian::Get64(request.cdb + 2);
      read.blocks = BigEndian::Get32(request.cdb + 10);
    }
    reads.push_back(read);
    if (failAt >= 0 && static_cast<int>(reads.size()) > failAt) {
      request.scsiStatus = 2;  // CHECK CONDITION
      return true;
    }
    auto* out = static_cast<std::uint8_t*>(request.buffer);
    std::memset(out, 0, request.length);
    for (std::uint32_t i = 0; i < read.blocks && (i + 1) * 512 <= request.length; ++i) {
      const std::uint64_t offset = (read.lba - base + i) * 512;
      if (read.lba + i >= base && offset + 512 <= disk.size()) std::memcpy(out + i * 512, &disk[offset], 512);
    }
    return true;
  }
};

class RISReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = Common::shared_ptr<Core::Device>(new FrameworkTest::TestNode("ATTR_VALUE_TYPE_MOD_ROOT", "root"));
    m_controller = Common::shared_ptr<IdentifyingController>(new IdentifyingController());
    m_root->AddChild(m_controller);
    m_drive = Common::shared_ptr<ScriptedDrive>(new ScriptedDrive());
    m_controller->AddChild(m_drive);
  }

  // The drive's area at start, holding image, read by a new reader.
  std::unique_ptr<RISReader> ReadArea(std::uint64_t start, std::uint32_t size, const Bytes& image) {
    m_controller->start = start;
    m_controller->size = size;
    m_drive->base = start;
    m_drive->disk = image;
    m_drive->reads.clear();
    return std::make_unique<RISReader>(m_drive.get());
  }

  Common::shared_ptr<Core::Device> m_root;
  Common::shared_ptr<IdentifyingController> m_controller;
  Common::shared_ptr<ScriptedDrive> m_drive;
};

TEST_F(RISReaderTest, ReadsTheAreaInEightBlockGroupsOrSingleBlocksWithTheCommandItsAddressNeeds) {
  struct Case {
    const char* name;
    std::uint64_t start;
    std::uint32_t size;
    std::vector<ScriptedDrive::Read> reads;
  };
  auto group = [](std::uint8_t opcode, std::uint64_t lba, std::uint32_t blocks) {
    return ScriptedDrive::Read{opcode, lba, blocks, true, true};
  };
  std::vector<ScriptedDrive::Read> singles;
  for (std::uint64_t i = 0; i < 33; ++i) singles.push_back(group(kRead10, 200 + i, 1));
  const Case cases[] = {
      {"32 blocks: four groups of 8", 100, 32,
       {group(kRead10, 100, 8), group(kRead10, 108, 8), group(kRead10, 116, 8), group(kRead10, 124, 8)}},
      {"33 blocks: one block at a time", 200, 33, singles},
      {"from block 2^32 on: READ(16)", k2To32, 16, {group(kRead16, k2To32, 8), group(kRead16, k2To32 + 8, 8)}},
      {"across 2^32: a read whose address passes 32 bits goes as READ(16)", k2To32 - 8, 16,
       {group(kRead10, k2To32 - 8, 8), group(kRead16, k2To32, 8)}},
      {"a read from below 2^32 that ends past it: READ(10)", k2To32 - 4, 8, {group(kRead10, k2To32 - 4, 8)}},
      {"from block 65536: READ(10)", 65536, 8, {group(kRead10, 65536, 8)}},
      {"no area: nothing read", 100, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    image.blocks = c.size;
    const Bytes bytes = image.Build();
    auto ris = ReadArea(c.start, c.size, bytes);
    EXPECT_EQ(m_drive->reads, c.reads);
    EXPECT_EQ(ris->GetRISSize(), c.size);
    EXPECT_EQ(ris->GetRISStartingLBA(), c.size == 0 ? 0 : c.start);
    EXPECT_EQ(ris->GetData(), bytes);
    EXPECT_TRUE(ris->ReadRIS());  // every read (or none) succeeded
  }
}

TEST_F(RISReaderTest, AFailingReadEndsTheLoopAndTheCheckDecidesOnWhatArrived) {
  Image image;
  image.blocks = 48;  // six groups; the drive's entry lies in the fifth
  const Bytes bytes = image.Build();

  m_drive->failAt = 2;
  auto early = ReadArea(500, 48, bytes);
  EXPECT_EQ(m_drive->reads.size(), 3u);  // the failing one is the last
  ASSERT_EQ(early->GetData().size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 16 * 512, early->GetData().begin()));
  const auto zero = [](std::uint8_t b) { return b == 0; };
  EXPECT_TRUE(std::all_of(early->GetData().begin() + 16 * 512, early->GetData().end(), zero));
  EXPECT_FALSE(early->IsValid());  // the drive table never arrived
  EXPECT_EQ(early->GetCreatingControllerDriveBox(), 0);
  EXPECT_EQ(early->GetCreatingControllerSerialNumber(), "PCVXC0001");  // its block did
  EXPECT_FALSE(early->ReadRIS());  // read again: the drive still fails

  m_drive->failAt = 5;
  auto late = ReadArea(500, 48, bytes);
  EXPECT_EQ(m_drive->reads.size(), 6u);
  EXPECT_TRUE(late->IsValid());  // everything the record covers arrived
  EXPECT_EQ(late->GetCreatingControllerDriveBay(), 4);
}

TEST_F(RISReaderTest, TheCheckWantsTheSignatureARecordValueInRangeAndTheChecksum) {
  struct Case {
    const char* name;
    void (*change)(Bytes&);
    bool valid;
  };
  const Case cases[] = {
      {"as written", [](Bytes&) {}, true},
      {"signature", [](Bytes& d) { d[15] = 'Z'; }, false},
      {"value 8", [](Bytes& d) { BigEndian::Put16(&d[16], 8); }, false},
      {"value 9", [](Bytes& d) { BigEndian::Put16(&d[16], 9); }, true},
      {"value 259", [](Bytes& d) { BigEndian::Put16(&d[16], 259); }, true},
      {"value 260", [](Bytes& d) { BigEndian::Put16(&d[16], 260); }, false},
      {"checksum", [](Bytes& d) { d[7] ^= 1; }, false},
      {"a covered byte", [](Bytes& d) { d[4192 + 20] ^= 1; }, false},
      {"a byte past the covered length", [](Bytes& d) { d[d.size() - 1] ^= 1; }, true},
      {"covered length 8: nothing covered", [](Bytes& d) { BigEndian::Put32(&d[24], 8); }, true},
      {"covered length 7", [](Bytes& d) { BigEndian::Put32(&d[24], 7); }, false},
      {"covered length 0", [](Bytes& d) { BigEndian::Put32(&d[24], 0); }, false},
      {"covered length the whole area",
       [](Bytes& d) { BigEndian::Put32(&d[24], static_cast<std::uint32_t>(d.size())); }, true},
      {"covered length past the area",
       [](Bytes& d) { BigEndian::Put32(&d[24], static_cast<std::uint32_t>(d.size() + 1)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Image().Build();
    c.change(bytes);
    // Values the header itself changes are sealed again, so that only the
    // named fault remains; the checksum cases keep their broken bytes.
    if (std::string(c.name).rfind("value", 0) == 0 || std::string(c.name).rfind("covered length", 0) == 0)
      Image::Seal(bytes);
    auto ris = ReadArea(64, 40, bytes);
    EXPECT_EQ(ris->IsValid(), c.valid);
  }
}

TEST_F(RISReaderTest, FieldsOutsideTheBytesReadMakeTheRecordInvalidAndReadAsEmpty) {
  struct Case {
    const char* name;
    Image image;
    std::uint32_t size;
  };
  Image shortArea;
  shortArea.blocks = 1;  // the header only
  Image serialOnly;
  serialOnly.blocks = 9;  // the serial number, no drive table
  Image farIndex;
  farIndex.index = 255;  // its entry would end at 23,580 of 20,480 bytes
  const Case cases[] = {
      {"one block", shortArea, 1},
      {"no drive table", serialOnly, 9},
      {"an index past the bytes read", farIndex, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ris = ReadArea(64, c.size, c.image.Build());
    EXPECT_FALSE(ris->IsValid());
    EXPECT_EQ(ris->GetCreatingControllerDriveBox(), 0);
    EXPECT_EQ(ris->GetCreatingControllerDriveBay(), 0);
    EXPECT_EQ(ris->GetDriveEntryText(), "");
  }
  EXPECT_EQ(ReadArea(64, 1, shortArea.Build())->GetCreatingControllerSerialNumber(), "");
}

TEST_F(RISReaderTest, AnAreaTooLargeOrRunningOffTheAddressSpaceIsNeitherAllocatedNorRead) {
  struct Case {
    const char* name;
    std::uint64_t start;
    std::uint32_t size;
  };
  const Case cases[] = {
      {"all-ones size", 0, 0xFFFFFFFFu},
      {"one block past the limit", 0, RISReader::kMaxRISBlocks + 1},
      {"past the last block address", 0xFFFFFFFFFFFFFFF8ull, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ris = ReadArea(c.start, c.size, Bytes());
    EXPECT_TRUE(m_drive->reads.empty());
    EXPECT_TRUE(ris->GetData().empty());
    EXPECT_FALSE(ris->IsValid());
    EXPECT_FALSE(ris->ReadRIS());
    EXPECT_EQ(ris->GetRISSize(), c.size);
  }
  // The limit itself is read.
  Image largest;
  largest.blocks = RISReader::kMaxRISBlocks;
  auto ris = ReadArea(0, RISReader::kMaxRISBlocks, largest.Build());
  EXPECT_EQ(m_drive->reads.size(), RISReader::kMaxRISBlocks / 8);
  EXPECT_TRUE(ris->IsValid());
}

TEST_F(RISReaderTest, TheSerialNumberAndTheDrivesEntryAreTakenAtTheirOffsets) {
  Image image;
  image.index = 3;
  image.box = 7;
  image.bay = 12;
  image.serial = "ABCDEFGHIJKLMNOP";  // all 16 bytes, no terminator
  auto ris = ReadArea(64, 40, image.Build());
  ASSERT_TRUE(ris->IsValid());
  EXPECT_EQ(ris->GetCreatingControllerSerialNumber(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(ris->GetCreatingControllerDriveIndex(), 3);
  EXPECT_EQ(ris->GetCreatingControllerDriveBox(), 7);
  EXPECT_EQ(ris->GetCreatingControllerDriveBay(), 12);
  EXPECT_EQ(ris->GetDriveEntryText(), "DRIVE-SERIAL-0000001");
  // Entry 3 is read, not entry 0 (which holds zeros here).
  EXPECT_EQ(ris->GetData()[16416 + 28 * 3 + 21], 7);

  image.serial = "CVX";  // ended by its first NUL
  EXPECT_EQ(ReadArea(64, 40, image.Build())->GetCreatingControllerSerialNumber(), "CVX");
}

TEST_F(RISReaderTest, ARefusedIdentifyReadsNothing) {
  m_controller->refuse = true;
  auto ris = ReadArea(64, 40, Image().Build());
  EXPECT_TRUE(m_drive->reads.empty());
  EXPECT_EQ(ris->GetRISSize(), 0u);
  EXPECT_EQ(ris->GetRISStartingLBA(), 0u);
  EXPECT_FALSE(ris->IsValid());
}

TEST_F(RISReaderTest, ADeviceThatIsNoPhysicalDriveGivesAnInvalidReader) {
  Common::shared_ptr<Core::Device> other(new FrameworkTest::TestNode("ATTR_VALUE_TYPE_ARRAY", "a"));
  RISReader ris(other);
  EXPECT_FALSE(ris.IsValid());
  EXPECT_EQ(ris.GetRISSize(), 0u);
  EXPECT_EQ(ris.GetCreatingControllerSerialNumber(), "");
}

}  // namespace
