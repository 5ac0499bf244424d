#include "report/presenter/device_references.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/device_finder.h"
#include "core/mod_root.h"
#include "core/controller_slot.h"
#include "report/presenter/device_report_names.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

}  // namespace

void GetControllerReportName(ReportDevice controller, bool& embedded, std::string& slotKey, std::string& slotText,
                             std::string& name) {
  embedded = false;
  slotKey.clear();
  slotText = "Unknown";
  name.clear();
  if (!controller || !controller->HasAttribute(AC::ATTR_NAME_MARKETING_NAME) ||
      !controller->HasAttribute(AC::ATTR_NAME_SLOT)) {
    return;
  }
  const std::string marketing = controller->GetValueFor(AC::ATTR_NAME_MARKETING_NAME);
  const std::string slot = controller->GetValueFor(AC::ATTR_NAME_SLOT);
  if (Core::IsUnknownControllerSlot(slot)) {
    name = marketing + " in Unknown Slot";
    return;
  }
  std::string bay;
  if (controller->HasAttribute(AC::ATTR_NAME_BLADE_SLOT) && controller->GetValueFor(AC::ATTR_NAME_BLADE_SLOT) != "0") {
    bay = controller->GetValueFor(AC::ATTR_NAME_BLADE_SLOT);
  }
  if (slot != "0") {
    if (bay.empty()) {
      name = marketing + " in Slot " + slot;
      slotText = "Slot " + slot;
      slotKey = slot;
    } else {
      name = marketing + " in Blade Bay " + bay + " : Slot " + slot;
      slotText = "Blade Bay " + bay + " : Slot " + slot;
      slotKey = bay + ":" + slot;
    }
    return;
  }
  embedded = true;
  if (bay.empty()) {
    name = "Embedded " + marketing + " (Slot 0)";
    slotText = "Embedded";
    slotKey.assign(1, '0');
  } else {
    name = marketing + " in Blade Bay " + bay + " : Embedded (Slot 0)";
    slotText = "Blade Bay " + bay + " Embedded (Slot 0)";
    slotKey = bay + ":0";
  }
}

bool IsControllerDevice(ReportDevice device) {
  if (!device) return false;
  const std::string type = device->GetValueFor(ATTR_NAME_TYPE);
  return type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
         type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

ReportDevice GetOwningController(ReportDevice device) {
  if (!device) return device;
  ReportDevice current = device;
  while (current->HasParent() && !IsControllerDevice(current)) current = current->GetParent();
  return IsControllerDevice(current) ? current : device;
}

std::string GetReportDeviceNameById(const DeviceReference& reference, ReportDevice seenFrom) {
  if (!seenFrom) return std::string();
  Core::DeviceFinder finder(GetOwningController(seenFrom));
  for (DeviceReference::const_iterator it = reference.begin(); it != reference.end(); ++it) {
    finder.AddCriterion(Core::Attribute(it->first, it->second));
  }
  const ReportDevice found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!found || Core::IsModRoot(*found)) return std::string();
  return GetReportDeviceName(found);
}

}  // namespace VLKSDL_PRIVATE
