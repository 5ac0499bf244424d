/*
 * Checks how ports and tape drives get their unique ids from the controller above them, and how
 * AddChild treats one that is discovered again. A new object equal to an existing child is merged
 * into it: AddChild returns false, the child count stays the same and the old object takes over
 * the new values. Equality rests on the type and the number, not on the device node. The tests
 * therefore build a controller tree first, add the originals, and then add fresh objects that have
 * no parent yet.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "schema/port.h"
#include "schema/storage_enclosure.h"
#include "schema/tape_drive.h"
#include "schema/tests/drive_level_support.h"

namespace {

using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// The node is the same for every port built here, so ports differ only by number.
Handle NewPort(std::uint16_t number) {
  return Handle(new Schema::Port(DriveAddress("/dev/qmra0"), number));
}

// The id is asked for before and after AddChild on the same object, which shows that it follows
// the current parent and is not fixed at construction.
TEST(Port, IsNamedByTheControllerAndItsNumber) {
  DriveLevelTest::ControllerTree tree("8");
  Handle port = NewPort(3);
  EXPECT_EQ(port->GetValueFor(kType), Interface::StorageMod::Port::ATTR_VALUE_TYPE_PORT);
  EXPECT_EQ(port->GetUniqueId(), "xxx");  // hangs nowhere yet
  tree.controller->AddChild(port);
  EXPECT_EQ(port->GetUniqueId(), "AC:8,Port:3");
  EXPECT_EQ(port->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID), "AC:8,Port:3");
}

TEST(Port, RediscoveryFindsTheExistingPortOfTheSameNumber) {
  DriveLevelTest::ControllerTree tree("1");
  Handle port0 = NewPort(0);
  Handle port1 = NewPort(1);
  port1->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "1I"));
  tree.controller->AddChild(port0);
  tree.controller->AddChild(port1);

  // Each pass of port discovery builds parentless ports again; they must
  // merge into the existing ones instead of piling up.
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_FALSE(tree.controller->AddChild(NewPort(0)));
    Handle fresh = NewPort(1);
    // The new name differs from the "1I" set above, so the check after the loop can tell that the
    // merge carried the attribute over.
    fresh->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "2E"));
    EXPECT_FALSE(tree.controller->AddChild(fresh));
  }
  // Six ports were offered in three passes and none was kept as a new child.
  EXPECT_EQ(ChildCount(tree.controller), 2u);
  EXPECT_EQ(port1->GetValueFor("ATTR_NAME_PORT_NAME"), "2E");
  EXPECT_TRUE(tree.controller->AddChild(NewPort(2)));
  EXPECT_EQ(ChildCount(tree.controller), 3u);

  // The tape drive has the same number as the port it is compared with, so only the type can make
  // them unequal.
  Schema::TapeDrive tape(DriveAddress("/dev/st0"), 1);
  EXPECT_FALSE(NewPort(1)->IsEqual(&tape));
  EXPECT_FALSE(NewPort(1)->IsEqual(nullptr));
}

// 65535 is the largest 16-bit number and must come back unchanged, not as -1. The cage between
// controller and drive leaves no trace in the id.
TEST(TapeDrive, IsNamedByTheControllerAndMatchedByItsNumber) {
  DriveLevelTest::ControllerTree tree("2");
  Handle cage(new Schema::StorageEnclosure(1, "SN", "CAGE", 0));
  tree.controller->AddChild(cage);
  Handle tape(new Schema::TapeDrive(DriveAddress("/dev/st0"), 65535));
  cage->AddChild(tape);
  EXPECT_EQ(tape->GetValueFor(kType), Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE);
  EXPECT_EQ(tape->GetValueFor(Interface::StorageMod::TapeDrive::ATTR_NAME_DEVICE_NUMBER), "65535");
  EXPECT_EQ(tape->GetUniqueId(), "AC:2,TD:65535");

  // Same number at another node: the same drive, now reached at the new node.
  EXPECT_FALSE(cage->AddChild(Handle(new Schema::TapeDrive(DriveAddress("/dev/st3"), 65535))));
  ASSERT_EQ(ChildCount(cage), 1u);
  // The original object stays in the tree, so handles taken before the rediscovery still refer to
  // the live drive.
  ASSERT_EQ(FirstChild(cage).get(), tape.get());
  Schema::TapeDrive& drive = dynamic_cast<Schema::TapeDrive&>(*tape);
  EXPECT_EQ(drive.GetDeviceNumber(), 65535);
  EXPECT_EQ(drive.GetDriveNumber(), 65535);
  EXPECT_EQ(drive.GetAddress(), DriveAddress("/dev/st3"));

  EXPECT_TRUE(cage->AddChild(Handle(new Schema::TapeDrive(DriveAddress("/dev/st0"), 1))));
  // The clone is taken after the merge and must carry the updated node, not the one given at
  // construction.
  Handle copy = tape->Clone();
  EXPECT_EQ(dynamic_cast<Schema::TapeDrive&>(*copy).GetAddress(), DriveAddress("/dev/st3"));
}

}  // namespace
