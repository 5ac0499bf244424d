#include "operations/discovery/discover_storage_volume.h"

#include "command/storage_volume_lists.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "schema/storage_volume.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace SV = Interface::StorageMod::StorageVolume;
using Core::SysMod::AddressFields;
using Info = Core::SysMod::StorageVolumeGeometry;

constexpr std::size_t kFieldAccessName = 16;
constexpr std::size_t kFieldModel = 25;
constexpr std::size_t kFieldInUse = 26;

const char* BusTypeOf(const std::string& text) {
  if (text == "RAID") return SV::ATTR_VALUE_VOLUME_BUS_TYPE_RAID;
  if (text == "SCSI" || text == "SCSIPT") return SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI;
  if (text == "ATA") return SV::ATTR_VALUE_VOLUME_BUS_TYPE_ATA;
  if (text == "NVME") return SV::ATTR_VALUE_VOLUME_BUS_TYPE_NVME;
  return SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER;
}

void Set(Core::Device& volume, const char* name, const std::string& value) {
  volume.SetAttribute(Core::Attribute(name, value));
}

Core::OperationReturn DiscoverVolumes(Core::Device& parent, const std::string& address) {
  StorageVolumeList volumes(address);
  for (auto it = volumes.m_volumes.begin(); it != volumes.m_volumes.end(); ++it)
    parent.AddChild(DiscoverStorageVolume::MakeVolume(*it));
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace

std::string DiscoverStorageVolume::nameImpl() const {
  return Interface::StorageMod::ArrayController::OPERATION_DISCOVER_STORAGE_VOLUMES;
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller) {
  return DiscoverVolumes(controller, controller.ConcreteSCSIDevice::GetAddress());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter) {
  return DiscoverVolumes(adapter, adapter.GetAddress());
}

void DiscoverStorageVolume::SetGeometry(Core::Device& volume, const Info& info) {
  struct Entry {
    std::uint16_t bit;
    const char* name;
    std::uint64_t value;
  };
  const Entry kEntries[] = {
      {Info::kBlockSize, SV::ATTR_NAME_BLOCK_SIZE, info.blockSize},
      {Info::kCylinders, SV::ATTR_NAME_CYLINDERS, info.cylinders},
      {Info::kHeads, SV::ATTR_NAME_HEADS, info.heads},
      {Info::kSectors, SV::ATTR_NAME_SECTORS, info.sectors},
      {Info::kUsableBlocks, SV::ATTR_NAME_USEABLE_BLOCKS, info.usableBlocks},
      {Info::kNativeBlockSize, SV::ATTR_NAME_NATIVE_BLOCK_SIZE, info.nativeBlockSize},
      {Info::kBusId, SV::ATTR_NAME_VOLUME_BUS_ID, info.busId},
      {Info::kTargetId, SV::ATTR_NAME_VOLUME_TARGET_ID, info.targetId},
      {Info::kLunId, SV::ATTR_NAME_VOLUME_LUN_ID, info.lunId},
  };
  for (const Entry& entry : kEntries) {
    if ((info.validity & entry.bit) != 0) Set(volume, entry.name, std::to_string(entry.value));
  }
}

Common::shared_ptr<Core::Device> DiscoverStorageVolume::MakeVolume(const std::string& volumeAddress) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(volumeAddress, fields);
  Common::shared_ptr<Core::Device> volume(new Schema::StorageVolume(
      volumeAddress, fields[Core::SysMod::kFieldLogicalDeviceId], fields[kFieldModel],
      fields[Core::SysMod::kFieldSerialNumber]));
  Set(*volume, SV::ATTR_NAME_DRIVE_ACCESS_NAME, fields[kFieldAccessName]);
  Set(*volume, SV::ATTR_NAME_VOLUME_BUS_TYPE, BusTypeOf(fields[Core::SysMod::kFieldAtaTransport]));
  Set(*volume, SV::ATTR_NAME_VOLUME_IN_USE,
      fields[kFieldInUse] == "YES" ? SV::ATTR_VALUE_VOLUME_IN_USE_TRUE : SV::ATTR_VALUE_VOLUME_IN_USE_FALSE);
  Info info;
  if (Core::SysMod::GetStorageVolumeGeometry(volumeAddress, info)) SetGeometry(*volume, info);
  return volume;
}

}  // namespace Operations
