// The logical drive device: identity, rediscovery, typed visits, attribute
// helpers and the data signatures of its volume.

#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/any.h"
#include "common/list.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "schema/tests/logical_drive_fixtures.h"
#include "sysmod/device_address.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace SV = Interface::StorageMod::StorageVolume;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using LogicalDriveTest::Block;
using LogicalDriveTest::MemoryVolume;
using LogicalDriveTest::RecordingController;
using Schema::LogicalDrive;

typedef Common::shared_ptr<Core::Device> Handle;

std::string Address(const std::string& node, const std::string& lun) {
  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldAdapterKey] = "qmra0";
  fields[Core::SysMod::kFieldNodePath] = node;
  fields[Core::SysMod::kFieldProtocolAddress] = lun;
  return Core::SysMod::JoinDeviceAddress(fields);
}

// A controller linked below a root, as discovery leaves it: a device finds
// its controller only through the tree's own handles.
Handle Controller(const Handle& root, const std::string& key) {
  Handle controller(
      new Schema::ArrayController(Address("/dev/qmra0", ""), 32, 128, key));
  root->AddChild(controller);
  return controller;
}

// ---- Identity and rediscovery ----------------------------------------------

TEST(LogicalDriveIdentityTest, PublishesItsTypeAndNumber) {
  LogicalDrive drive(7, "");
  EXPECT_TRUE(drive.HasAttributeAndIs(ATTR_NAME_TYPE,
                                      LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
  EXPECT_EQ(drive.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER), "7");
  EXPECT_EQ(LogicalDrive::GetDriveNumber(drive), 7);
}

TEST(LogicalDriveIdentityTest, MatchesByTypeAndNumberText) {
  struct Case {
    const char* type;
    const char* number;  // null: the attribute is absent
    bool equal;
  } cases[] = {
      {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "1", true},
      {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "01", false},  // texts, not numbers
      {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "2", false},
      {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, nullptr, false},
      {"ATTR_VALUE_TYPE_ARRAY", "1", false},
  };
  for (const Case& c : cases) {
    LogicalDrive mine(1, "");
    LogicalDrive other(1, "");
    other.SetAttribute(Core::Attribute(ATTR_NAME_TYPE, c.type));
    if (c.number == nullptr) {
      other.RemoveAttribute(LD::ATTR_NAME_DRIVE_NUMBER);
    } else {
      other.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, c.number));
    }
    EXPECT_EQ(mine.IsEqual(&other), c.equal)
        << c.type << " " << (c.number ? c.number : "(none)");
  }
  LogicalDrive mine(1, "");
  EXPECT_FALSE(mine.IsEqual(nullptr));
}

TEST(LogicalDriveIdentityTest, UniqueIdFollowsTheOwningController) {
  Handle root(new TestSchema::Root());
  Handle controller = Controller(root, "4711");
  Handle drive(new LogicalDrive(3, ""));
  EXPECT_EQ(drive->GetUniqueId(), ",LD:3");  // not yet below a controller
  ASSERT_TRUE(controller->AddChild(drive));
  EXPECT_EQ(drive->GetUniqueId(), "AC:4711,LD:3");
  EXPECT_EQ(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
            "AC:4711,LD:3");
}

TEST(LogicalDriveIdentityTest, RediscoveryKeepsTheNodeAndTakesTheNewAddresses) {
  Handle root(new TestSchema::Root());
  Handle controller = Controller(root, "1");
  const std::string before = Address("/dev/sdb", "KVSI:0100000000000000");
  const std::string after = Address("/dev/sdc", "KVSI:0100000000000000");
  Handle drive(new LogicalDrive(1, before));
  drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5));
  ASSERT_TRUE(controller->AddChild(drive));

  Handle fresh(new LogicalDrive(1, after));
  fresh->SetAttribute(Core::Attribute(LD::ATTR_NAME_BLOCK_SIZE, "4096"));
  EXPECT_FALSE(controller->AddChild(fresh));

  ASSERT_EQ(*controller->ChildrenBegin(), drive);
  EXPECT_EQ(++controller->ChildrenBegin(), controller->ChildrenEnd());
  LogicalDrive& kept = dynamic_cast<LogicalDrive&>(*drive);
  // The volume's block device moved: signatures must reach the new node.
  EXPECT_EQ(static_cast<ConcreteLogicalIODevice&>(kept).GetAddress(), after);
  EXPECT_EQ(static_cast<ConcreteSCSIDevice&>(kept).GetAddress(), after);
  EXPECT_EQ(kept.GetValueFor(LD::ATTR_NAME_BLOCK_SIZE), "4096");
  EXPECT_EQ(kept.GetValueFor(LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_5);

  // Another number is another drive.
  EXPECT_TRUE(controller->AddChild(Handle(new LogicalDrive(2, after))));
}

TEST(LogicalDriveIdentityTest, CloneCopiesAttributesAndAddresses) {
  const std::string address = Address("/dev/sdd", "KVSI:0200000000000000");
  LogicalDrive drive(2, address);
  drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_BLOCK_SIZE, "512"));
  Handle copy = drive.Clone();
  LogicalDrive* cloned = dynamic_cast<LogicalDrive*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, &drive);
  EXPECT_EQ(cloned->GetValueFor(LD::ATTR_NAME_BLOCK_SIZE), "512");
  EXPECT_EQ(static_cast<ConcreteLogicalIODevice*>(cloned)->GetAddress(), address);
  EXPECT_EQ(static_cast<ConcreteSCSIDevice*>(cloned)->GetAddress(), address);
}

// ---- Typed visits -----------------------------------------------------------

class LogicalDriveVisit : public Core::VisitorDevice,
                          public Schema::VisitorLogicalDrive {
 public:
  Core::OperationReturn visit(LogicalDrive& drive) override {
    seen = &drive;
    return Core::OperationReturn(Status::ATTR_VALUE_STATUS_SUCCESS);
  }
  using Core::VisitorDevice::visit;
  LogicalDrive* seen = nullptr;
};

class PhysicalDriveVisit : public Core::VisitorDevice,
                           public Schema::VisitorPhysicalDrive {
 public:
  Core::OperationReturn visit(Schema::PhysicalDrive&) override {
    ++visits;
    return Core::OperationReturn(Status::ATTR_VALUE_STATUS_SUCCESS);
  }
  using Core::VisitorDevice::visit;
  int visits = 0;
};

TEST(LogicalDriveVisitTest, ReachesOnlyLogicalDriveVisitors) {
  LogicalDrive drive(0, "");
  LogicalDriveVisit mine;
  EXPECT_TRUE(drive.Accept(&mine).IsSuccess());
  EXPECT_EQ(mine.seen, &drive);

  PhysicalDriveVisit other;
  EXPECT_TRUE(drive.Accept(&other).HasAttributeAndIs(
      Status::ATTR_NAME_STATUS, Status::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE));
  EXPECT_EQ(other.visits, 0);
  EXPECT_TRUE(drive.Accept(static_cast<Core::VisitorDevice*>(nullptr))
                  .HasAttributeAndIs(
                      Status::ATTR_NAME_STATUS,
                      Status::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE));
}

// ---- Attribute helpers ------------------------------------------------------

TEST(LogicalDriveHelpersTest, NumbersReadFromTheirTexts) {
  struct Case {
    const char* text;  // null: absent
    std::uint16_t blockSize;
    std::uint16_t driveNumber;
  } cases[] = {
      {nullptr, 512, 0},  {"", 512, 0},       {"abc", 512, 0},
      {"4096", 4096, 4096}, {" 520x", 520, 520}, {"0", 0, 0},
  };
  for (const Case& c : cases) {
    LogicalDrive drive(0, "");
    drive.RemoveAttribute(LD::ATTR_NAME_DRIVE_NUMBER);
    if (c.text != nullptr) {
      drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_BLOCK_SIZE, c.text));
      drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, c.text));
    }
    const char* shown = c.text ? c.text : "(absent)";
    EXPECT_EQ(LogicalDrive::GetBlockSize(drive), c.blockSize) << shown;
    EXPECT_EQ(LogicalDrive::GetDriveNumber(drive), c.driveNumber) << shown;
  }
}

TEST(LogicalDriveHelpersTest, StatusUsableUnlessTheDataIsOutOfReach) {
  struct Case {
    const char* status;  // null: absent
    bool usable;
  } cases[] = {
      {nullptr, true},
      {LD::ATTR_VALUE_STATUS_OK, true},
      {LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY, true},
      {LD::ATTR_VALUE_STATUS_RPI_QUEUED, true},
      {LD::ATTR_VALUE_STATUS_FAILED, false},
      {LD::ATTR_VALUE_STATUS_NOT_CONFIGURED, false},
      {LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED, false},
      {LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, false},
      {LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED, false},
      {LD::ATTR_VALUE_STATUS_EJECTED, false},
      {LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, false},
      {LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS, false},
  };
  for (const Case& c : cases) {
    LogicalDrive drive(0, "");
    if (c.status != nullptr) {
      drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, c.status));
    }
    EXPECT_EQ(LogicalDrive::IsStatusUsable(drive), c.usable)
        << (c.status ? c.status : "(absent)");
  }
}

TEST(LogicalDriveHelpersTest, VolumeInUseIsReadFromTheFirstAssociatedVolume) {
  Handle drive(new LogicalDrive(0, ""));
  EXPECT_FALSE(LogicalDrive::IsVolumeInUse(*drive));

  Handle used(new LogicalDrive(9, ""));
  used->SetAttribute(Core::Attribute(SV::ATTR_NAME_VOLUME_IN_USE,
                                     SV::ATTR_VALUE_VOLUME_IN_USE_TRUE));
  Handle idle(new LogicalDrive(8, ""));
  idle->SetAttribute(Core::Attribute(SV::ATTR_NAME_VOLUME_IN_USE,
                                     SV::ATTR_VALUE_VOLUME_IN_USE_FALSE));

  struct Case {
    Handle first;
    Handle second;
    bool inUse;
  } cases[] = {{used, idle, true}, {idle, used, false}};
  for (const Case& c : cases) {
    Common::shared_ptr<Core::DeviceAssociation> volumes(
        new Core::DeviceAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE));
    volumes->AddDevice(c.first);
    volumes->AddDevice(c.second);
    drive->AddAssociation(volumes);
    EXPECT_EQ(LogicalDrive::IsVolumeInUse(*drive), c.inUse);
  }
}

TEST(LogicalDriveHelpersTest, ADriveIsInUseForDeletionWhenAnyOfItsVolumesIs) {
  Handle used(new LogicalDrive(9, ""));
  used->SetAttribute(Core::Attribute(SV::ATTR_NAME_VOLUME_IN_USE,
                                     SV::ATTR_VALUE_VOLUME_IN_USE_TRUE));
  Handle idle(new LogicalDrive(8, ""));
  idle->SetAttribute(Core::Attribute(SV::ATTR_NAME_VOLUME_IN_USE,
                                     SV::ATTR_VALUE_VOLUME_IN_USE_FALSE));
  struct Case {
    std::vector<Handle> volumes;
    bool inUse;
  } cases[] = {{{}, false}, {{idle, idle}, false}, {{used, idle}, true}, {{idle, used}, true}};
  for (const Case& c : cases) {
    Handle drive(new LogicalDrive(0, ""));
    Common::shared_ptr<Core::DeviceAssociation> volumes(
        new Core::DeviceAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE));
    for (const Handle& volume : c.volumes) volumes->AddDevice(volume);
    drive->AddAssociation(volumes);
    EXPECT_EQ(Schema::IsAnyVolumeInUse(*drive), c.inUse) << c.volumes.size();
  }
}

std::string StateTexts(LogicalDrive& drive) {
  const Core::AttributeValue value = drive.GetValue(LD::ATTR_NAME_STATE);
  const auto* list =
      dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(
          value.GetHolder());
  if (list == nullptr) return "(no list)";
  std::string texts;
  for (const Core::AttributeValue& v : list->value()) texts += "[" + v.GetText() + "]";
  return texts;
}

TEST(LogicalDriveHelpersTest, AddStateValueAppendsToTheStateList) {
  LogicalDrive drive(0, "");
  LogicalDrive::AddStateValue(drive, "A");
  EXPECT_EQ(StateTexts(drive), "[A]");
  LogicalDrive::AddStateValue(drive, "B");
  LogicalDrive::AddStateValue(drive, "A");  // duplicates stay
  EXPECT_EQ(StateTexts(drive), "[A][B][A]");

  LogicalDrive plain(1, "");
  plain.SetAttribute(Core::Attribute(LD::ATTR_NAME_STATE, "OLD"));
  LogicalDrive::AddStateValue(plain, "NEW");
  EXPECT_EQ(StateTexts(plain), "[NEW]");
}

// ---- Data signatures --------------------------------------------------------

Block BootBlock(std::uint8_t b510, std::uint8_t b511) {
  Block block(512);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  block[510] = b510;
  block[511] = b511;
  return block;
}

TEST(LogicalDriveSignatureTest, BootSignatureIsInvalidatedAndRestoredInPlace) {
  enum Op { kInvalidate, kRestore };
  struct Case {
    const char* name;
    Op op;
    std::uint8_t from[2];
    std::uint8_t to[2];
    bool written;
  } cases[] = {
      {"invalidate a valid one", kInvalidate, {0x55, 0xAA}, {0xDE, 0xAD}, true},
      {"invalidate an invalidated one", kInvalidate, {0xDE, 0xAD}, {0xDE, 0xAD}, false},
      {"invalidate none", kInvalidate, {0x00, 0x00}, {0x00, 0x00}, false},
      {"restore an invalidated one", kRestore, {0xDE, 0xAD}, {0x55, 0xAA}, true},
      {"restore a valid one", kRestore, {0x55, 0xAA}, {0x55, 0xAA}, false},
      {"restore half a signature", kRestore, {0xDE, 0xAA}, {0xDE, 0xAA}, false},
  };
  for (const Case& c : cases) {
    MemoryVolume volume;
    volume.blocks[0] = BootBlock(c.from[0], c.from[1]);
    const bool done = c.op == kInvalidate
                          ? LogicalDrive::InvalidateBootSignature(volume)
                          : LogicalDrive::RestoreBootSignature(volume);
    EXPECT_TRUE(done) << c.name;
    EXPECT_EQ(volume.blocks[0], BootBlock(c.to[0], c.to[1])) << c.name;
    EXPECT_EQ(volume.writes.size(), c.written ? 1u : 0u) << c.name;
  }
}

TEST(LogicalDriveSignatureTest, InvalidateThenRestoreGivesTheBlockBack) {
  MemoryVolume volume;
  volume.blocks[0] = BootBlock(0x55, 0xAA);
  EXPECT_TRUE(LogicalDrive::HasBootSignature(volume));
  ASSERT_TRUE(LogicalDrive::InvalidateBootSignature(volume));
  EXPECT_FALSE(LogicalDrive::HasBootSignature(volume));
  ASSERT_TRUE(LogicalDrive::RestoreBootSignature(volume));
  EXPECT_EQ(volume.blocks[0], BootBlock(0x55, 0xAA));
}

TEST(LogicalDriveSignatureTest, LargerBlocksKeepTheirTail) {
  MemoryVolume volume;
  volume.SetAttribute(Core::Attribute(LD::ATTR_NAME_BLOCK_SIZE, "4096"));
  Block block(4096, 0x5A);
  block[510] = 0x55;
  block[511] = 0xAA;
  volume.blocks[0] = block;
  ASSERT_TRUE(LogicalDrive::InvalidateBootSignature(volume));
  block[510] = 0xDE;
  block[511] = 0xAD;
  EXPECT_EQ(volume.blocks[0], block);
  // Each transfer counts blocks of the volume's own size: one block, not
  // eight of 512 bytes.
  EXPECT_EQ(volume.blockSizes, (std::vector<std::uint32_t>{4096, 4096}));
}

Block GptHeader(std::uint64_t alternate) {
  Block block(512, 0x11);
  std::memcpy(block.data(), "EFI PART", 8);
  for (int i = 0; i < 8; ++i) block[32 + i] = static_cast<std::uint8_t>(alternate >> (8 * i));
  return block;
}

Block Invalidated(Block block) {
  const std::uint8_t dead[8] = {0x44, 0x45, 0x41, 0x44, 0x44, 0x45, 0x41, 0x44};
  std::memcpy(block.data(), dead, sizeof dead);
  return block;
}

TEST(LogicalDriveSignatureTest, GptHeadersAreInvalidatedWhereThePrimaryPoints) {
  const std::uint64_t far = 0x100000010ull;  // needs the high address word
  struct Case {
    const char* name;
    bool primary;
    std::uint64_t alternate;
    bool backupPresent;
    std::vector<std::uint64_t> reads;
    std::vector<std::uint64_t> writes;
  } cases[] = {
      {"no primary header", false, 2047, true, {1}, {}},
      {"primary without backup address", true, 0, true, {1}, {1}},
      {"primary and backup", true, 2047, true, {1, 2047}, {1, 2047}},
      {"backup past 32 bits", true, far, true, {1, far}, {1, far}},
      {"backup address without header", true, 2047, false, {1, 2047}, {1}},
  };
  for (const Case& c : cases) {
    MemoryVolume volume;
    Block primary = c.primary ? GptHeader(c.alternate) : Block(512, 0x22);
    Block backup = GptHeader(1);
    if (!c.backupPresent) backup = Block(512, 0x33);
    volume.blocks[1] = primary;
    volume.blocks[c.alternate == 0 ? 2047 : c.alternate] = backup;

    EXPECT_TRUE(LogicalDrive::InvalidateGptHeaders(volume)) << c.name;
    EXPECT_EQ(volume.reads, c.reads) << c.name;
    EXPECT_EQ(volume.writes, c.writes) << c.name;
    if (c.primary) {
      EXPECT_EQ(volume.blocks[1], Invalidated(primary)) << c.name;
    }
    if (c.primary && c.alternate != 0 && c.backupPresent) {
      EXPECT_EQ(volume.blocks[c.alternate], Invalidated(backup)) << c.name;
    }
  }
}

// A volume that cannot be reached block by block (its form of address has
// no block I/O, or its transfers are refused) must never pass for one whose
// signatures were changed.
TEST(LogicalDriveSignatureTest, UnreachableVolumeReportsThatNothingChanged) {
  {
    MemoryVolume volume;
    volume.blockIO = false;
    EXPECT_FALSE(LogicalDrive::HasBootSignature(volume));
    EXPECT_FALSE(LogicalDrive::InvalidateBootSignature(volume));
    EXPECT_FALSE(LogicalDrive::RestoreBootSignature(volume));
    EXPECT_FALSE(LogicalDrive::InvalidateGptHeaders(volume));
    EXPECT_TRUE(volume.writes.empty());
  }
  {
    MemoryVolume volume;
    volume.refuseWrites = true;
    volume.blocks[0] = BootBlock(0x55, 0xAA);
    volume.blocks[1] = GptHeader(2047);
    volume.blocks[2047] = GptHeader(1);
    EXPECT_FALSE(LogicalDrive::InvalidateBootSignature(volume));
    EXPECT_FALSE(LogicalDrive::InvalidateGptHeaders(volume));
    // The backup header is still tried when the primary write fails.
    EXPECT_EQ(volume.writes, (std::vector<std::uint64_t>{0, 1, 2047}));
  }
  {
    MemoryVolume volume;  // a block size no boot block fits in
    volume.SetAttribute(Core::Attribute(LD::ATTR_NAME_BLOCK_SIZE, "256"));
    EXPECT_FALSE(LogicalDrive::InvalidateBootSignature(volume));
    EXPECT_FALSE(LogicalDrive::HasBootSignature(volume));
    EXPECT_TRUE(volume.reads.empty());
  }
}

// The blocks saved before a deletion's invalidation: every one that can be
// read, past one that cannot (whose GPT headers the invalidation still
// reaches), written back as they were.
TEST(LogicalDriveSignatureTest, SavedSignatureBlocksKeepEveryReadableBlock) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> unreadable;
    std::vector<std::uint64_t> saved;
    bool complete;
  } const cases[] = {
      {"all readable", {}, {0, 1, 2047}, true},
      {"block 0 unreadable", {0}, {1, 2047}, false},
      {"the backup header unreadable", {2047}, {0, 1}, false},
      {"the primary header unreadable", {1}, {0}, false},
  };
  for (const Case& c : cases) {
    MemoryVolume volume;
    volume.blocks[0] = BootBlock(0x55, 0xAA);
    volume.blocks[1] = GptHeader(2047);
    volume.blocks[2047] = GptHeader(1);
    for (std::uint64_t block : c.unreadable) volume.refusedReads[block] = -1;
    const Schema::SignatureBlocks saved = Schema::SaveSignatureBlocks(volume);
    std::vector<std::uint64_t> addresses;
    for (const auto& block : saved.blocks) addresses.push_back(block.first);
    EXPECT_EQ(c.saved, addresses) << c.name;
    EXPECT_EQ(c.complete, saved.complete) << c.name;
    EXPECT_TRUE(Schema::HoldsSignatures(saved)) << c.name;

    volume.refusedReads.clear();
    const std::map<std::uint64_t, Block> before = volume.blocks;
    LogicalDrive::InvalidateBootSignature(volume);
    LogicalDrive::InvalidateGptHeaders(volume);
    EXPECT_TRUE(Schema::RestoreSignatureBlocks(volume, saved)) << c.name;
    for (std::uint64_t block : c.saved) EXPECT_EQ(before.at(block), volume.blocks[block]) << c.name << " " << block;
  }
}

// ---- Disk signature through the controller ----------------------------------

_LOGICAL_DRIVE_CONFIG RecordWithSignature(std::uint32_t signature) {
  _LOGICAL_DRIVE_CONFIG record;
  std::memset(&record, 0, sizeof record);
  record.dwSignature = signature;
  return record;
}

TEST(LogicalDriveStampTest, WritesTheSignatureMostSignificantByteFirst) {
  RecordingController controller;
  for (std::size_t i = 0; i < controller.disk.size(); ++i) {
    controller.disk[i] = static_cast<std::uint8_t>(i + 1);
  }
  std::memset(controller.disk.data() + 440, 0, 4);
  const Block original = controller.disk;

  EXPECT_TRUE(LogicalDrive::StampDiskSignature(controller, 5, false,
                                               RecordWithSignature(0x12345678)));
  ASSERT_EQ(controller.seen.size(), 2u);
  const LogicalDriveTest::Request& read = controller.seen[0];
  const LogicalDriveTest::Request& write = controller.seen[1];
  EXPECT_EQ(read.opcode, 0x20);
  EXPECT_EQ(read.driveNumber, 5);
  EXPECT_EQ(read.direction, Interface::SysMod::Command::kDirectionIn);
  EXPECT_EQ(read.blockCount, 1u);
  EXPECT_EQ(write.opcode, 0x30);
  EXPECT_EQ(write.driveNumber, 5);
  EXPECT_EQ(write.direction, Interface::SysMod::Command::kDirectionOut);
  EXPECT_EQ(write.blockCount, 1u);

  Block expected = original;
  expected[440] = 0x12;
  expected[441] = 0x34;
  expected[442] = 0x56;
  expected[443] = 0x78;
  EXPECT_EQ(write.data, expected);
}

TEST(LogicalDriveStampTest, LeavesAnExistingSignatureAndReportsFailures) {
  struct Case {
    const char* name;
    std::uint8_t existing;  // byte 443 of the stored block
    bool useBufferLength;
    bool failReads;
    bool failWrites;
    bool unitAttention;
    bool result;
    std::size_t requests;
    std::uint32_t blockCount;
  } cases[] = {
      {"signature present", 0x01, false, false, false, false, true, 1, 1},
      {"buffer length", 0x00, true, false, false, false, true, 2, 0},
      {"read fails", 0x00, false, true, false, false, false, 1, 1},
      {"read not retried", 0x00, false, false, false, true, false, 1, 1},
      {"write fails", 0x00, false, false, true, false, false, 2, 1},
  };
  for (const Case& c : cases) {
    RecordingController controller;
    controller.disk[443] = c.existing;
    controller.failReads = c.failReads;
    controller.failWrites = c.failWrites;
    controller.unitAttention = c.unitAttention;
    EXPECT_EQ(LogicalDrive::StampDiskSignature(controller, 0, c.useBufferLength,
                                               RecordWithSignature(0xAABBCCDD)),
              c.result)
        << c.name;
    ASSERT_EQ(controller.seen.size(), c.requests) << c.name;
    for (const LogicalDriveTest::Request& r : controller.seen) {
      EXPECT_EQ(r.blockCount, c.blockCount) << c.name;
    }
  }
}

}  // namespace
