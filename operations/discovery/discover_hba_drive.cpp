/*
 * Turns device addresses into drive objects and hangs those that answer below an adapter or an
 * enclosure. A CSMI adapter's addresses come from its device list and take the SCSI road; other
 * adapters are walked volume by volume, and the volume's transport picks the identification. The
 * enclosure visit reads the address list that the enclosure discovery stored in the enclosure, so
 * that discovery has to run first. On both roads the candidate is built, questioned and then
 * attached only if its identification returned true.
 */
#include "operations/discovery/discover_hba_drive.h"

#include "command/physical_device_list.h"
#include "command/storage_volume_lists.h"
#include "common/set.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;
using Core::SysMod::AddressFields;
using DevicePtr = Common::shared_ptr<Core::Device>;

// Ignores the device it is given and returns the same default result for each, so it draws no
// distinction between devices.
class DiscoverNonCorvexPhysicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

enum class Identification { kNone, kSCSI, kATA, kNVME };

// The adapter's NVMe flag wins over the transport text, so a volume reported as "SCSI" on an NVMe
// adapter still takes the NVMe road.
Identification IdentificationFor(const std::string& transport, bool nvme) {
  if (nvme) return Identification::kNVME;
  if (transport == "SCSI") return Identification::kSCSI;
  // "SCSIPT" goes with ATA, not with SCSI: such a volume is asked for IDENTIFY DEVICE data.
  if (transport == "SCSIPT" || transport == "ATA") return Identification::kATA;
  if (transport == "NVME") return Identification::kNVME;
  return Identification::kNone;
}

// Identifies a drive at address with the SCSI road and adds it to parent.
void AddSCSIDrive(Core::Device& parent, const std::string& address) {
  auto* drive = new Schema::NonCorvexPhysicalDrive(address, address);
  // The handle owns the drive before the first command is sent, so a drive that is not added is
  // released on return.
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

Core::OperationReturn DiscoverNonCorvexPhysicalDrive::visit(Schema::HostBusAdapter& adapter) {
  if (!adapter.HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
    const bool nvme = adapter.HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME);
    return DiscoverVolumeDrives(adapter, adapter.GetAddress(), nvme);
  }
  // The expanders behind the adapter, and those of them with an enclosure
  // processor attached: the drives of the latter are the enclosure's, left
  // to the enclosure visit (also when the processor did not answer and no
  // enclosure was made, so that such a drive is found by neither visit).
  using Enclosure = DiscoverStorageEnclosure;
  PhysicalDeviceList devices(adapter);
  Common::set<std::string> expanders;
  for (auto it = devices.Begin(Core::SysMod::kKindCodeExpander); it != devices.End(Core::SysMod::kKindCodeExpander);
       ++it)
    expanders.insert(Enclosure::ExpanderKey(*it));
  // Needs the complete expander set from the loop before, as a processor may stand ahead of its
  // expander in the list. The keys match as text: an expander with first field 03 and parent
  // address 50000000000000A0 has the key 0350000000000000A0, and so does a processor with second
  // field 03 and that port address.
  Common::set<std::string> enclosureExpanders;
  for (auto it = devices.Begin(Core::SysMod::kKindCodeSep); it != devices.End(Core::SysMod::kKindCodeSep); ++it) {
    const std::string attachment = Enclosure::AttachmentKey(*it);
    // A processor attached to something other than a listed expander, such as the adapter itself,
    // claims no drives.
    if (expanders.find(attachment) != expanders.end()) enclosureExpanders.insert(attachment);
  }
  for (auto it = devices.Begin(Core::SysMod::kKindCodePhysicalDrive);
       it != devices.End(Core::SysMod::kKindCodePhysicalDrive); ++it) {
    if (enclosureExpanders.find(Enclosure::AttachmentKey(*it)) != enclosureExpanders.end()) continue;
    AddSCSIDrive(adapter, *it);
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

Core::OperationReturn DiscoverNonCorvexPhysicalDrive::visit(Schema::StorageEnclosure& enclosure) {
  // A copy of the list, so adding children to the enclosure cannot disturb the loop. An empty list
  // adds nothing and still succeeds.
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
  // Leaves before a drive object exists.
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
    // Only kNVME gets here, since kNone has already returned.
    default:
      add = IdentifyNVMEDrive(*drive);
      break;
  }
  if (add) adapter.AddChild(handle);
}

}  // namespace Operations
