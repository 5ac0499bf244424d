// Storage volume and remote volume discovery: what a volume's address and
// geometry become, and the remote volumes of a controller, offline only.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_disk_extent.h"
#include "operations/discovery/discover_remote_volume.h"
#include "operations/discovery/discover_storage_volume.h"
#include "sysmod/device_address.h"

namespace {

namespace SV = Interface::StorageMod::StorageVolume;
namespace RV = Interface::StorageMod::RemoteVolume;
using Core::SysMod::AddressFields;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Operations::DiscoverRemoteVolumes;
using Operations::DiscoverStorageVolume;

std::string VolumeAddress(const std::string& bus, const std::string& inUse) {
  AddressFields fields;
  fields[Core::SysMod::kFieldSerialNumber] = "SER1";
  fields[16] = "/dev/sdb";
  fields[Core::SysMod::kFieldLogicalDeviceId] = "600508B1001C";
  fields[Core::SysMod::kFieldAtaTransport] = bus;
  fields[25] = "MODEL";
  fields[26] = inUse;
  return Core::SysMod::JoinDeviceAddress(fields);
}

TEST(StorageVolumeDiscoveryTest, BusTypeAndUseFromTheAddressTexts) {
  struct Case {
    std::string bus;
    std::string inUse;
    const char* busType;
    const char* used;
  };
  const Case cases[] = {
      {"RAID", "YES", SV::ATTR_VALUE_VOLUME_BUS_TYPE_RAID, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE},
      {"SCSI", "NO", SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI, SV::ATTR_VALUE_VOLUME_IN_USE_FALSE},
      {"SCSIPT", "yes", SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI, SV::ATTR_VALUE_VOLUME_IN_USE_FALSE},
      {"ATA", "YES ", SV::ATTR_VALUE_VOLUME_BUS_TYPE_ATA, SV::ATTR_VALUE_VOLUME_IN_USE_FALSE},
      {"NVME", "", SV::ATTR_VALUE_VOLUME_BUS_TYPE_NVME, SV::ATTR_VALUE_VOLUME_IN_USE_FALSE},
      {"raid", "YES", SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE},
      {"", "YES", SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE},
  };
  for (const Case& c : cases) {
    DevicePtr volume = DiscoverStorageVolume::MakeVolume(VolumeAddress(c.bus, c.inUse));
    EXPECT_EQ(c.busType, volume->GetValueFor(SV::ATTR_NAME_VOLUME_BUS_TYPE)) << c.bus;
    EXPECT_EQ(c.used, volume->GetValueFor(SV::ATTR_NAME_VOLUME_IN_USE)) << c.inUse;
    EXPECT_EQ("/dev/sdb", volume->GetValueFor(SV::ATTR_NAME_DRIVE_ACCESS_NAME));
    EXPECT_EQ("600508B1001C", volume->GetValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    // This platform's geometry query sets no validity bit.
    EXPECT_FALSE(volume->HasAttribute(SV::ATTR_NAME_BLOCK_SIZE));
  }
  // A missing access name is set empty all the same.
  DevicePtr bare = DiscoverStorageVolume::MakeVolume("");
  EXPECT_TRUE(bare->HasAttribute(SV::ATTR_NAME_DRIVE_ACCESS_NAME));
  EXPECT_EQ(SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER, bare->GetValueFor(SV::ATTR_NAME_VOLUME_BUS_TYPE));
}

// This platform's partition enumeration delivers no extent: the disk-extent
// discovery of a volume succeeds and adds no child.
TEST(StorageVolumeDiscoveryTest, AVolumeWithoutExtentEntriesGetsNoExtent) {
  DevicePtr volume = DiscoverStorageVolume::MakeVolume(VolumeAddress("SCSI", "YES"));
  EXPECT_TRUE(volume->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverDiskExtent()))
                  .IsSuccess());
  EXPECT_EQ(volume->ChildrenBegin(), volume->ChildrenEnd());
}

TEST(StorageVolumeDiscoveryTest, GeometryOnePerValidBitInItsOrder) {
  using Info = Core::SysMod::StorageVolumeGeometry;
  DevicePtr volume = DiscoverStorageVolume::MakeVolume(VolumeAddress("SCSI", "YES"));
  Info info;
  info.validity = Info::kUsableBlocks | Info::kBlockSize;
  info.usableBlocks = 0;
  info.blockSize = 512;
  info.cylinders = 7;
  DiscoverStorageVolume::SetGeometry(*volume, info);
  EXPECT_EQ("512", volume->GetValueFor(SV::ATTR_NAME_BLOCK_SIZE));
  EXPECT_EQ("0", volume->GetValueFor(SV::ATTR_NAME_USEABLE_BLOCKS));
  EXPECT_FALSE(volume->HasAttribute(SV::ATTR_NAME_CYLINDERS));

  Info all;
  all.validity = 0x01FF;
  all.usableBlocks = ~std::uint64_t{0};
  all.lunId = 255;
  DiscoverStorageVolume::SetGeometry(*volume, all);
  EXPECT_EQ("18446744073709551615", volume->GetValueFor(SV::ATTR_NAME_USEABLE_BLOCKS));
  EXPECT_EQ("255", volume->GetValueFor(SV::ATTR_NAME_VOLUME_LUN_ID));
  EXPECT_EQ("0", volume->GetValueFor(SV::ATTR_NAME_HEADS));
}

std::string LogicalAddress(const std::string& lun, const std::string& kind, const std::string& id,
                           const std::string& number) {
  AddressFields fields;
  fields[Core::SysMod::kFieldProtocolAddress] = lun;
  fields[Core::SysMod::kFieldDeviceKind] = kind;
  fields[Core::SysMod::kFieldLogicalDeviceId] = id;
  fields[Core::SysMod::kFieldDeviceNumber] = number;
  return Core::SysMod::JoinDeviceAddress(fields);
}

TEST(RemoteVolumeDiscoveryTest, BoxIndexIdentifierAndNumber) {
  struct Case {
    std::string lun;
    std::string kind;
    const char* box;
  };
  const Case cases[] = {
      {"KVSI:0000054700000000", "LOCAL_LOGICAL_DEVICE", "5"},
      {"KVSI:0000054700000000", "EXTERNAL_LOGICAL_DEVICE", "5"},
      {"KVSI:0000054700000000", "PHYSICAL_DRIVE", "7"},
      {"BMIC:0000054700000000", "LOCAL_LOGICAL_DEVICE", "0"},
      {"", "LOCAL_LOGICAL_DEVICE", "0"},
  };
  for (const Case& c : cases) {
    DevicePtr volume = DiscoverRemoteVolumes::MakeVolume(LogicalAddress(c.lun, c.kind, "600508B1", "3"));
    EXPECT_EQ(c.box, volume->GetValueFor(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)) << c.lun << " " << c.kind;
    EXPECT_EQ("600508B1", volume->GetValueFor(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    EXPECT_EQ("3", volume->GetValueFor(RV::ATTR_NAME_VOLUME_NUMBER));
  }
  DevicePtr bare = DiscoverRemoteVolumes::MakeVolume(LogicalAddress("", "", "", ""));
  EXPECT_FALSE(bare->HasAttribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
  EXPECT_FALSE(bare->HasAttribute(RV::ATTR_NAME_VOLUME_NUMBER));
  EXPECT_EQ("0", bare->GetValueFor(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX));
}

class RemoteVolumeControllerTest : public qmvlk_test::SimTopologyTest {
 protected:
  void TearDown() override {
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
    qmvlk_test::SimTopologyTest::TearDown();
  }
};

TEST_F(RemoteVolumeControllerTest, FilterAlwaysAvailableAndNeverForLocalLogicalDrives) {
  LoadFile(Bundled("two-arrays.json"));
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
  ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
  DevicePtr controller = *root->ChildrenBegin();
  auto count = [&controller] {
    int n = 0;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
      n += (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) == RV::ATTR_VALUE_TYPE_REMOTE_VOLUME;
    return n;
  };
  // Offline or not, the filter answers available: only the offline
  // operation set enables the operation.
  for (const bool offline : {false, true}) {
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = offline;
    Common::shared_ptr<Core::DeviceOperation> operation(new DiscoverRemoteVolumes());
    EXPECT_TRUE(operation->pFilter()->Apply(controller).IsAvailable()) << offline;
  }
  // The controller's own logical drives are no remote volumes: only the
  // external units of its logical device list would be.
  Common::shared_ptr<Core::DeviceOperation> operation(new DiscoverRemoteVolumes());
  EXPECT_TRUE(controller->Perform(operation).IsSuccess());
  EXPECT_EQ(0, count());
}

}  // namespace
