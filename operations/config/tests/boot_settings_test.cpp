// The boot volume write on a controller answered by a fake controller:
// what reaches the parameter block's two slots, and what is refused after
// the sense with nothing written. Also the boot controller and boot device
// orders and the read-cache split on a simulated machine's system ROM.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_boot.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_set_boot_volume.h"
#include "operations/framework/tests/filter_test_tree.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

using Core::DeviceOperation;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

constexpr char kZeros[] = "00000000000000000000000000000000";
constexpr char kData[] = "600508B1001C4D2A0000000000000001";
constexpr char kCache[] = "600508B1001C4D2A0000000000000002";
constexpr char kFailed[] = "600508B1001C4D2A0000000000000003";
constexpr char kExposed[] = "5000C50000000001000000000000AB01";
constexpr char kHidden[] = "5000C50000000002000000000000AB02";
constexpr std::size_t kPrimary = 156;
constexpr std::size_t kSecondary = 172;

std::vector<std::uint8_t> Bytes(const char* hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

class BootVolumeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kZeros));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kZeros));
    AddLogicalDrive(kData, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, LD::ATTR_VALUE_STATUS_OK);
    AddLogicalDrive(kCache, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE, LD::ATTR_VALUE_STATUS_OK);
    AddLogicalDrive(kFailed, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, LD::ATTR_VALUE_STATUS_FAILED);
    AddPhysicalDrive(kExposed, true);
    AddPhysicalDrive(kHidden, false);

    // The sensed block: every byte 0x5A but the structure length; the
    // written one is kept.
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (e.cdb[6] == 0x64 && data != nullptr) {
        std::memset(data, 0x5A, e.length);
        if (e.length >= 192) std::memcpy(data + 188, "\x00\x02\x00\x00", 4);
        sensed.assign(data, data + e.length);
      }
      if (e.cdb[6] == 0x63 && data != nullptr) written.assign(data, data + e.length);
      return qmvlk_test::Answer{};
    };
  }

  void AddLogicalDrive(const char* id, const char* type, const char* status) {
    Handle drive(new Schema::LogicalDrive(m_drives, "ld" + std::to_string(m_drives)));
    ++m_drives;
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id));
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type));
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, status));
    controller->AddChild(drive);
  }
  // A drive read whole has a status; one whose identify was refused has
  // an empty one; nullptr leaves the attribute out.
  void AddPhysicalDrive(const char* id, bool exposed, const char* status = PD::ATTR_VALUE_STATUS_OK) {
    Handle drive(new Schema::PhysicalDrive("pd" + std::to_string(m_drives), m_drives, -1));
    ++m_drives;
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID, id));
    if (status != nullptr) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_STATUS, status));
    drive->SetAttribute(Core::Attribute(
        PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS,
        exposed ? PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE : "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"));
    controller->AddChild(drive);
  }

  Core::OperationReturn Write(const std::vector<std::pair<const char*, std::string>>& arguments) {
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetBootVolume());
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(*write, name, value);
    return controller->Perform(write);
  }

  std::vector<std::uint8_t> Slot(const std::vector<std::uint8_t>& block, std::size_t offset) {
    return std::vector<std::uint8_t>(block.begin() + offset, block.begin() + offset + 16);
  }

  qmvlk_test::FakeControllerScope scope;
  Handle root, controller;
  std::vector<std::uint8_t> sensed, written;
  std::uint16_t m_drives = 0;
};

// An identifier goes into its slot only; the other slot and
// every other byte go back as sensed.
TEST_F(BootVolumeWriteTest, AnIdentifierFillsOnlyItsSlot) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, std::string>> arguments;
    std::size_t slot;
    const char* id;
  } cases[] = {
      {"logical drive, primary", {{Ret::ATTR_NAME_UNIQUE_ID, kData}}, kPrimary, kData},
      {"logical drive, secondary",
       {{Ret::ATTR_NAME_UNIQUE_ID, kData}, {AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE, AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY}},
       kSecondary, kData},
      {"exposed drive, primary", {{Ret::ATTR_NAME_UNIQUE_ID, kExposed}}, kPrimary, kExposed},
      {"logical drive spelt in lower case", {{Ret::ATTR_NAME_UNIQUE_ID, "600508b1001c4d2a0000000000000001"}}, kPrimary, kData},
      {"emptied secondary",
       {{Ret::ATTR_NAME_UNIQUE_ID, kZeros}, {AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE, AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY}},
       kSecondary, kZeros},
      {"slot argument without an id", {{AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kExposed}}, kSecondary, kExposed},
      // The visit does not check an identifier against the candidates:
      // those the capability leaves out are written as given.
      {"cache logical drive", {{Ret::ATTR_NAME_UNIQUE_ID, kCache}}, kPrimary, kCache},
      {"failed logical drive", {{Ret::ATTR_NAME_UNIQUE_ID, kFailed}}, kPrimary, kFailed},
      {"unknown volume", {{Ret::ATTR_NAME_UNIQUE_ID, "0102030405060708090A0B0C0D0E0F10"}}, kPrimary,
       "0102030405060708090A0B0C0D0E0F10"},
      {"hidden drive in a slot argument", {{AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kHidden}}, kPrimary, kHidden},
      // Only the first 16 bytes go into the slot.
      {"too long", {{Ret::ATTR_NAME_UNIQUE_ID, std::string(kData) + "FF"}}, kPrimary, kData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    written.clear();
    EXPECT_TRUE(Write(c.arguments).IsSuccess());
    ASSERT_EQ(written.size(), sensed.size());
    std::vector<std::uint8_t> expected = sensed;
    const std::vector<std::uint8_t> id = Bytes(c.id);
    std::copy(id.begin(), id.end(), expected.begin() + c.slot);
    EXPECT_EQ(written, expected);
    // Nothing is published: the slots show what was written once the
    // controller is read again.
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY), kZeros);
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY), kZeros);
  }
  // A hidden drive that reports a zero id does not keep a slot from being
  // emptied.
  AddPhysicalDrive(kZeros, false);
  EXPECT_TRUE(Write({{Ret::ATTR_NAME_UNIQUE_ID, kZeros}}).IsSuccess());
  EXPECT_EQ(Slot(written, kPrimary), std::vector<std::uint8_t>(16, 0));

  // Both slots emptied at once: 32 zero bytes at 156-187.
  EXPECT_TRUE(Write({{AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kZeros}, {AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kZeros}}).IsSuccess());
  EXPECT_TRUE(std::all_of(written.begin() + kPrimary, written.begin() + kSecondary + 16, [](std::uint8_t b) { return b == 0; }));
}

// The parameters are sensed first; an identifier too short to fill its 16
// bytes is then refused with nothing written, and a drive hidden from the
// operating system is refused with its own reason.
TEST_F(BootVolumeWriteTest, AShortIdentifierOrAHiddenDriveIsRefusedAfterTheSenseWithNothingWritten) {
  struct Case {
    const char* label;
    std::string id;
    const char* status;
  } cases[] = {
      {"too short", "600508B1001C4D2A", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"empty", "", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"hidden drive", kHidden, "ATTR_VALUE_STATUS_FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scope.controller->exchanges.clear();
    const Core::OperationReturn result = Write({{Ret::ATTR_NAME_UNIQUE_ID, c.id}});
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    ASSERT_EQ(scope.controller->exchanges.size(), 1u) << "the sense alone is sent";
    EXPECT_EQ(scope.controller->CountOpcode(0x64), 1u);
    if (std::string(c.label) == "hidden drive")
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON),
                "ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS");
    else
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), Ret::ATTR_NAME_UNIQUE_ID);
  }

  // An odd count of digits still fills the slot: the last digit alone
  // gives the last byte.
  written.clear();
  EXPECT_TRUE(Write({{Ret::ATTR_NAME_UNIQUE_ID, std::string(kData).substr(0, 31)}}).IsSuccess());
  ASSERT_EQ(written.size(), sensed.size());
  std::vector<std::uint8_t> odd = Bytes(kData);
  odd[15] = 0x00;
  EXPECT_EQ(Slot(written, kPrimary), odd);

  // A sense the controller refuses ends the write with its failure, even
  // for an identifier that would be refused after it.
  scope.controller->respond = [](const qmvlk_test::Exchange&, std::uint8_t*) {
    qmvlk_test::Answer refused;
    refused.commandStatus = 4;
    return refused;
  };
  for (const char* id : {kData, ""}) {
    SCOPED_TRACE(id);
    scope.controller->exchanges.clear();
    const Core::OperationReturn result = Write({{Ret::ATTR_NAME_UNIQUE_ID, id}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_NE(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
    EXPECT_GE(scope.controller->CountOpcode(0x64), 1u);
  }
}

// Each slot lists the same candidates: the usable local logical drives and
// the exposed drives; never a cache, failed, hidden or unread one. An
// exposed drive with no status attribute is offered.
TEST_F(BootVolumeWriteTest, CandidatesLeaveOutWhatCannotBoot) {
  EXPECT_EQ(Operations::WriteSetBootVolume::Candidates(controller), (std::vector<std::string>{kData, kExposed}));
  AddPhysicalDrive("5000C50000000001000000000000AB03", true, PD::ATTR_VALUE_STATUS_FAILED);
  AddPhysicalDrive("5000C50000000001000000000000AB04", true, "");
  EXPECT_EQ(Operations::WriteSetBootVolume::Candidates(controller), (std::vector<std::string>{kData, kExposed}));
  AddPhysicalDrive("5000C50000000001000000000000AB05", true, nullptr);
  EXPECT_EQ(Operations::WriteSetBootVolume::Candidates(controller),
            (std::vector<std::string>{kData, kExposed, "5000C50000000001000000000000AB05"}));

  // A usable drive whose identifier is not known is still offered, in its
  // place among the logical drives; writing its empty text is refused.
  Handle unnamed(new Schema::LogicalDrive(m_drives, "ld" + std::to_string(m_drives)));
  ++m_drives;
  unnamed->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA));
  unnamed->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK));
  controller->AddChild(unnamed);
  EXPECT_EQ(Operations::WriteSetBootVolume::Candidates(controller),
            (std::vector<std::string>{kData, "", kExposed, "5000C50000000001000000000000AB05"}));
  EXPECT_EQ(Write({{Ret::ATTR_NAME_UNIQUE_ID, ""}}).GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
}

// Each slot's choices, as "value*" for the current one and "value+" for
// the default, the locations first.
std::string Offered(const Common::shared_ptr<Core::Capability>& node) {
  namespace Cap = Interface::NIMBMod::Capability;
  std::string text;
  for (auto child = node->Begin(); child != node->End(); ++child) {
    const Core::Capability& c = **child;
    if (c.GetType() == Cap::ATTR_NAME_CAPABILITY_INSTANCE) {
      for (const char* name : {Ret::ATTR_NAME_UNIQUE_ID, AC::ATTR_NAME_VOLUME_LOCATION, AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE})
        if (c.HasAttribute(name)) text += c.GetValueFor(name);
      if (c.HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE)) text += "*";
      if (c.HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)) text += "+";
    }
    const std::string below = Offered(*child);
    if (!below.empty()) text += "(" + below + ")";
    text += " ";
  }
  return text;
}

// Each slot offers the bootable volumes, the one it holds marked; a
// controller with no volume at all offers only the empty slot.
TEST_F(BootVolumeWriteTest, EachSlotOffersWhatCanBootAndMarksWhatItHolds) {
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kData));
  Operations::WriteSetBootVolume write;
  const std::string local = std::string("ATTR_VALUE_VOLUME_LOCATION_LOCAL+((") + kData;
  EXPECT_EQ(Offered(write.pCapabilities(controller)),
            "(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY+((" + local + "* " + kExposed +
                " ) ) ATTR_VALUE_VOLUME_LOCATION_REMOTE( ) ) ) ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY((" + local + " " +
                kExposed + " ) ) ATTR_VALUE_VOLUME_LOCATION_REMOTE( ) ) ) ) ");

  const Handle bare(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
  root->AddChild(bare);
  bare->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kData));
  bare->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kZeros));
  EXPECT_EQ(Offered(write.pCapabilities(bare)),
            std::string("(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY+((") + kZeros +
                "+ ) ) ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY((" + kZeros + "*+ ) ) ) ");
}

// When the write is offered: a controller that supports boot volumes and
// has something to boot from, or a slot still to clear.
TEST(BootVolumeAvailabilityTest, OfferedWhereSomethingCanBootOrASlotCanBeCleared) {
  using FilterTest::Change;
  using FilterTest::Outcome;
  namespace AR = Interface::StorageMod::Array;
  const char* const kMixed = AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED;
  const Outcome available;
  const Outcome noArray{Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                        "All arrays have bad status or are split mirror set backups"};
  const Outcome notConfigured{
      Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED};
  const struct Case {
    const char* what;
    char target;
    std::vector<Change> changes;
    bool remoteVolume;
    Outcome outcome;
  } cases[] = {
      {"a data array with a drive", 'c', {}, false, available},
      {"not a controller", 'l', {}, false,
       {Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Not an array controller"}},
      {"boot volumes not supported", 'c', {{'c', AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, nullptr}}, false,
       {Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
        "Boot volume is not supported by the controller- ATTR_NAME_BOOT_VOLUME_SUPPORTED"}},
      {"split mirror backups only", 'c', {{'a', AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP}},
       false, noArray},
      {"failed array", 'c', {{'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_FAILED}}, false, noArray},
      {"array without status", 'c', {{'a', AR::ATTR_NAME_STATUS, nullptr}}, false, noArray},
      {"split mirror backups in mixed mode", 'c',
       {{'a', AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP},
        {'c', kMixed, "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
       false, available},
      {"remote volume beside failed arrays", 'c', {{'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_FAILED}}, true, available},
      {"no drive, both slots empty", 'c', {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}}, false, notConfigured},
      {"no drive, primary slot set", 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}, {'c', AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kData}}, false, available},
      {"no drive, an exposed drive in mixed mode", 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}, {'c', kMixed, "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}}, false,
       available},
      {"no drive, an exposed drive in mixed mode on a corvex controller", 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}, {'c', kMixed, "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
        {'c', AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX}},
       false, notConfigured},
  };
  for (const Case& c : cases) {
    FilterTest::Tree tree;
    tree.Set('c', AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE);
    tree.Set('c', AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kZeros);
    tree.Set('c', AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kZeros);
    FilterTest::Apply(tree, c.changes);
    if (c.remoteVolume)
      FrameworkTest::AddNode<FrameworkTest::TestNode>(tree.controller, Interface::StorageMod::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME, "r");
    Operations::WriteSetBootVolume write;
    FilterTest::Expect(write.pFilter()->Apply(tree.At(c.target)), c.outcome, c.what);
  }
}

}  // namespace
