/*
 * Names a controller or adapter by climbing from the given device through its parents to the first
 * one that carries a controller name, then joining model, place, cabinet location and mode into
 * one text. Host bus adapters take a shorter path that uses only their marketing name. Wording
 * comes from the mapper's patterns, except for the location punctuation and the mode suffixes,
 * which are literals here. Nothing is cached, so each call reads the attributes again.
 */
#include "cli/strings/device_display_name.h"

#include "cli/strings/message_ids.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/controller_slot.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Msg = Cli::Strings;
namespace HBA = Interface::StorageMod::HostBusAdapter;
typedef Common::shared_ptr<Core::Device> Handle;
typedef QMKWDCOMMON::StringMapper Mapper;

std::string AdapterName(Core::Device& adapter, const Mapper& mapper) {
  // Read before the presence check, so this relies on GetValueFor returning normally for an absent
  // attribute; PlaceName does the same with the blade slot.
  const std::string marketingName = adapter.GetValueFor(HBA::ATTR_NAME_MARKETING_NAME);
  if (!adapter.HasAttribute(HBA::ATTR_NAME_MARKETING_NAME) || marketingName.empty()) {
    return mapper.Lookup(HBA::ATTR_VALUE_TYPE_HBA);
  }
  return mapper.Format(Msg::STR_NON_CORVEX_CONTROLLER_NAME, {marketingName});
}

// The argument lists are positional: FillPlaceholders replaces "<1>" with the second argument,
// which is the bay in the blade patterns and the slot in the others. Reordering a list changes the
// printed name.
std::string PlaceName(Core::Device& controller, const std::string& modelName, const Mapper& mapper) {
  const std::string slot = controller.GetValueFor(AC::ATTR_NAME_SLOT);
  // A blade slot of "0" counts as not being in a blade, just like a missing attribute.
  const bool inBlade =
      controller.HasAttribute(AC::ATTR_NAME_BLADE_SLOT) && controller.GetValueFor(AC::ATTR_NAME_BLADE_SLOT) != "0";
  const std::string bay = controller.GetValueFor(AC::ATTR_NAME_BLADE_SLOT);
  // Tested first, so an unknown slot wins over a known blade bay and its raw value is not printed.
  if (Core::IsUnknownControllerSlot(slot)) {
    return mapper.Format(Msg::STR_CONTROLLER_NAME_UNKNOWN_SLOT, {modelName});
  }
  if (slot == "0") {
    return inBlade ? mapper.Format(Msg::STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT, {modelName, bay})
                   : mapper.Format(Msg::STR_CONTROLLER_NAME_EMBEDDED_SLOT, {modelName, slot});
  }
  return inBlade ? mapper.Format(Msg::STR_CONTROLLER_NAME_BLADE_SLOT, {modelName, bay, slot})
                 : mapper.Format(Msg::STR_CONTROLLER_NAME_SLOT, {modelName, slot});
}

// " (cabinet,cell,I/O cabinet,I/O bay,I/O chassis)" when all five are known.
std::string LocationSuffix(Core::Device& controller) {
  const char* const kParts[] = {AC::ATTR_NAME_CABINET, AC::ATTR_NAME_CELL, AC::ATTR_NAME_IO_CABINET,
                                AC::ATTR_NAME_IO_BAY, AC::ATTR_NAME_IO_CHASSIS};
  std::string suffix = " (";
  for (const char* part : kParts) {
    // One missing part drops the whole suffix, including the parts already collected. A part that
    // is present but empty still keeps its place between the commas.
    if (!controller.HasAttribute(part)) return "";
    // Compares pointers, not text, to leave out the comma before the first part.
    if (part != kParts[0]) suffix += ",";
    suffix += controller.GetValueFor(part);
  }
  return suffix + ")";
}

// HBA mode is reported for any controller that has it. The other modes are considered only for the
// one adapter type that also supports HBA mode; elsewhere the suffix is empty.
std::string ModeSuffix(Core::Device& controller) {
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
    return " (HBA Mode)";
  }
  if (!controller.HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) ||
      !controller.HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA)) {
    return "";
  }
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX)) {
    return " (RAID Mode)";
  }
  // Mixed mode is valid but gets no suffix; without this line it would be reported as unsupported.
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED)) return "";
  return " (Unsupported Mode)";
}

}  // namespace

std::string GetDeviceDisplayName(const Handle& device) {
  Common::shared_ptr<Mapper> mapper = defaultStringMapper;
  Handle copy = device;
  return GetDeviceDisplayName(copy, mapper);
}

std::string GetDeviceDisplayName(const Handle& device, const Common::shared_ptr<Mapper>& mapper) {
  // Looked up before the null check on device, so a null device is allowed but a null mapper is
  // not.
  const std::string defaultName = mapper->Lookup(Msg::STR_UNKNOWN_CONTROLLER);
  if (!device) return defaultName;
  // Handled before the climb, which would otherwise move past an adapter that has a parent and no
  // controller name.
  if (device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA)) {
    return AdapterName(*device, *mapper);
  }
  // The first device upwards that carries the controller's names.
  Handle controller = device;
  while (controller->HasParent() && !controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
    Handle parent = controller->GetParent();
    // Keeps controller non-null for the loop condition and the code below, even when HasParent
    // promised a parent.
    if (!parent) break;
    controller = parent;
  }
  // The climb can also end at a topmost device without a controller name, so the type decides
  // whether there is a controller to name.
  const std::string type = controller->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER &&
      type != Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER) {
    return type == HBA::ATTR_VALUE_TYPE_HBA ? AdapterName(*controller, *mapper) : defaultName;
  }
  std::string name = defaultName;
  if (controller->HasAttribute(AC::ATTR_NAME_SLOT)) {
    const std::string modelName = mapper->Lookup(controller->GetValueFor(AC::ATTR_NAME_MARKETING_NAME));
    name = PlaceName(*controller, modelName, *mapper) + LocationSuffix(*controller);
  }
  // The mode is added even without a slot attribute, so the result can be "Unknown Controller (HBA
  // Mode)".
  return name + ModeSuffix(*controller);
}
