#include "cli/targets/display_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>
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
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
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

// The spare association's name, made once: every device keyed asks for it.
const std::string& SpareAssociation() {
  static const std::string kName = Array::ASSOCIATION_SPARE_DRIVE;
  return kName;
}

std::string ArrayDriveKey(const Handle& device, const Handle& array) {
  return array->GetValueFor(Array::ATTR_NAME_ARRAY_NUMBER) + ":" + GetDeviceTypeText(device, 0);
}

}  // namespace

namespace {

// A drive that PickSpareArray may place under one of its arrays: an
// assigned physical drive with a spare association.
bool IsPlacedSpare(const Handle& device) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
         device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE) &&
         !device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
         device->HasAssociation(SpareAssociation());
}

}  // namespace

Handle PickSpareArray(const Handle& device, bool reset) {
  if (reset) TakenKeys().clear();
  if (!IsPlacedSpare(device)) return device;
  const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(SpareAssociation());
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
  if (!device || !device->HasAssociation(SpareAssociation())) return;
  const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(SpareAssociation());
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

// The texts of one sort: every device of a list sorted for display names
// its controller in its key, and its storage enclosure (physical view) or
// its array (logical view), which most devices of the list share. The
// texts are kept by device for the one sort only: the tree does not change
// while a list is sorted, and the next sort names them afresh.
struct SortTextMemo {
  const Core::Device* controller = nullptr;
  std::string controllerText;
  std::unordered_map<const Core::Device*, Handle> controllerOfParent;
  std::unordered_map<const Core::Device*, std::string> groupTexts;
};

// GetControllerOfDevice, the walk above a device's parent made once per
// parent: the drives of one cage or array share it.
Handle ControllerOf(const Handle& device, SortTextMemo& memo) {
  if (!device->HasParent() || device->HasAttribute(Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_NAME)) {
    return device;
  }
  const Handle parent = device->GetParent();
  if (!parent) return device;
  auto found = memo.controllerOfParent.find(parent.get());
  if (found == memo.controllerOfParent.end()) {
    found = memo.controllerOfParent.emplace(parent.get(), GetControllerOfDevice(parent)).first;
  }
  return found->second;
}

// Appends the text of the controller of device to key.
void AppendControllerText(std::string& key, const Handle& device, SortTextMemo* memo) {
  if (memo == nullptr) {
    key += GetDeviceTypeText(GetControllerOfDevice(device), 0);
    return;
  }
  const Handle controller = ControllerOf(device, *memo);
  if (memo->controller == nullptr || memo->controller != controller.get()) {
    memo->controllerText = GetDeviceTypeText(controller, 0);
    memo->controller = controller.get();
  }
  key += memo->controllerText;
}

// Appends the padded text of the enclosure or array group that holds a
// device to key.
void AppendGroupText(std::string& key, const Handle& group, SortTextMemo* memo) {
  if (memo == nullptr || !group) {
    key += GetDeviceTypeText(group, 6);
    return;
  }
  auto found = memo->groupTexts.find(group.get());
  if (found == memo->groupTexts.end()) {
    found = memo->groupTexts.emplace(group.get(), GetDeviceTypeText(group, 6)).first;
  }
  key += found->second;
}

// The own text of a device in its key: its mode-6 device text. A physical
// drive that no read placed (its identify failed at its first read, so it
// has no box or bay) would be its unique id, "AC:...,PD:0", which sorts
// before "array": a data drive would come before its own array, and "show
// config", which prints an array's heading at the array, would list it in
// the group printed before, apart from its array ("ctrl slot=0 show
// config" with IDENTIFY PHYSICAL DRIVE refused for a RAID 1 member). It
// is keyed by the bus and target it is listed by instead.
std::string OwnText(const Handle& device, const std::string& type) {
  if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE && device->HasAttribute(PD::ATTR_NAME_SCSI_BUS) &&
      !(device->HasAttribute(PD::ATTR_NAME_BOX) && device->HasAttribute(PD::ATTR_NAME_BAY))) {
    return "physicaldrive " + PadWithZeros(device->GetValueFor(PD::ATTR_NAME_SCSI_BUS), 6) + ":" +
           PadWithZeros(device->GetValueFor(PD::ATTR_NAME_SCSI_ID), 6);
  }
  return GetDeviceTypeText(device, 6);
}

// The key of device. placed tells whether placing the device in the
// logical view may record a key: it has spares' arrays to be placed under,
// or it is an array, which is recorded under itself.
std::string SortKey(const Handle& device, bool physicalView, SortTextMemo* memo, bool* placed = nullptr) {
  if (placed != nullptr) *placed = false;
  if (!device) return "";
  const std::string type = TypeOf(device);
  std::string key;
  // Room for the longest keys (a logical drive's), so the key is built
  // without growing.
  key.reserve(192);
  AppendControllerText(key, device, memo);
  key.append(" ");
  if (type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    return key.append(device->GetValueFor(Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_SERIAL_NUMBER));
  }
  if (physicalView) {
    if (device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE) &&
        !device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
      key += "AAA ";
    }
    AppendGroupText(key, GetEnclosureOfDevice(device), memo);
  } else {
    const Handle placement = PickSpareArray(device, true);
    const Handle array = GetArrayOfDevice(placement);
    // A device outside any array is grouped by its own text, and so is a
    // drive whose array membership was never read: keyed by its unique id
    // ("AC:...,PD:0", below "array") it would head the controller's list,
    // and "show config" and "pd all show" would print it under an
    // "unassigned" heading of its own before the arrays, the unassigned
    // drives read then following the last array without their heading
    // ("ctrl slot=0 show config" with IDENTIFY PHYSICAL DRIVE refused for
    // one unassigned drive). It takes the own text it is keyed by, which
    // puts it among the other unassigned drives.
    if (array == device) {
      key += OwnText(device, type);
    } else {
      AppendGroupText(key, array, memo);
    }
    RecordArrayDriveKey(device, placement);
    // Only a spare is placed elsewhere; anything else records a key only
    // when it is an array itself.
    if (placed != nullptr) {
      *placed = device->HasAttribute(Array::ATTR_NAME_ARRAY_NUMBER) || device->HasAssociation(SpareAssociation());
    }
  }
  key += ' ';
  if (type == Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP ||
      type == Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER) {
    std::string sepKey(1, 'z');
    return sepKey.append(GetDeviceTypeText(device, 6)).append(" ");
  }
  if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE && device->HasAssociation(SpareAssociation())) {
    key += 'z';
  } else if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    key.append(GetArrayDisplayName(device, 6)).append(" ");
    key.append(PadWithZeros(device->GetValueFor(LD::ATTR_NAME_DATA_OFFSET), 32));
  }
  return key.append(OwnText(device, type)).append(" ");
}

// What SortKey does to the key lists, without making the key: nothing for
// no device, a controller or the physical view; else the placement of the
// device (a spare under the next array not taken) recorded.
void RecordPlacement(const Handle& device, bool physicalView) {
  if (!device || physicalView) return;
  if (device->ValueTextIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return;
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
  // Whether each device's placement changes the key lists at all.
  std::vector<bool> placed(original.size(), false);
  SortTextMemo memo;
  for (size_t i = 0; i < original.size(); ++i) {
    bool changes = false;
    keyed.emplace_back(SortKey(original[i], physicalView, &memo, &changes), i);
    placed[i] = changes;
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  devices.clear();
  for (const auto& entry : keyed) devices.push_back(original[entry.second]);
  // The key lists end as a fresh computation leaves them that runs from
  // the first device up to the one placed last, which is what the printers
  // that go on picking spares find. Only the devices whose placement
  // records a key are placed again, and the last one, whose placement
  // leaves the handed-out list as it ends.
  if (keyed.empty()) return;
  ClearSortKeyLists();
  const size_t last = keyed.back().second;
  for (size_t i = 0; i <= last; ++i) {
    if (placed[i] || i == last) RecordPlacement(original[i], physicalView);
  }
}
