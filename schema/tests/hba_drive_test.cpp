/*
 * Checks how a directly attached drive is named, matched against other devices and refreshed when
 * discovery finds it again. The drive's identifier decides both its unique id and whether it
 * equals another drive, while its node addresses play no part in either. The rediscovery test
 * relies on that: a fresh drive with a known identifier is offered to the same parent, which keeps
 * the object it already holds and brings its attributes and addresses up to date.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "schema/hba_drive.h"
#include "schema/storage_enclosure.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
using Schema::NonCorvexPhysicalDrive;

// The first node becomes the SCSI, ATA and CSMI address alike, the second only the NVMe address.
// The identifier is set through the concrete type before the Handle takes over the pointer.
Handle Drive(const std::string& wwid, const std::string& node = "/dev/sg1",
             const std::string& nvmeNode = "/dev/nvme0") {
  NonCorvexPhysicalDrive* drive = new NonCorvexPhysicalDrive(DriveAddress(node), DriveAddress(nvmeNode));
  drive->SetWWID(wwid);
  return Handle(drive);
}

TEST(NonCorvexPhysicalDrive, PublishesOnlyItsTypeAndIsNamedByItsIdentifier) {
  NonCorvexPhysicalDrive drive(DriveAddress("/dev/sg1"), DriveAddress("/dev/nvme0"));
  EXPECT_EQ(drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE),
            Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE);
  EXPECT_EQ(drive.GetWWID(), "");
  // With no identifier set the id is the bare prefix, so drives without one all share the same id.
  EXPECT_EQ(drive.GetUniqueId(), "NONCXPD:");
  // Each transport base keeps an address of its own, so the calls are qualified to pick the base.
  EXPECT_EQ(drive.ConcreteSCSIDevice::GetAddress(), DriveAddress("/dev/sg1"));
  EXPECT_EQ(drive.ConcreteATADevice::GetAddress(), DriveAddress("/dev/sg1"));
  EXPECT_EQ(drive.ConcreteCSMIDevice::GetAddress(), DriveAddress("/dev/sg1"));
  EXPECT_EQ(drive.ConcreteNVMEDevice::GetAddress(), DriveAddress("/dev/nvme0"));

  // The same identifier gives the same id below any parent.
  DriveLevelTest::ControllerTree controllerTree("7");
  Handle controller = controllerTree.controller;
  Handle enclosure(new Schema::StorageEnclosure(2, "SN", "E", 0));
  controller->AddChild(enclosure);
  Handle direct = Drive("5000C500A1B2C3D4");
  Handle behindEnclosure = Drive("5000C500A1B2C3D4");
  controller->AddChild(direct);
  enclosure->AddChild(behindEnclosure);
  EXPECT_EQ(direct->GetUniqueId(), "NONCXPD:5000C500A1B2C3D4");
  EXPECT_EQ(behindEnclosure->GetUniqueId(), direct->GetUniqueId());
}

// The comparison is case-sensitive and covers the whole length, so a missing last digit is a
// mismatch. Two empty identifiers do match.
TEST(NonCorvexPhysicalDrive, MatchesByTheExactIdentifier) {
  struct Case {
    const char* existing;
    const char* fresh;
    bool equal;
  } cases[] = {
      {"5000C500A1B2C3D4", "5000C500A1B2C3D4", true},
      {"5000c500a1b2c3d4", "5000C500A1B2C3D4", false},
      {"5000C500A1B2C3D4", "5000C500A1B2C3D", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.existing) + " / " + c.fresh);
    Handle existing = Drive(c.existing);
    EXPECT_EQ(Drive(c.fresh)->IsEqual(existing.get()), c.equal);
  }
  // The enclosure carries the same text, yet a device of another type is never equal to the drive.
  Schema::StorageEnclosure other(1, "SN", "5000C500A1B2C3D4", 0);
  EXPECT_FALSE(Drive("5000C500A1B2C3D4")->IsEqual(&other));
  EXPECT_FALSE(Drive("5000C500A1B2C3D4")->IsEqual(nullptr));
}

// The drive follows its new node: kept, its old node may by then reach
// another disk, which its sanitize or erase would destroy.
TEST(NonCorvexPhysicalDrive, RediscoveryReplacesAttributesAndFollowsTheNewNode) {
  DriveLevelTest::ControllerTree adapterTree("1");
  Handle adapter = adapterTree.controller;
  Handle existing = Drive("WWID1", "/dev/sg1", "/dev/nvme0");
  existing->SetAttribute(Core::Attribute("ATTR_NAME_ONLY_BEFORE", "x"));
  existing->SetAttribute(Core::Attribute("ATTR_NAME_BOTH", "old"));
  adapter->AddChild(existing);

  Handle fresh = Drive("WWID1", "/dev/sg4", "/dev/nvme2");
  fresh->SetAttribute(Core::Attribute("ATTR_NAME_BOTH", "new"));
  // False means that no child was added, because an equal one is already there. Handles to the
  // existing drive therefore stay valid across a rediscovery.
  EXPECT_FALSE(adapter->AddChild(fresh));
  ASSERT_EQ(ChildCount(adapter), 1u);
  ASSERT_EQ(FirstChild(adapter).get(), existing.get());

  // Attributes are replaced as a whole, not merged: one that the fresh drive lacks disappears.
  EXPECT_FALSE(existing->HasAttribute("ATTR_NAME_ONLY_BEFORE"));
  EXPECT_EQ(existing->GetValueFor("ATTR_NAME_BOTH"), "new");
  EXPECT_EQ(existing->GetValueFor(Ret::ATTR_NAME_UNIQUE_ID), "NONCXPD:WWID1");
  NonCorvexPhysicalDrive& drive = dynamic_cast<NonCorvexPhysicalDrive&>(*existing);
  EXPECT_EQ(drive.ConcreteSCSIDevice::GetAddress(), DriveAddress("/dev/sg4"));
  EXPECT_EQ(drive.ConcreteATADevice::GetAddress(), DriveAddress("/dev/sg4"));
  EXPECT_EQ(drive.ConcreteCSMIDevice::GetAddress(), DriveAddress("/dev/sg4"));
  EXPECT_EQ(drive.ConcreteNVMEDevice::GetAddress(), DriveAddress("/dev/nvme2"));

  // A copy keeps identifier and addresses.
  Handle copy = existing->Clone();
  NonCorvexPhysicalDrive* copied = dynamic_cast<NonCorvexPhysicalDrive*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetWWID(), "WWID1");
  EXPECT_EQ(copied->ConcreteNVMEDevice::GetAddress(), DriveAddress("/dev/nvme2"));
}

}  // namespace
