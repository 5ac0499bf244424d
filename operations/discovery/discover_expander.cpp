#include "operations/discovery/discover_expander.h"

#include <vector>

#include "command/cached_discovery.h"
#include "command/device_address_of.h"
#include "command/structures/physical_drive_status.h"
#include "common/copy_ptr.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/read_failures.h"
#include "operations/discovery/discover_sep_expander_fields.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"
#include "schema/expander.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace ExpanderNames = Interface::StorageMod::Expander;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint8_t kKindExpander = 5;
constexpr std::uint8_t kOutsideEnclosures = 0xFF;
constexpr std::size_t kProductWidth = 16;

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

class DiscoverExpanderFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const std::string type = device->GetValueFor(ATTR_NAME_TYPE);
    if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return result;
    if (type == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE && device->HasAttribute(SE::ATTR_NAME_BOX_INDEX)) return result;
    result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

std::string DiscoverExpander::nameImpl() const { return AC::OPERATION_DISCOVER_EXPANDERS; }

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const {
  return Core::SharedFilter<DiscoverExpanderFilter>();
}

// The controller's walk identifies every expander the controller lists
// (those in enclosures too); in a re-enumeration it runs before the
// enclosures' own, so there its success alone removes the mark of an
// earlier failed identify. Performed on its own (the configuration
// listing runs each enclosure's walk first, then the controller's), it
// leaves the mark to its caller: cleared there, on enclosures.json with
// the enclosure's expander identify (0x15, expander 15616) refused five
// times, "ctrl all show config" left that expander out and ended 0.
Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result = DiscoverExpanders(controller, controller, controller, kOutsideEnclosures);
  const bool inPass = pContext() && pContext().get() != Core::Device::sm_idleContext.get();
  if (result.IsSuccess() && inPass)
    Core::ClearReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_EXPANDERS);
  return result;
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure) {
  Common::shared_ptr<Core::Device> parent = enclosure.GetParent();
  Common::shared_ptr<Core::Device> controller = parent ? FindParentArrayController(parent) : parent;
  auto* bmic = dynamic_cast<ConcreteBMICDevice*>(controller.get());
  auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
  if (bmic == nullptr || scsi == nullptr) return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
  const auto box = static_cast<std::uint8_t>(Common::StringToNumber(enclosure.GetValueFor(SE::ATTR_NAME_BOX_INDEX)));
  return DiscoverExpanders(enclosure, *bmic, *scsi, box);
}

Core::OperationReturn DiscoverExpander::DiscoverExpanders(Core::Device& parent, BMICDevice& bmic, SCSIDevice& scsi,
                                                          std::uint8_t box) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  Common::shared_ptr<Core::Device> self = parent.GetSelf();
  Common::shared_ptr<Core::Device> found = self ? FindParentArrayController(self) : self;
  Core::Device& controller = found ? *found : parent;
  const bool longNames = controller.IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
  // The expander addresses of the controller's physical-device list
  // (PhysicalDeviceList, kind 5), in list order.
  Interface::CommandMod::AddressList listed;
  Interface::CommandMod::DiscoverUnmaskedPhysicalDevicesOfKind(DeviceAddressOf(scsi), kKindExpander, listed);
  if (listed.empty()) return result;
  const std::vector<std::string> addresses(listed.begin(), listed.end());
  for (const std::string& address : addresses) {
    // A failed identify ends the walk: that expander and the ones listed
    // after it are not discovered, and its status is the result.
    if (!result.IsSuccess()) break;
    auto* expander = new Schema::Expander(address);
    Common::shared_ptr<Core::Device> held(expander);
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    result = Schema::PhysicalDrive::IdentifyPhysicalDrive(bmic, static_cast<std::uint16_t>(expander->GetAddressNumber()),
                                                          identify);
    if (!result.IsSuccess()) continue;
    // Only a guard against reading the record past a shorter buffer (a crash).
    if (identify.get() == nullptr || identify.size() < sizeof(PHYSICAL_DRIVE_STATUS)) {
      result = Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
      continue;
    }
    const PHYSICAL_DRIVE_STATUS& data = *identify;
    if (data.bBoxIndex != box) continue;
    const std::string port = IdentifyFields::ConnectorName(data, longNames);
    Publish(*expander, ExpanderNames::ATTR_NAME_PORT,
            port == "??" ? std::string(ExpanderNames::ATTR_VALUE_PORT_UNKNOWN) : port);
    Publish(*expander, SE::ATTR_NAME_BOX, IdentifyFields::Box(data));
    Publish(*expander, SE::ATTR_NAME_VENDOR_ID, IdentifyFields::Text(data, IdentifyFields::kModel, 8));
    Publish(*expander, SE::ATTR_NAME_PRODUCT_ID, IdentifyFields::Text(data, IdentifyFields::kSerialNumber, kProductWidth));
    Publish(*expander, ExpanderNames::ATTR_NAME_FIRMWARE_REVISION,
            IdentifyFields::Text(data, IdentifyFields::kFirmwareRevision, IdentifyFields::kFirmwareRevisionWidth));
    Publish(*expander, ExpanderNames::ATTR_NAME_WWID, IdentifyFields::Wwid(data));
    IdentifyFields::PublishActivePath(*expander, data, controller, ExpanderNames::ATTR_NAME_ACTIVE_PATH_PORT,
                                      ExpanderNames::ATTR_NAME_ACTIVE_PATH_BOX);
    parent.AddChild(held);
  }
  // The walk's end at a failed identify leaves that expander and the ones
  // after it out; the controller carries the failed read, so that what
  // shows it says so. Unmarked, with the first of two expanders dead on
  // enclosures.json, "ctrl all show config" listed neither and ended 0.
  if (!result.IsSuccess())
    Core::MarkReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_EXPANDERS,
                          "An expander's identify (IDENTIFY PHYSICAL DRIVE)");
  return result;
}

}  // namespace Operations
