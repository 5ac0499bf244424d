/*
 * Adds logical drives as children of an array, by one of two paths. Normally the array's stored
 * entries are enough; when the operation context names this array as the source of a
 * re-enumeration, the drive map supplies the numbers and the controller's device list the
 * addresses.
 */
#include "operations/discovery/discover_logical_drive.h"

#include "command/logical_device_list.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/operation_context.h"
#include "operations/framework/device_lookup.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace Operations {

std::string DiscoverLogicalDrive::nameImpl() const {
  return Interface::StorageMod::Array::OPERATION_DISCOVER_LOGICAL_DRIVES;
}

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  Common::shared_ptr<Core::OperationContext> context = pContext();
  const std::string& sourceName = Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;
  // A missing context or an unset source id selects the stored entries.
  const bool rebuild = context && context->HasValue(sourceName) &&
                       context->GetValue(sourceName) == array.GetUniqueId();
  if (!rebuild) {
    const Schema::Array::EntryList& entries = array.GetEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      // An entry holds the address first and the number second, the reverse of the constructor's
      // order.
      array.AddChild(Common::shared_ptr<Core::Device>(new Schema::LogicalDrive(it->second, it->first)));
    }
    return result;
  }
  Common::shared_ptr<Core::Device> owner = FindParentArrayController(array.GetParent());
  Schema::ArrayController* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
  // Without a controller there are no addresses to look up, so the array gets no drives and the
  // result is still success.
  if (controller == nullptr) return result;
  LogicalDeviceList addresses(*controller);
  LogicalDriveMap& map = array.GetLogicalDriveMap();
  for (std::uint32_t n = 0; n < map.GetCapacity(); ++n) {
    if (!map.IsSet(n)) continue;
    const std::uint16_t number = static_cast<std::uint16_t>(n);
    auto found = addresses.FindLogicalDrive(number);
    // The end iterator must not be dereferenced, so a number without an address takes an empty
    // string here.
    const std::string address = found == addresses.m_byNumber.end() ? std::string() : found->second;
    array.AddChild(Common::shared_ptr<Core::Device>(new Schema::LogicalDrive(number, address)));
  }
  return result;
}

}  // namespace Operations
