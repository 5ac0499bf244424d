/*
 * Checks the storage enclosure's attributes and id, its merge on rediscovery and its clone. The
 * enclosure key alone decides identity, and it also forms the last part of the unique id. When
 * AddChild meets an enclosure with a known key, the object already in the tree stays and takes
 * over the box, serial number, discovery byte, cage list and processor, but keeps its own drive
 * addresses. A clone gets lists of its own while sharing the processor object.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace Names = Interface::StorageMod::StorageEnclosure;
using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
using Schema::StorageEnclosure;

// Copies the cages into plain int pairs in list order, so that they can be compared with a literal
// list in one step.
std::vector<std::pair<int, int> > CagesOf(StorageEnclosure& enclosure) {
  std::vector<std::pair<int, int> > cages;
  for (const StorageEnclosure::DriveCageId& cage : enclosure.GetDriveCageList()) {
    cages.emplace_back(cage.first, cage.second);
  }
  return cages;
}

// The serial number keeps its outer blanks, and the colon inside the key "1I:1" goes into the id
// as it is. An empty key is allowed and leaves nothing after "SE:".
TEST(StorageEnclosure, PublishesBoxAndSerialAndIsNamedByItsKey) {
  DriveLevelTest::ControllerTree tree("4");
  Handle enclosure(new StorageEnclosure(255, " SN 01 ", "1I:1", 3));
  Handle unnamed(new StorageEnclosure(0, "", "", 0));
  tree.controller->AddChild(enclosure);
  tree.controller->AddChild(unnamed);
  EXPECT_EQ(enclosure->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE),
            Names::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
  EXPECT_EQ(enclosure->GetValueFor(Names::ATTR_NAME_BOX), "255");
  EXPECT_EQ(enclosure->GetValueFor(Names::ATTR_NAME_SERIAL_NUMBER), " SN 01 ");
  EXPECT_EQ(enclosure->GetUniqueId(), "AC:4,SE:1I:1");
  EXPECT_EQ(unnamed->GetUniqueId(), "AC:4,SE:");
  EXPECT_EQ(dynamic_cast<StorageEnclosure&>(*enclosure).GetDiscoveryByte(), 3);
}

TEST(StorageEnclosure, RediscoveryMatchesByKeyAndTakesCagesByteAndProcessor) {
  DriveLevelTest::ControllerTree tree("1");
  // The raw pointer gives access to enclosure methods that the device handle lacks. The handle
  // owns the object, so the pointer is good only while a handle is held.
  StorageEnclosure* old = new StorageEnclosure(1, "SN-A", "KEY", 1);
  Handle existing(old);
  old->AddDriveCage(StorageEnclosure::DriveCageId(1, 2));
  old->AddDriveCage(StorageEnclosure::DriveCageId(3, 4));
  old->GetDriveAddressList().push_back(DriveAddress("/dev/sg1"));
  Common::shared_ptr<Schema::SEP> oldSep(new Schema::SEP(DriveAddress("/dev/sg8")));
  old->SetSEP(oldSep);
  tree.controller->AddChild(existing);

  // Other box, serial and byte, no cages, a new processor: the same box.
  StorageEnclosure* fresh = new StorageEnclosure(2, "SN-B", "KEY", 9);
  Handle freshHandle(fresh);
  Common::shared_ptr<Schema::SEP> newSep(new Schema::SEP(DriveAddress("/dev/sg9")));
  fresh->SetSEP(newSep);
  EXPECT_FALSE(tree.controller->AddChild(freshHandle));
  ASSERT_EQ(ChildCount(tree.controller), 1u);
  ASSERT_EQ(FirstChild(tree.controller).get(), existing.get());

  // An empty cage list replaces the old one too: the two cages added above are gone, not kept as a
  // last known state.
  EXPECT_TRUE(CagesOf(*old).empty());
  EXPECT_EQ(old->GetDiscoveryByte(), 9);
  EXPECT_EQ(old->GetSEP().get(), newSep.get());
  // The fresh enclosure brought no addresses, yet the one stored earlier survives, in contrast to
  // the cages.
  ASSERT_EQ(old->GetDriveAddressList().size(), 1u);  // kept
  EXPECT_EQ(old->GetValueFor(Names::ATTR_NAME_BOX), "2");
  EXPECT_EQ(old->GetValueFor(Names::ATTR_NAME_SERIAL_NUMBER), "SN-B");

  // Cages of a later pass replace the list in their order.
  Handle again(new StorageEnclosure(2, "SN-B", "KEY", 9));
  dynamic_cast<StorageEnclosure&>(*again).AddDriveCage(StorageEnclosure::DriveCageId(7, 8));
  dynamic_cast<StorageEnclosure&>(*again).AddDriveCage(StorageEnclosure::DriveCageId(5, 6));
  tree.controller->AddChild(again);
  // The expected order is 7 before 5, so the list must be neither sorted nor merged.
  EXPECT_EQ(CagesOf(*old), (std::vector<std::pair<int, int> >{{7, 8}, {5, 6}}));

  // Another key is another enclosure.
  EXPECT_TRUE(tree.controller->AddChild(Handle(new StorageEnclosure(1, "SN-A", "KEY2", 1))));
  EXPECT_FALSE(StorageEnclosure(1, "SN", "KEY", 0).IsEqual(oldSep.get()));
}

TEST(StorageEnclosure, CloneSharesTheProcessorAndCopiesTheLists) {
  StorageEnclosure source(1, "SN", "KEY", 5);
  source.AddDriveCage(StorageEnclosure::DriveCageId(1, 2));
  source.GetDriveAddressList().push_back("address");
  Common::shared_ptr<Schema::SEP> sep(new Schema::SEP(DriveAddress("/dev/sg8")));
  source.SetSEP(sep);
  Handle copy = source.Clone();
  StorageEnclosure& clone = dynamic_cast<StorageEnclosure&>(*copy);
  EXPECT_EQ(clone.GetEnclosureKey(), "KEY");
  // The key doubles as the device address of an enclosure.
  EXPECT_EQ(clone.GetAddress(), "KEY");
  EXPECT_EQ(CagesOf(clone), (std::vector<std::pair<int, int> >{{1, 2}}));
  EXPECT_EQ(clone.GetDiscoveryByte(), 5);
  // Comparing the raw pointers proves that both enclosures refer to one SEP, so a change made to
  // it through either is seen by both.
  EXPECT_EQ(clone.GetSEP().get(), sep.get());
  ASSERT_EQ(clone.GetDriveAddressList().size(), 1u);
  // Adding to the source after cloning shows that the address list was copied: the clone still has
  // one entry.
  source.GetDriveAddressList().push_back("later");
  EXPECT_EQ(clone.GetDriveAddressList().size(), 1u);
}

}  // namespace
