#include "operations/config/write_auto_configure_storage.h"

#include <cstdint>

#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/operation_arguments.h"
#include "operations/config/write_configure_unused_space.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

void Set(Core::DeviceOperation& operation, const char* name, const std::string& value) {
  Core::SetExplicitArgument(operation, name, value);
}

Core::OperationReturn ReenumerateAfter(const Handle& controller, Core::OperationReturn result) {
  if (!result.IsSuccess()) return result;
  Core::Device::ReenumeratePredicate all;
  for (const Core::OperationReturn& each : controller->Reenumerate(all))
    if (!each.IsSuccess()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return result;
}

// Available when either step has something to do; otherwise with the
// reason of the unassigned-drive step.
class WriteAutoConfigureStorageFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterConfigureUnusedSpace space;
    if (TakeFilterResult(result, space, device)) return result;
    FilterConfigureUnassignedPhysicalDrive unassigned;
    TakeFilterResult(result, unassigned, device);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteAutoConfigureStorage::ConfigureUnassignedDrives(const Handle& controller, const std::string& raid,
                                                                           const std::string& spare) {
  if (!controller->HasOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE))
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::DeviceOperation> configure =
      controller->GetOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
  if (!configure) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Set(*configure, LD::ATTR_NAME_RAID, raid);
  Set(*configure, Config::ATTR_NAME_ASSIGN_SPARE, spare);
  return ReenumerateAfter(controller, controller->Perform(configure));
}

Core::OperationReturn WriteAutoConfigureStorage::ConfigureUnusedSpaceOnArrays(const Handle& controller,
                                                                              const std::string& raid,
                                                                              bool arraysLeft) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  for (const Handle& array : FindArrays(controller)) {
    if (!result.IsSuccess()) break;
    if (!array->HasOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE)) continue;
    const Common::shared_ptr<Core::DeviceOperation> configure = array->GetOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
    if (!configure) continue;
    // While an array can still be made from unassigned drives, "Any": the
    // drives get the default level of the array's create capability.
    const std::string level = arraysLeft ? std::string(WriteConfigureUnusedSpace::kAnyRaid) : raid;
    Set(*configure, LD::ATTR_NAME_RAID, level);
    result = ReenumerateAfter(controller, array->Perform(configure));
  }
  return result;
}

Core::OperationReturn WriteAutoConfigureStorage::visit(Core::Device& device) {
  const std::string raid = GetArgument(LD::ATTR_NAME_RAID);
  const std::string spare =
      HasArgument(Config::ATTR_NAME_ASSIGN_SPARE) ? GetArgument(Config::ATTR_NAME_ASSIGN_SPARE) : Config::ATTR_VALUE_ASSIGN_SPARE_FALSE;
  const Handle controller = FindParentController(device.GetSelf());
  // A device with no controller above it (one taken out of the tree) fails
  // here: the steps below would reach through a null pointer.
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Core::OperationReturn result = ConfigureUnassignedDrives(controller, raid, spare);
  if (result.IsSuccess()) {
    FilterConfigureUnassignedPhysicalDrive unassigned;
    result = ConfigureUnusedSpaceOnArrays(controller, raid, unassigned.Apply(controller).IsAvailable());
  }
  return result;
}

Core::OperationReturn WriteAutoConfigureStorage::visit(Schema::ArrayController& controller) {
  return visit(static_cast<Core::Device&>(controller));
}

Common::shared_ptr<Core::Capability> WriteAutoConfigureStorage::pCapabilitiesImpl(Handle device) {
  if (!device) return Common::shared_ptr<Core::Capability>(new Core::Capability());
  if (device->HasOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE)) {
    const Common::shared_ptr<Core::DeviceOperation> configure =
        device->GetOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
    if (configure) return configure->pCapabilitiesImpl(device);
  }
  Handle chosen;
  // Counted whole: in a byte an array of 256 data drives counts 0, and
  // beside an array of four the smaller array's levels would be offered.
  std::uint32_t best = 0;
  for (const Handle& array : FindArrays(device)) {
    Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
    if (typed == nullptr) continue;
    const std::uint32_t count = static_cast<std::uint32_t>(typed->GetDataDriveMap().CountDrives());
    if (count > best && array->HasOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE)) {
      best = count;
      chosen = array;
    }
  }
  if (chosen) {
    const Common::shared_ptr<Core::DeviceOperation> configure = chosen->GetOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
    if (configure) return configure->pCapabilitiesImpl(chosen);
  }
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteAutoConfigureStorage::nameImpl() const { return Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE; }

Common::shared_ptr<Core::Filter> WriteAutoConfigureStorage::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteAutoConfigureStorageFilter());
}

}  // namespace Operations
