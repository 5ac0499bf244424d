#include "sim/topology_derived_values.h"

#include "sim/json_values.h"
#include "sim/logical_drive_structures.h"

namespace Sim {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A list of object under key; null where there is none.
template <typename J>
J* ListAt(J& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? &*found : nullptr;
}

// Calls visit(shaped list, wanted list, got list) for each list of drives
// that get numbers (a controller's physical drives, an array's logical
// drives) found in all three forms at the same places.
template <typename Visit>
void ForEachDriveList(ordered_json& shaped, const json& wanted, const json& got, const Visit& visit) {
  ordered_json* controllers = ListAt(shaped, "controllers");
  const json* wantedControllers = ListAt(wanted, "controllers");
  const json* gotControllers = ListAt(got, "controllers");
  if (controllers == nullptr || wantedControllers == nullptr || gotControllers == nullptr ||
      controllers->size() != wantedControllers->size() || controllers->size() != gotControllers->size())
    return;
  const auto visitList = [&visit](ordered_json& in, const json& w, const json& g, const char* key) {
    ordered_json* list = ListAt(in, key);
    const json* wantedList = ListAt(w, key);
    const json* gotList = ListAt(g, key);
    if (list != nullptr && wantedList != nullptr && gotList != nullptr && list->size() == wantedList->size() &&
        list->size() == gotList->size())
      visit(*list, *wantedList, *gotList);
  };
  for (std::size_t i = 0; i < controllers->size(); ++i) {
    ordered_json& controller = (*controllers)[i];
    visitList(controller, (*wantedControllers)[i], (*gotControllers)[i], "physicalDrives");
    ordered_json* arrays = ListAt(controller, "arrays");
    const json* wantedArrays = ListAt((*wantedControllers)[i], "arrays");
    const json* gotArrays = ListAt((*gotControllers)[i], "arrays");
    if (arrays == nullptr || wantedArrays == nullptr || gotArrays == nullptr || arrays->size() != wantedArrays->size() ||
        arrays->size() != gotArrays->size())
      continue;
    for (std::size_t a = 0; a < arrays->size(); ++a)
      visitList((*arrays)[a], (*wantedArrays)[a], (*gotArrays)[a], "logicalDrives");
  }
}

}  // namespace

void PinDerivedNumbers(ordered_json& shaped, const json& now) {
  bool derived = false;
  ForEachDriveList(shaped, now, now, [&derived](const ordered_json& drives, const json&, const json&) {
    for (const ordered_json& drive : drives) derived = derived || (drive.is_object() && !drive.contains("number"));
  });
  // Each round pins the numbers that moved; pinning one can move another
  // left to the loader.
  for (int round = 0; derived && round < 8; ++round) {
    Topology again;
    std::string error;
    if (!ParseTopology(shaped.dump(), again, error)) return;
    const json reread = TopologyToJson(again);
    bool pinned = false;
    ForEachDriveList(shaped, now, reread, [&pinned](ordered_json& drives, const json& wanted, const json& got) {
      for (std::size_t k = 0; k < drives.size(); ++k) {
        const auto want = wanted[k].find("number");
        if (!drives[k].is_object() || drives[k].contains("number") || want == wanted[k].end() ||
            !want->is_number_unsigned() || *want == got[k].value("number", json()))
          continue;
        drives[k]["number"] = want->get<std::uint64_t>();
        pinned = true;
      }
    });
    if (!pinned) return;
  }
}

void DropDerivedOffsets(ordered_json& shaped, const Topology& asRead, const Topology& now) {
  ordered_json* controllers = ListAt(shaped, "controllers");
  if (controllers == nullptr || controllers->size() != now.controllers.size()) return;
  for (std::size_t c = 0; c < now.controllers.size(); ++c) {
    const Controller& controller = now.controllers[c];
    ordered_json* arrays = ListAt((*controllers)[c], "arrays");
    if (arrays == nullptr || arrays->size() != controller.arrays.size()) continue;
    for (std::size_t a = 0; a < controller.arrays.size(); ++a) {
      const Array& array = controller.arrays[a];
      ordered_json* drives = ListAt((*arrays)[a], "logicalDrives");
      if (drives == nullptr || drives->size() != array.logicalDrives.size() ||
          (*arrays)[a].value("id", std::string()) != array.id)
        continue;
      const Array* read = nullptr;
      if (c < asRead.controllers.size())
        for (const Array& each : asRead.controllers[c].arrays)
          if (each.id == array.id) read = &each;
      const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, array);
      std::uint64_t behind = 0;  // where the drive before ends
      for (std::size_t k = 0; k < extents.size(); ++k) {
        const LogicalDrive& drive = array.logicalDrives[k];
        ordered_json& entry = (*drives)[k];
        std::uint64_t number = 0;
        const auto ownNumber = entry.find("number");
        const bool sameDrive = entry.is_object() && (ownNumber == entry.end() ||
                                                     (Json::ToUnsigned(*ownNumber, number) && number == drive.number));
        bool fileHeld = false;
        if (read != nullptr)
          for (const LogicalDrive& before : read->logicalDrives)
            if (before.number == drive.number) fileHeld = before.dataOffset.has_value();
        if (sameDrive && !fileHeld && extents[k].dataOffset == behind) entry.erase("dataOffset");
        behind = extents[k].dataOffset + extents[k].blocksPerDrive;
      }
    }
  }
}

}  // namespace Sim
