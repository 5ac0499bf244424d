/*
 * Lists the external controllers that a controller reports, identifies each through that
 * controller, then asks the external one itself for its device identification page. The two
 * sources differ in weight: a failed identify ends the walk and becomes the visit's result, while
 * a failed page only leaves its addresses out. Each new device is filled completely before it is
 * added to the tree.
 */
#include "operations/discovery/discover_external_controller.h"

#include <vector>

#include "command/physical_device_list.h"
#include "command/scsi_inquiry_commands.h"
#include "command/structures/physical_drive_status.h"
#include "common/bytes.h"
#include "common/convertible.h"
#include "common/copy_ptr.h"
#include "common/device_text.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "operations/discovery/discover_sep_expander_fields.h"
#include "operations/framework/operation_helpers.h"
#include "schema/external_array_controller.h"
#include "schema/physical_drive.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace Status = Interface::NIMBMod::OperationReturn;

constexpr std::uint8_t kKindExternalController = 7;
constexpr std::size_t kProductWidth = 16;
constexpr unsigned int kPaths = 8;
constexpr std::uint8_t kDesignatorVendorSpecific = 0;
constexpr std::uint8_t kDesignatorNaa = 3;
constexpr std::size_t kTbmAddressAt = 16;
// The shortest designator that can hold the address, which starts at byte 16 and takes four bytes.
constexpr std::size_t kTbmDesignatorLength = 20;
constexpr std::size_t kNaaLength = 8;

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

// What the external controller's device identification page says of its
// addresses.
void PublishPageAddresses(Schema::ExternalArrayController& external) {
  VPDPage83 page;
  // The page is requested over the external controller's own SCSI interface, not that of the
  // controller above it.
  SCSIDevice& transport = external;
  // The caller is not told of a failure here, so the device is still added, without these
  // addresses.
  if (!page.Send(transport)) return;
  bool naaSeen = false;
  for (auto it = page.Begin(); it != page.End(); ++it) {
    const std::string& bytes = it->designator;
    // Both the length the page states and the bytes actually held are checked, because the loop
    // below reads up to byte 19.
    if (it->designatorType == kDesignatorVendorSpecific && it->designatorLength >= kTbmDesignatorLength &&
        bytes.size() >= kTbmDesignatorLength) {
      std::string address;
      for (std::size_t i = kTbmAddressAt; i < kTbmAddressAt + 4; ++i) {
        if (i > kTbmAddressAt) address += '.';
        address += ByteToString(static_cast<std::uint8_t>(bytes[i]));
      }
      Publish(external, EAC::ATTR_NAME_TBM_ADDRESS, address);
    } else if (it->designatorType == kDesignatorNaa && it->designatorLength == kNaaLength &&
               bytes.size() >= kNaaLength) {
      // The first NAA designator names the controller itself; a later one
      // its enclosure.
      if (naaSeen) Publish(external, EAC::ATTR_NAME_ENCLOSURE_ADDRESS, Common::JoinBytes(bytes.data(), kNaaLength, ""));
      // Set after the test, so the first NAA designator publishes nothing. With three of them, the
      // second and the third are both published under the same name.
      naaSeen = true;
    }
  }
}

}  // namespace

std::string DiscoverExternalArrayController::nameImpl() const {
  return AC::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS;
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  SCSIDevice& scsi = controller;
  PhysicalDeviceList devices(scsi);
  // A controller that lists none is a success, not a failure.
  if (devices.Count(kKindExternalController) == 0) return result;
  const std::vector<std::string> addresses(devices.Begin(kKindExternalController),
                                           devices.End(kKindExternalController));
  for (const std::string& address : addresses) {
    if (!result.IsSuccess()) break;
    auto* external = new Schema::ExternalArrayController(address);
    // The shared pointer takes ownership at once, so leaving the loop early frees a device that
    // was not added. The raw pointer stays valid for typed access while held lives.
    Common::shared_ptr<Core::Device> held(external);
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    result = Schema::PhysicalDrive::IdentifyPhysicalDrive(
        controller, static_cast<std::uint16_t>(external->GetAddressNumber()), identify);
    // Leaving before AddChild keeps a device without identify data out of the tree, and result
    // carries the failed status to the caller.
    if (!result.IsSuccess()) break;
    const PHYSICAL_DRIVE_STATUS& data = *identify;
    Publish(*external, EAC::ATTR_NAME_VENDOR_ID, IdentifyFields::Text(data, IdentifyFields::kModel, 8));
    Publish(*external, EAC::ATTR_NAME_PRODUCT_ID, IdentifyFields::Text(data, IdentifyFields::kModel + 8, kProductWidth));
    Publish(*external, EAC::ATTR_NAME_FIRMWARE_REVISION,
            IdentifyFields::Text(data, IdentifyFields::kFirmwareRevision, IdentifyFields::kFirmwareRevisionWidth));
    const std::string port = Common::DeviceText(data.sPhysicalPort, sizeof data.sPhysicalPort);
    if (port == "??")
      Publish(*external, EAC::ATTR_NAME_CONTROLLER_PORT, EAC::ATTR_VALUE_CONTROLLER_PORT_UNKNOWN);
    else if (port != "  ")
      Publish(*external, EAC::ATTR_NAME_CONTROLLER_PORT, port);
    Publish(*external, EAC::ATTR_NAME_WWID, IdentifyFields::Wwid(data));
    const unsigned int path = data.bActivePathNumber;
    // The range test has to come first, since path is both a shift count and an index into the
    // port names. With a map of 0x05, paths 0 and 2 are present: an active path 2 is published, an
    // active path 1 is not.
    if (path < kPaths && (data.bRedundantPathPresentMap & (1u << path)) != 0)
      Publish(*external, EAC::ATTR_NAME_ACTIVE_PORT, Common::DeviceText(data.sMultiPathPort[path], 2));
    PublishPageAddresses(*external);
    // Taken from the device's address rather than from an answer, so it is set even when the page
    // could not be read.
    Publish(*external, EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
            Common::ToString(static_cast<unsigned int>(Core::SysMod::GetLogicalUnitNumber(external->GetAddress()))));
    controller.AddChild(held);
  }
  return result;
}

}  // namespace Operations
