#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command/bmic_command.h"
#include "command/tests/fake_bmic_device.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"
#include "sysmod/logical_device_discovery.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;

TEST(PhysicalDrive, PublishesItsNumberAndTheDriveTypeOfItsKind) {
  struct Case {
    std::int32_t kind;
    const char* driveType;  // null: no DRIVE_TYPE at all
  } cases[] = {
      {0, PD::ATTR_VALUE_DRIVE_TYPE_DATA},
      {1, PD::ATTR_VALUE_DRIVE_TYPE_SPARE},
      {2, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED},
      {3, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
      {4, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING},
      {5, PD::ATTR_VALUE_DRIVE_TYPE_DATA},
      {6, PD::ATTR_VALUE_DRIVE_TYPE_SPARE},
      {7, PD::ATTR_VALUE_DRIVE_TYPE_4KN},
      {8, nullptr},
      {-1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Schema::PhysicalDrive drive(DriveAddress("/dev/sg1"), 65535, c.kind);
    EXPECT_EQ(drive.GetDriveKind(), c.kind);
    EXPECT_EQ(drive.GetDriveNumber(), 65535);
    EXPECT_EQ(drive.GetValueFor(kType), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER), "65535");
    EXPECT_EQ(drive.HasAttribute(PD::ATTR_NAME_DRIVE_TYPE), c.driveType != nullptr);
    if (c.driveType != nullptr) {
      EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DRIVE_TYPE), c.driveType);
    }
  }
  Schema::PhysicalDrive4KN native(DriveAddress("/dev/sg2"), 0, 7);
  EXPECT_EQ(native.GetValueFor(kType), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  EXPECT_EQ(native.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER), "0");
  EXPECT_EQ(native.GetValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_4KN);
}

TEST(PhysicalDrive, UniqueIdIsTheControllersIdAndTheDriveNumber) {
  DriveLevelTest::ControllerTree controllerTree("42");
  Handle controller = controllerTree.controller;
  Handle enclosure(new Schema::StorageEnclosure(1, "SN", "BOX1", 0));
  controller->AddChild(enclosure);
  Handle direct(new Schema::PhysicalDrive(DriveAddress("/dev/sg1"), 0, 0));
  Handle behindEnclosure(new Schema::PhysicalDrive(DriveAddress("/dev/sg2"), 65535, 0));
  controller->AddChild(direct);
  enclosure->AddChild(behindEnclosure);

  EXPECT_EQ(direct->GetUniqueId(), "AC:42,PD:0");
  // The enclosure in between adds nothing to the id.
  EXPECT_EQ(behindEnclosure->GetUniqueId(), "AC:42,PD:65535");
  EXPECT_EQ(behindEnclosure->GetValueFor(Ret::ATTR_NAME_UNIQUE_ID), "AC:42,PD:65535");
  // A drive that hangs nowhere names no controller rather than failing.
  Schema::PhysicalDrive alone(DriveAddress("/dev/sg3"), 7, 0);
  EXPECT_EQ(alone.GetUniqueId(), ",PD:7");
}

TEST(PhysicalDrive, RediscoveryMatchesByNumberAndTakesTheNewDrivesState) {
  DriveLevelTest::ControllerTree controllerTree("1");
  Handle controller = controllerTree.controller;
  // First found while the physical LUN report did not list it: the drive
  // is given the controller's own address (KVSI:0000000000000000), to
  // which its SCSI commands would go. The next discovery finds its own.
  Common::list<std::string> standIn;
  ASSERT_TRUE(Core::SysMod::MakeControllerAddress(
      DriveLevelTest::Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                               {Core::SysMod::kFieldNodePath, "/dev/qmra0"},
                               {Core::SysMod::kFieldDeviceKind, Core::SysMod::kKindArrayController}}),
      5, 0, standIn));
  ASSERT_EQ(Core::SysMod::GetProtocolAddressText(*standIn.begin()), "0000000000000000");
  const std::string oldAddress = *standIn.begin();
  const std::string newAddress = DriveAddress("/dev/qmra0", "KVSI:0500004001000000");
  Handle existing(new Schema::PhysicalDrive(oldAddress, 5, 2));
  existing->SetAttribute(Core::Attribute("ATTR_NAME_ONLY_BEFORE", "x"));
  ASSERT_TRUE(controller->AddChild(existing));

  // Same number, other variant, kind and address: the same drive.
  Handle rediscovered(new Schema::PhysicalDrive4KN(newAddress, 5, 7));
  EXPECT_FALSE(controller->AddChild(rediscovered));
  ASSERT_EQ(ChildCount(controller), 1u);
  ASSERT_EQ(FirstChild(controller).get(), existing.get());

  Schema::PhysicalDrive& drive = dynamic_cast<Schema::PhysicalDrive&>(*existing);
  EXPECT_EQ(drive.GetDriveKind(), 7);
  EXPECT_EQ(drive.GetValueFor(kType), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_4KN);
  EXPECT_FALSE(drive.HasAttribute("ATTR_NAME_ONLY_BEFORE"));
  EXPECT_EQ(drive.GetValueFor(Ret::ATTR_NAME_UNIQUE_ID), "AC:1,PD:5");
  // Commands now go to the drive, no longer to the controller.
  EXPECT_EQ(drive.ConcreteSCSIDevice::GetAddress(), newAddress);
  EXPECT_EQ(drive.ConcreteATADevice::GetAddress(), newAddress);

  // Another number is another drive.
  EXPECT_TRUE(controller->AddChild(Handle(new Schema::PhysicalDrive(oldAddress, 6, 2))));
  EXPECT_EQ(ChildCount(controller), 2u);
}

TEST(PhysicalDrive, CloneCopiesNumberKindAddressesAndAttributes) {
  Schema::PhysicalDrive4KN source(DriveAddress("/dev/sg9"), 12, 7);
  Handle copy = source.Clone();
  Schema::PhysicalDrive* drive = dynamic_cast<Schema::PhysicalDrive*>(copy.get());
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->GetDriveNumber(), 12);
  EXPECT_EQ(drive->GetDriveKind(), 7);
  EXPECT_EQ(drive->ConcreteSCSIDevice::GetAddress(), DriveAddress("/dev/sg9"));
  EXPECT_EQ(drive->ConcreteATADevice::GetAddress(), DriveAddress("/dev/sg9"));
  EXPECT_EQ(drive->GetValueFor(kType), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  EXPECT_FALSE(drive->HasParent());
}

// Fills every data-in buffer with 0xA5.
qmvlk_test::FakeBmicDevice FillingController() {
  qmvlk_test::FakeBmicDevice controller;
  controller.answer = [](Interface::SysMod::Command::BMICRequest& request) {
    if (request.buffer != nullptr) std::memset(request.buffer, 0xA5, request.length);
    return true;
  };
  return controller;
}

TEST(PhysicalDrive, IdentifySendsOpcode0x15ForTheDriveAndHandsBackTheData) {
  qmvlk_test::FakeBmicDevice controller = FillingController();
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data;
  Core::OperationReturn result =
      Schema::PhysicalDrive::IdentifyPhysicalDrive(controller, 0x0102, data);
  EXPECT_TRUE(result.IsSuccess());
  ASSERT_EQ(controller.requests.size(), 1u);
  EXPECT_EQ(controller.requests[0].opcode, 0x15);
  // The number's low byte atop the block field, its high byte in the
  // drive-index high byte.
  EXPECT_EQ(controller.requests[0].commandValue, 0x02000000u);
  EXPECT_EQ(controller.requests[0].driveNumber, 0x0100);
  EXPECT_EQ(controller.requests[0].length, 2560u);
  ASSERT_EQ(data.size(), 2560u);
  EXPECT_EQ(data.bytes()[0], 0xA5);
  EXPECT_EQ(data.bytes()[2559], 0xA5);
}

TEST(PhysicalDrive, IdentifyFailureLandsInTheResultAndTheBufferStillComesBack) {
  qmvlk_test::FakeBmicDevice controller;
  qmvlk_test::Outcome refusal;
  refusal.scsiStatus = 2;  // CHECK CONDITION
  refusal.sense = qmvlk_test::FixedSense(5, 0x24, 0);
  controller.answer = qmvlk_test::AnswerWith(&refusal);
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>::ByteArray(16);
  Core::OperationReturn result =
      Schema::PhysicalDrive::IdentifyPhysicalDrive(controller, 3, data);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_STATUS), "2");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASC), "36");
  EXPECT_EQ(data.size(), 2560u);
}

}  // namespace
