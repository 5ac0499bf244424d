/*
 * Builds display names as a text id followed by its arguments, joined by "|", rather than as
 * finished text. A controller's form follows from its slot and blade slot, and the name, marketing
 * name and location are set together so that they agree. An array's form follows from its type
 * first and its spare drives second, with its label and logical drive count as arguments.
 */
#include "sal/views/device_display_names.h"

#include "core/device_finder.h"
#include "core/controller_slot.h"

namespace VLKSAL_PRIVATE {

namespace {

// Each longer overload extends the shorter one, so the arguments keep their order: "X", "a" and
// "b" give "X|a|b".
std::string Joined(const char* id, const std::string& a) { return std::string(id) + "|" + a; }
std::string Joined(const char* id, const std::string& a, const std::string& b) { return Joined(id, a) + "|" + b; }
std::string Joined(const char* id, const std::string& a, const std::string& b, const std::string& c) {
  return Joined(id, a, b) + "|" + c;
}

}  // namespace

void GetControllerNameAndLocation(Common::shared_ptr<Core::Device> controller, bool& embedded, std::string& location,
                                  std::string& name, std::string& marketingName) {
  // Defaults are set before the check, so the early return, also taken for a null controller,
  // still leaves these three outputs defined.
  location.assign("STR_CONTROLLER_LOCATION_UNKNOWN");
  name.clear();
  embedded = false;
  if (!controller || !controller->HasAttribute("ATTR_NAME_SLOT") || !controller->HasAttribute("ATTR_NAME_CONTROLLER_NAME")) {
    return;
  }
  const std::string slot = controller->GetValueFor("ATTR_NAME_SLOT");
  const std::string n = controller->GetValueFor("ATTR_NAME_CONTROLLER_NAME");
  const std::string m = controller->GetValueFor("ATTR_NAME_MARKETING_NAME");
  // A blade slot of "0" counts as having no blade.
  const bool blade = controller->HasAttribute("ATTR_NAME_BLADE_SLOT") &&
                     controller->GetValueFor("ATTR_NAME_BLADE_SLOT") != "0";
  const std::string b = blade ? controller->GetValueFor("ATTR_NAME_BLADE_SLOT") : std::string();
  // The order of the tests matters. An unknown slot wins over any blade and keeps the default
  // location, and slot "0" with a blade must be tested before slot "0" alone. Slot "0", blade "3"
  // and name "N" give "STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT|N|3".
  if (Core::IsUnknownControllerSlot(slot)) {
    name = Joined("STR_CONTROLLER_NAME_UNKNOWN_SLOT", n);
    marketingName = Joined("STR_CONTROLLER_NAME_UNKNOWN_SLOT", m);
  } else if (slot == "0" && blade) {
    name = Joined("STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT", n, b);
    marketingName = Joined("STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT", m, b);
    location = Joined("STR_CONTROLLER_LOCATION_BLADE_EMBEDDED", b);
    embedded = true;
  } else if (slot == "0") {
    name = Joined("STR_CONTROLLER_NAME_EMBEDDED_SLOT", n);
    marketingName = Joined("STR_CONTROLLER_NAME_EMBEDDED_SLOT", m);
    location.assign("STR_CONTROLLER_LOCATION_EMBEDDED");
    embedded = true;
  } else if (blade) {
    // The blade comes before the slot in the arguments: blade "3" and slot "2" end in "|3|2".
    name = Joined("STR_CONTROLLER_NAME_BLADE_SLOT", n, b, slot);
    marketingName = Joined("STR_CONTROLLER_NAME_BLADE_SLOT", m, b, slot);
    location = Joined("STR_CONTROLLER_LOCATION_BLADE_SLOT", b, slot);
  } else {
    name = Joined("STR_CONTROLLER_NAME_SLOT", n, slot);
    marketingName = Joined("STR_CONTROLLER_NAME_SLOT", m, slot);
    location = Joined("STR_CONTROLLER_LOCATION_SLOT", slot);
  }
}

std::string GetArrayDisplayName(const Common::shared_ptr<Core::Device>& array) {
  const char* id = STR_ARRAY_NAME;
  // The array must not be null. The type is tested before the spares, so a backup or cache array
  // that has spare drives keeps its own text id.
  if (array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP") ||
      array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN")) {
    id = STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME;
  } else if (array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) {
    id = STR_CACHE_ARRAY_NAME;
  } else if (array->HasAssociation("ASSOCIATION_SPARE_DRIVE")) {
    id = STR_ARRAY_NAME_WITH_SPARE;
  }
  // Only the number of drives found is used, not their order: label "A" with two logical drives
  // and no spare gives "STR_ARRAY_NAME|A|2".
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return Joined(id, array->GetValueFor("ATTR_NAME_ARRAY_LABEL"), std::to_string(drives.size()));
}

}  // namespace VLKSAL_PRIVATE
