#include "cli/targets/display_order.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_association.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace Array = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

// Array-drive keys of the devices placed under an array so far. Only
// membership is ever asked, so the keys are kept hashed: every device of a
// sort records its key, and a list would be searched once per device.
std::unordered_set<std::string>& ArrayDriveKeys() {
  static std::unordered_set<std::string> keys;
  return keys;
}

// The array-drive keys handed out by PickSpareArray. The keys taken are
// these and every key of ArrayDriveKeys (which only grows until both are
// cleared), so the placed keys are never copied in here.
std::unordered_set<std::string>& TakenKeys() {
  static std::unordered_set<std::string> keys;
  return keys;
}

bool IsTaken(const std::string& key) { return TakenKeys().count(key) != 0 || ArrayDriveKeys().count(key) != 0; }

std::string TypeOf(const Handle& device) { return device->GetValueFor(Dev::ATTR_NAME_TYPE); }

std::string ArrayDriveKey(const Handle& device, const Handle& array) {
  return array->GetValueFor(Array::ATTR_NAME_ARRAY_NUMBER) + ":" + GetDeviceTypeText(device, 0);
}

}  // namespace

Handle PickSpareArray(const Handle& device, bool reset) {
  if (reset) TakenKeys().clear();
  if (!device || TypeOf(device) != PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || !device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE) ||
      device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
      !device->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
    return device;
  }
  const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(Array::ASSOCIATION_SPARE_DRIVE);
  if (!arrays) return device;
  for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
    const Handle array = *it;
    if (!array || !array->HasAttribute(Array::ATTR_NAME_ARRAY_NUMBER)) continue;
    const std::string key = ArrayDriveKey(device, array);
    if (IsTaken(key)) continue;
    TakenKeys().insert(key);
    return array;
  }
  return device;
}

void RecordArrayDriveKey(const Handle& device, const Handle& array) {
  if (!device || !array || !array->HasAttribute(Array::ATTR_NAME_ARRAY_NUMBER)) return;
  const std::string key = ArrayDriveKey(device, array);
  ArrayDriveKeys().insert(key);
}

void RecordSpareOutsideArray(const Handle& device, const std::string& label) {
  if (!device || !device->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) return;
  const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(Array::ASSOCIATION_SPARE_DRIVE);
  if (!arrays) return;
  for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
    if (*it && !(*it)->HasAttributeAndIs(Array::ATTR_NAME_ARRAY_LABEL, label)) RecordArrayDriveKey(device, *it);
  }
}

void ClearSortKeyLists() {
  ArrayDriveKeys().clear();
  TakenKeys().clear();
}

namespace {

// The text of the controller last named in one sort: every device of a
// list sorted for display names its controller in its key, and the devices
// of a list are mostly one controller's.
struct ControllerTextMemo {
  const Core::Device* controller = nullptr;
  std::string text;
};

std::string ControllerText(const Handle& device, ControllerTextMemo* memo) {
  const Handle controller = GetControllerOfDevice(device);
  if (memo == nullptr) return GetDeviceTypeText(controller, 0);
  if (memo->controller == nullptr || memo->controller != controller.get()) {
    memo->text = GetDeviceTypeText(controller, 0);
    memo->controller = controller.get();
  }
  return memo->text;
}

std::string SortKey(const Handle& device, bool physicalView, ControllerTextMemo* memo) {
  if (!device) return "";
  const std::string type = TypeOf(device);
  std::string key = ControllerText(device, memo);
  key.append(" ");
  if (type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    return key.append(device->GetValueFor(Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_SERIAL_NUMBER));
  }
  if (physicalView) {
    if (device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE) &&
        !device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
      key += "AAA ";
    }
    key += GetDeviceTypeText(GetEnclosureOfDevice(device), 6) + " ";
  } else {
    const Handle placement = PickSpareArray(device, true);
    key += GetDeviceTypeText(GetArrayOfDevice(placement), 6) + " ";
    RecordArrayDriveKey(device, placement);
  }
  std::string own = GetDeviceTypeText(device, 6) + " ";
  if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE && device->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
    own.insert(0, 1, 'z');
  } else if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    own = GetArrayDisplayName(device, 6) + " " + PadWithZeros(device->GetValueFor(LD::ATTR_NAME_DATA_OFFSET), 32) + own;
  }
  if (type == Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP ||
      type == Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER) {
    std::string sepKey(1, 'z');
    return sepKey.append(GetDeviceTypeText(device, 6)).append(" ");
  }
  return key + own;
}

// What SortKey does to the key lists, without making the key: nothing for
// no device, a controller or the physical view; else the placement of the
// device (a spare under the next array not taken) recorded.
void RecordPlacement(const Handle& device, bool physicalView) {
  if (!device || physicalView) return;
  if (TypeOf(device) == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return;
  RecordArrayDriveKey(device, PickSpareArray(device, true));
}

}  // namespace

std::string MakeDeviceSortKey(const Handle& device, bool physicalView) { return SortKey(device, physicalView, nullptr); }

void SortDevicesForDisplay(Common::list<Handle>& devices, bool physicalView) {
  // Keys are taken once, in list order, as the key lists stand (target
  // resolution may have recorded spares already); a stable sort keeps
  // devices of equal keys in their order and each device once.
  std::vector<Handle> original(devices.begin(), devices.end());
  std::vector<std::pair<std::string, size_t>> keyed;
  keyed.reserve(original.size());
  ControllerTextMemo memo;
  for (size_t i = 0; i < original.size(); ++i) keyed.emplace_back(SortKey(original[i], physicalView, &memo), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  devices.clear();
  for (const auto& entry : keyed) devices.push_back(original[entry.second]);
  // The key lists end as a fresh computation leaves them that runs from
  // the first device up to the one placed last, which is what the printers
  // that go on picking spares find.
  if (keyed.empty()) return;
  ClearSortKeyLists();
  for (size_t i = 0; i <= keyed.back().second; ++i) RecordPlacement(original[i], physicalView);
}
