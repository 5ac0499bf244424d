/*
 * Reads devices and capability trees so that an absent pointer gives an empty result, false or 0.
 * Calls can therefore be nested without checks in between, as in TextOf(FirstChild(node), name),
 * where a childless node yields empty text.
 */
#include "sal/dialogs/reshape_note_helpers.h"

#include "common/string_utils.h"
#include "core/device_association.h"

namespace VLKSAL_PRIVATE {

// NumberTemplate("ID", {5, -1}) gives "ID|5|-1"; an empty list leaves the id alone.
std::string NumberTemplate(const std::string& id, std::initializer_list<std::int64_t> numbers) {
  std::string text = id;
  for (std::int64_t number : numbers) text.append("|").append(std::to_string(number));
  return text;
}

bool IsDualDomainController(const Common::shared_ptr<Core::Device>& controller) {
  return controller && controller->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" &&
         controller->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED");
}

Core::DeviceFinder::DeviceList LogicalDrivesBelow(const Common::shared_ptr<Core::Device>& device) {
  Core::DeviceFinder::DeviceList drives;
  if (!device) return drives;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return drives;
}

// A result of 0 or 1 also makes WastesCapacity skip every interface, so an array without the
// association draws no capacity warning.
unsigned int DataDriveCount(const Common::shared_ptr<Core::Device>& array) {
  if (!array || !array->HasAssociation("ASSOCIATION_DATA_DRIVE")) return 0;
  const Common::shared_ptr<Core::DeviceAssociation> drives = array->GetAssociation("ASSOCIATION_DATA_DRIVE");
  return drives ? static_cast<unsigned int>(drives->Size()) : 0u;
}

// An existing node may still hold a null first child, which is passed on as it is; TextOf and
// ChildWith accept that.
CapabilityNode FirstChild(const CapabilityNode& node) {
  if (!node || node->Begin() == node->End()) return CapabilityNode();
  return *node->Begin();
}

std::string TextOf(const CapabilityNode& node, const std::string& name) {
  return node ? static_cast<Core::AttributeSource&>(*node).GetValueFor(name) : std::string();
}

// Null children are skipped, and among duplicates the first in child order wins.
CapabilityNode ChildWith(const CapabilityNode& node, const std::string& name, const std::string& value) {
  if (!node) return CapabilityNode();
  for (auto it = node->Begin(); it != node->End(); ++it) {
    if (*it && static_cast<Core::AttributeSource&>(**it).GetValueFor(name) == value) return *it;
  }
  return CapabilityNode();
}

std::int32_t NumberProperty(const VLKSAL::OperationControl& control, const std::string& key) {
  return Common::StringToNumber(control.GetProperty(key));
}

}  // namespace VLKSAL_PRIVATE
