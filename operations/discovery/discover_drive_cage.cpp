/*
 * Sends one bus-parameters command through the enclosure for each two-byte id in its cage list and
 * turns each answer into a DriveCage child. The list has to be filled before the visit; an empty
 * one adds nothing. The visit returns success even when commands failed, so a missing cage shows
 * only as a missing child.
 */
#include "operations/discovery/discover_drive_cage.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/convertible.h"
#include "common/device_text.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/operation_helpers.h"
#include "schema/drive_cage.h"

namespace Operations {

namespace {

namespace DC = Interface::StorageMod::DriveCage;

}  // namespace

std::string DiscoverDriveCage::nameImpl() const {
  return Interface::StorageMod::StorageEnclosure::OPERATION_DISCOVER_DRIVE_CAGES;
}

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure& enclosure) {
  const std::uint32_t maxPhysical = enclosure.GetMaxPhysicalDrivesSupported();
  Schema::StorageEnclosure::DriveCageList& cages = enclosure.GetDriveCageList();
  for (auto it = cages.begin(); it != cages.end(); ++it) {
    const std::uint8_t first = it->first;
    const std::uint8_t second = it->second;
    // The second byte is the high part of the block number: first 2 and second 1 give 1 * 256 + 2
    // = 258.
    SenseControllerCommand<SenseBusParametersTrait> bus(static_cast<std::uint32_t>(second) * 256u + first);
    if (!bus.Execute(&enclosure)) continue;
    // Zero-filled, then loaded from the bus map. A map the record places
    // past its end (offset 1530 at bytes 407-408 on a 256-drive controller)
    // stays empty: its 32 bytes would be read beyond the 1536-byte answer.
    PhysicalDriveMap drives;
    BusMapView::Read(bus.GetBytes(), bus.GetBufferSize(), maxPhysical, drives);
    const _SENSE_BUS_PARAMETERS& data = *bus.GetData();
    const std::string port = Common::DeviceText(data.sPhysicalPort, sizeof data.sPhysicalPort);
    Common::shared_ptr<Core::Device> cage(new Schema::DriveCage(first, second, port, drives));
    // The offsets below are those of standard SCSI INQUIRY data: vendor at byte 8, product at 16,
    // revision at 32.
    const std::uint8_t* inquiry = data.boxInquiryData;
    PublishAttribute(*cage, Core::Attribute(DC::ATTR_NAME_PRODUCT_ID, Common::DeviceText(inquiry + 16, 16)));
    PublishAttribute(*cage, Core::Attribute(DC::ATTR_NAME_VENDOR_ID, Common::DeviceText(inquiry + 8, 8)));
    PublishAttribute(*cage, Core::Attribute(DC::ATTR_NAME_FIRMWARE_REVISION, Common::DeviceText(inquiry + 32, 4)));
    PublishAttribute(*cage, Core::Attribute(DC::ATTR_NAME_DRIVE_BAYS,
                                            Common::ToString(static_cast<unsigned int>(data.bBayCount))));
    // OK here means that the cage's command succeeded; no field of the answer is examined for it.
    PublishAttribute(*cage, Core::Attribute(DC::ATTR_NAME_STATUS, DC::ATTR_VALUE_STATUS_OK));
    enclosure.AddChild(cage);
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Operations
