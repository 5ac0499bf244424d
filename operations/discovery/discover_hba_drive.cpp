#include "operations/discovery/discover_hba_drive.h"

#include <set>

#include "command/physical_device_list.h"
#include "command/storage_volume_lists.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;
using Core::SysMod::AddressFields;
using DevicePtr = Common::shared_ptr<Core::Device>;

class DiscoverNonCorvexPhysicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

enum class Identification { kNone, kSCSI, kATA, kNVME };

Identification IdentificationFor(const std::string& transport, bool nvme) {
  if (nvme) return Identification::kNVME;
  if (transport == "SCSI") return Identification::kSCSI;
  if (transport == "SCSIPT" || transport == "ATA") return Identification::kATA;
  if (transport == "NVME") return Identification::kNVME;
  return Identification::kNone;
}

// The drives the adapter's enclosures hold, by their address identity. An
// enclosure still marked stale in a re-enumeration was not found again in
// this pass: it goes, and its drives stay with the adapter.
std::set<std::string> DrivesHeldByEnclosures(Schema::HostBusAdapter& adapter) {
  std::set<std::string> held;
  for (auto it = adapter.ChildrenBegin(); it != adapter.ChildrenEnd(); ++it) {
    auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(it->get());
    if (enclosure == nullptr || !enclosure->IsValid()) continue;
    Schema::StorageEnclosure::DriveAddressList& drives = enclosure->GetDriveAddressList();
    for (auto d = drives.begin(); d != drives.end(); ++d)
      held.insert(DiscoverNonCorvexPhysicalDrive::AddressIdentity(*d));
  }
  return held;
}

// Identifies a drive at address with the SCSI road and adds it to parent.
void AddSCSIDrive(Core::Device& parent, const std::string& address) {
  auto* drive = new Schema::NonCorvexPhysicalDrive(address, address);
  DevicePtr handle(drive);
  if (DiscoverNonCorvexPhysicalDrive::IdentifySCSIDrive(*drive, false, false)) parent.AddChild(handle);
}

}  // namespace

std::string DiscoverNonCorvexPhysicalDrive::nameImpl() const {
  return HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES;
}

Common::shared_ptr<Core::Filter> DiscoverNonCorvexPhysicalDrive::pFilterImpl() const {
  return Core::SharedFilter<DiscoverNonCorvexPhysicalDriveFilter>();
}

std::string DiscoverNonCorvexPhysicalDrive::AddressIdentity(const std::string& address) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  return "ADDR:" + fields[Core::SysMod::kFieldAdapterKey] + ":" + fields[Core::SysMod::kFieldProtocolAddress];
}

Core::OperationReturn DiscoverNonCorvexPhysicalDrive::visit(Schema::HostBusAdapter& adapter) {
  if (!adapter.HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
    const bool nvme = adapter.HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME);
    return DiscoverVolumeDrives(adapter, adapter.GetAddress(), nvme);
  }
  // A drive is left to an enclosure only when an enclosure of the adapter
  // holds it: one behind an expander whose processor did not answer has no
  // enclosure and stays with the adapter.
  const std::set<std::string> held = DrivesHeldByEnclosures(adapter);
  PhysicalDeviceList devices(adapter);
  for (auto it = devices.Begin(Core::SysMod::kKindCodePhysicalDrive);
       it != devices.End(Core::SysMod::kKindCodePhysicalDrive); ++it) {
    if (held.count(AddressIdentity(*it)) != 0) continue;
    AddSCSIDrive(adapter, *it);
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn DiscoverNonCorvexPhysicalDrive::visit(Schema::StorageEnclosure& enclosure) {
  const Schema::StorageEnclosure::DriveAddressList drives = enclosure.GetDriveAddressList();
  for (auto it = drives.begin(); it != drives.end(); ++it) AddSCSIDrive(enclosure, *it);
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn DiscoverNonCorvexPhysicalDrive::DiscoverVolumeDrives(Core::Device& adapter,
                                                                           const std::string& adapterAddress,
                                                                           bool nvme) {
  StorageVolumeList volumes(adapterAddress);
  for (auto it = volumes.m_volumes.begin(); it != volumes.m_volumes.end(); ++it)
    DiscoverVolumeDrive(adapter, *it, nvme, adapterAddress);
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void DiscoverNonCorvexPhysicalDrive::DiscoverVolumeDrive(Core::Device& adapter, const std::string& volumeAddress,
                                                         bool nvme, const std::string& adapterAddress) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(volumeAddress, fields);
  const Identification how = IdentificationFor(fields[Core::SysMod::kFieldAtaTransport], nvme);
  if (how == Identification::kNone) return;
  auto* drive = new Schema::NonCorvexPhysicalDrive(volumeAddress, adapterAddress);
  DevicePtr handle(drive);
  bool add = false;
  switch (how) {
    case Identification::kSCSI:
      add = IdentifySCSIDrive(*drive, false, false);
      break;
    case Identification::kATA:
      add = IdentifyATADrive(*drive);
      break;
    default:
      add = IdentifyNVMEDrive(*drive);
      break;
  }
  if (add) adapter.AddChild(handle);
}

}  // namespace Operations
