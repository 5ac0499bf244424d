/*
 * Answers the questions a device re-enumeration asks and passes devices on to up to three
 * callbacks along the way. ShouldDiscover rules on one operation at a time and may announce the
 * device first; ShouldDescend always lets the walk continue and uses its turn to report devices.
 * The callbacks, the context pointer and the filter text are fixed at construction, and a null
 * callback is skipped. The two functions at the end keep no state.
 */
#include "report/library/report_top_level_predicate.h"

#include "core/mod_root.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "report/library/selected_ids.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;

}  // namespace

ReportTopLevelControllerPredicate::ReportTopLevelControllerPredicate(ReportCallbackFunction discoverCallback,
                                                                     ReportCallbackFunction topLevelCallback,
                                                                     ReportCallbackFunction deviceCallback,
                                                                     void* context, const std::string& filter)
    : m_discoverCallback(discoverCallback),
      m_topLevelCallback(topLevelCallback),
      m_deviceCallback(deviceCallback),
      m_context(context),
      m_filter(filter) {}

ReportTopLevelControllerPredicate::~ReportTopLevelControllerPredicate() = default;

bool ReportTopLevelControllerPredicate::ShouldDiscover(Common::shared_ptr<Core::Device> device,
                                                       const std::string& operationName) {
  if (device) {
    const std::string type = device->GetValueFor(Dev::ATTR_NAME_TYPE);
    // An array controller is asked about several operations, so it is tied to a single one and not
    // announced for the others. An adapter has no such condition and counts at whichever operation
    // is asked.
    const bool announced = (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER &&
                            operationName == AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES) ||
                           type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
    if (announced && m_discoverCallback != nullptr &&
        IsIdSelected(m_filter, device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)))
      m_discoverCallback(device, m_context, m_filter);
  }
  // The answer depends on the operation alone: a null device or one outside the filter gets the
  // same answer as an announced one.
  return operationName != Interface::StorageMod::LogicalDrive::OPERATION_DISCOVER_MIRROR_GROUPS &&
         operationName != Interface::StorageMod::LogicalDrive::OPERATION_DISCOVER_PARITY_GROUPS &&
         operationName != Interface::StorageMod::PhysicalDrive::OPERATION_DISCOVER_PHYS;
}

bool ReportTopLevelControllerPredicate::ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) {
  if (!notClearing || !device) return true;
  // The device callback comes first, so a controller just below the root is reported as a device
  // before it is reported as top level. The filter is not applied here, only passed along.
  if (m_deviceCallback != nullptr) m_deviceCallback(device, m_context, m_filter);
  if (m_topLevelCallback != nullptr && device->GetValueFor(Dev::ATTR_NAME_TYPE) == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    Common::shared_ptr<Core::Device> parent = device->GetParent();
    if (parent && Core::IsModRoot(*parent))
      m_topLevelCallback(device, m_context, m_filter);
  }
  return true;
}

bool ReportTopLevelControllerPredicate::ShouldDeferWriteOperations() { return true; }

void SortDeviceList(DeviceList::iterator first, DeviceList::iterator last, DeviceOrder less) {
  ExchangeSort(first, last, less);
}

std::string PrefixAttributeValue(const char* prefix, const Core::AttributeValue& value) {
  std::string text(prefix);
  // The test keeps GetText from being called on a value that holds nothing.
  if (value.HoldsValue()) text.append(value.GetText());
  return text;
}

}  // namespace VLKSDL_PRIVATE
