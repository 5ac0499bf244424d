// The devices that send nothing of their own or are known by their key
// fields: drive cages, disk extents, failed controllers and mirror groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/cloneable_inherit.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_disk_extent.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/typed_accept.h"
#include "schema/array_controller.h"
#include "schema/disk_extent.h"
#include "schema/drive_cage.h"
#include "schema/failed_array_controller.h"
#include "schema/mirror_group.h"
#include "schema/tests/device_types_support.h"

namespace {

using DeviceTypesTest::Attach;
using DeviceTypesTest::Children;
using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;
namespace DeviceNames = Interface::NIMBMod::Device;
namespace Extent = Interface::StorageMod::DiskExtent;
namespace Group = Interface::StorageMod::MirrorGroup;

// A stand-in parent of a given type and id (a storage volume, a logical
// drive).
class Parent : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Parent> {
 public:
  Parent(const char* type, const std::string& id) : m_id(id) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, type));
  }
  std::string MakeUniqueId() const override { return m_id; }
  bool IsEqual(Core::Device* other) override {
    Parent* parent = dynamic_cast<Parent*>(other);
    return parent != nullptr && parent->m_id == m_id;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice*) override { return Core::OperationReturn(); }

 private:
  std::string m_id;
};

Handle ControllerUnder(const Handle& root, const std::string& key) {
  return Attach(root, Handle(new Schema::ArrayController("qmra0", 32, 128, key)));
}

PhysicalDriveMap Drives(std::initializer_list<unsigned> drives) {
  PhysicalDriveMap map(16);
  for (unsigned drive : drives) map.Set(drive);
  return map;
}

// ---- Drive cage --------------------------------------------------------------

TEST(DriveCageTest, UniqueIdJoinsBothBytesAndThePortText) {
  struct Case {
    std::uint8_t first, second;
    const char* port;
    const char* id;
  };
  const Case cases[] = {
      {1, 3, "2I", "AC:K,DC:132I"},
      {12, 0, "1E", "AC:K,DC:1201E"},
      {1, 20, "1E", "AC:K,DC:1201E"},
      {255, 255, "", "AC:K,DC:255255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Handle root = MakeRoot();
    Handle cage = Attach(ControllerUnder(root, "K"), Handle(new Schema::DriveCage(c.first, c.second, c.port, Drives({}))));
    EXPECT_EQ(cage->GetUniqueId(), c.id);
    EXPECT_TRUE(cage->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE,
                                        Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE));
    EXPECT_EQ(cage->GetValueFor(Interface::StorageMod::DriveCage::ATTR_NAME_PORT), c.port);
  }
}

TEST(DriveCageTest, RediscoveryMatchesFirstByteAndPortAndTakesTheRest) {
  Handle root = MakeRoot();
  Handle controller = ControllerUnder(root, "K");
  Handle existing = Attach(controller, Handle(new Schema::DriveCage(1, 3, "2I", Drives({0, 1}))));
  EXPECT_TRUE(controller->AddChild(Handle(new Schema::DriveCage(2, 3, "2I", Drives({})))));
  EXPECT_TRUE(controller->AddChild(Handle(new Schema::DriveCage(1, 3, "2I ", Drives({})))));
  ASSERT_EQ(Children(controller).size(), 3u);

  EXPECT_FALSE(controller->AddChild(Handle(new Schema::DriveCage(1, 4, "2I", Drives({5})))));
  Schema::DriveCage& cage = dynamic_cast<Schema::DriveCage&>(*existing);
  EXPECT_EQ(cage.GetSecondIdByte(), 4);
  EXPECT_TRUE(cage.GetPhysicalDriveMap() == Drives({5}));
  EXPECT_EQ(existing->GetUniqueId(), "AC:K,DC:142I");
  EXPECT_EQ(existing->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "AC:K,DC:142I");
}

// ---- Disk extent -------------------------------------------------------------

TEST(DiskExtentTest, PublishesItsPlaceInDecimalAndOfflineWithoutMountPoint) {
  struct Case {
    std::uint32_t number;
    std::uint64_t offset, size;
    const char* mount;
    const char* offsetText;
    const char* sizeText;
    const char* mountText;
  };
  const Case cases[] = {
      {0, 0, 1, "", "0", "1", "Offline"},
      {3, 2048, 1048576, "/boot", "2048", "1048576", "/boot"},
      {4294967295u, std::numeric_limits<std::uint64_t>::max(), 4096, "/", "18446744073709551615", "4096", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Schema::DiskExtent extent(c.number, c.offset, c.size, c.mount);
    EXPECT_TRUE(extent.HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, Extent::ATTR_VALUE_TYPE_DISK_EXTENT));
    EXPECT_EQ(extent.GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_NUMBER), std::to_string(c.number));
    EXPECT_EQ(extent.GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_OFFSET), c.offsetText);
    EXPECT_EQ(extent.GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_SIZE), c.sizeText);
    EXPECT_EQ(extent.GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_MOUNT_POINT), c.mountText);
  }
}

TEST(DiskExtentTest, IsNamedAfterItsVolumeAndMatchedByNumber) {
  Handle root = MakeRoot();
  Handle volume = Attach(root, Handle(new Parent(
                                   Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME, "V")));
  Handle extent = Attach(volume, Handle(new Schema::DiskExtent(3, 0, 10, "")));
  EXPECT_EQ(extent->GetUniqueId(), "V,DE:3");

  EXPECT_TRUE(volume->AddChild(Handle(new Schema::DiskExtent(4, 0, 10, ""))));
  EXPECT_FALSE(volume->AddChild(Handle(new Schema::DiskExtent(3, 512, 20, "/data"))));
  EXPECT_EQ(Children(volume).size(), 2u);
  EXPECT_EQ(extent->GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_OFFSET), "512");
  EXPECT_EQ(extent->GetValueFor(Extent::ATTR_NAME_DISK_EXTENT_MOUNT_POINT), "/data");

  // The rule reads attributes: another extent number or no number at all
  // is another device, whatever the class.
  Schema::DiskExtent three(3, 0, 1, "");
  Parent lookalike(Extent::ATTR_VALUE_TYPE_DISK_EXTENT, "L");
  lookalike.SetAttribute(Core::Attribute(Extent::ATTR_NAME_DISK_EXTENT_NUMBER, "3"));
  Parent numberless(Extent::ATTR_VALUE_TYPE_DISK_EXTENT, "N");
  EXPECT_TRUE(three.IsEqual(&lookalike));
  EXPECT_FALSE(three.IsEqual(&numberless));
  EXPECT_FALSE(three.IsEqual(nullptr));
}

TEST(DiskExtentTest, TakesTheNearestVolumeAtOrAboveItsParent) {
  Handle root = MakeRoot();
  Handle outer = Attach(root, Handle(new Parent(
                                  Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME, "V")));
  Handle between = Attach(outer, Handle(new Parent("ATTR_VALUE_TYPE_OTHER", "X")));
  Handle far = Attach(between, Handle(new Schema::DiskExtent(2, 0, 10, "")));
  EXPECT_EQ(far->GetUniqueId(), "V,DE:2");

  // The extent's own parent comes first when it is the volume.
  Handle inner = Attach(between, Handle(new Parent(
                                     Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME, "W")));
  Handle near = Attach(inner, Handle(new Schema::DiskExtent(2, 0, 10, "")));
  EXPECT_EQ(near->GetUniqueId(), "W,DE:2");
}

// ---- Failed array controller --------------------------------------------------

TEST(FailedArrayControllerTest, KeepsTheKeyAndIsNoWorkingController) {
  Handle root = MakeRoot();
  Handle failed = Attach(root, Handle(new Schema::FailedArrayController("K")));
  EXPECT_EQ(failed->GetUniqueId(), "FAC:K");
  EXPECT_TRUE(failed->HasAttributeAndIs(
      DeviceNames::ATTR_NAME_TYPE,
      Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER));
  EXPECT_FALSE(root->AddChild(Handle(new Schema::FailedArrayController("K"))));
  // Working again: a new device beside the failed one.
  EXPECT_TRUE(root->AddChild(Handle(new Schema::ArrayController("qmra0", 32, 128, "K"))));
  EXPECT_EQ(Children(root).size(), 2u);
  EXPECT_EQ(dynamic_cast<BMICDevice*>(failed.get()), nullptr);

  // It owns the devices below it for their ids.
  Handle cage = Attach(failed, Handle(new Schema::DriveCage(1, 0, "1I", Drives({}))));
  EXPECT_EQ(cage->GetUniqueId(), "FAC:K,DC:101I");
}

// ---- Mirror group -------------------------------------------------------------

Schema::MirrorGroup::DriveList DriveList(std::initializer_list<unsigned short> drives) {
  Schema::MirrorGroup::DriveList list;
  for (unsigned short drive : drives) list.push_back(drive);
  return list;
}

std::vector<unsigned short> AsVector(Schema::MirrorGroup::DriveList& list) {
  return std::vector<unsigned short>(list.begin(), list.end());
}

TEST(MirrorGroupTest, IsNamedAfterItsLogicalDriveAndKeepsItsDrives) {
  Handle root = MakeRoot();
  Handle logicalDrive = Attach(root, Handle(new Parent("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "AC:K,LD:1")));
  Handle group = Attach(logicalDrive, Handle(new Schema::MirrorGroup(0, DriveList({4, 2}))));
  EXPECT_EQ(group->GetUniqueId(), "AC:K,LD:1,MG:0");
  EXPECT_EQ(group->GetValueFor(Group::ATTR_NAME_MIRROR_GROUP_NUMBER), "0");
  EXPECT_TRUE(group->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, Group::ATTR_VALUE_TYPE_MIRROR_GROUP));
  Schema::MirrorGroup& mirror = dynamic_cast<Schema::MirrorGroup&>(*group);
  EXPECT_EQ(AsVector(mirror.GetDriveList()), (std::vector<unsigned short>{4, 2}));

  EXPECT_TRUE(logicalDrive->AddChild(Handle(new Schema::MirrorGroup(1, DriveList({5})))));
  EXPECT_FALSE(logicalDrive->AddChild(Handle(new Schema::MirrorGroup(0, DriveList({7, 8, 9})))));
  EXPECT_EQ(Children(logicalDrive).size(), 2u);
  EXPECT_EQ(AsVector(mirror.GetDriveList()), (std::vector<unsigned short>{7, 8, 9}));

  // Another class leaves the list as it is.
  mirror.UpdateFrom(Handle(new Schema::DiskExtent(0, 0, 0, "")));
  EXPECT_EQ(AsVector(mirror.GetDriveList()), (std::vector<unsigned short>{7, 8, 9}));

  Handle copy = group->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(AsVector(dynamic_cast<Schema::MirrorGroup&>(*copy).GetDriveList()),
            (std::vector<unsigned short>{7, 8, 9}));
}

}  // namespace
