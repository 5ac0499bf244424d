#include "core/controller_identity_table.h"

#include "common/map.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/global_capability_mask.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::ControllerModel;
using Core::SysMod::PciControllerIdentity;
typedef Common::map<std::string, std::string> TextMap;

// Board id (unsigned decimal text) to controller name, and controller name
// to firmware family; filled together on the first lookup
// (`gBoardIdToControllerName`, `gControllerNameToFirmwareFamily`). They
// are filled from the name constants, so a table built before main could
// meet constants of another unit not yet made.
TextMap& BoardIdToControllerName() {
  static TextMap* table = new TextMap;
  return *table;
}

TextMap& ControllerNameToFirmwareFamily() {
  static TextMap* table = new TextMap;
  return *table;
}

void FillTables() {
  TextMap& boards = BoardIdToControllerName();
  if (!boards.empty()) return;
  TextMap& families = ControllerNameToFirmwareFamily();
  families.clear();
  for (const ControllerModel& model : Core::SysMod::ControllerModels()) {
    for (std::uint32_t boardId : model.boardIds) {
      if (boardId == 0) break;
      boards[std::to_string(boardId)] = model.controllerName;
    }
    families[model.controllerName] = model.firmwareFamily;
  }
  families[AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC] =
      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

// The PCI row naming the pair, matched on all four halves; null when none.
const PciControllerIdentity* FindPciRow(std::uint32_t board,
                                        std::uint32_t pci) {
  for (const PciControllerIdentity* row =
           Core::SysMod::PciControllerIdentityTable();
       row->boardIdHigh != 0; ++row) {
    if (row->boardIdHigh == (board >> 16) && row->pciIdHigh == (pci >> 16) &&
        row->pciIdLow == (pci & 0xFFFF) && row->boardIdLow == (board & 0xFFFF))
      return row;
  }
  return nullptr;
}

}  // namespace

namespace Core::SysMod {

const ControllerModel* FindControllerModel(const std::string& controllerName) {
  for (const ControllerModel& model : ControllerModels())
    if (controllerName == model.controllerName) return &model;
  return nullptr;
}

bool HasDataLossFirmware(const std::string& controllerName, const std::string& firmwareVersion) {
  const ControllerModel* model = FindControllerModel(controllerName);
  return model != nullptr && model->dataLossFirmware && firmwareVersion == kDataLossFirmwareVersion;
}

std::vector<std::string> DataLossFirmwareDesignations() {
  static const std::string kFamilyName = "Corvex ";
  std::vector<std::string> designations;
  for (const ControllerModel& model : ControllerModels()) {
    if (!model.dataLossFirmware) continue;
    std::string name = model.modelName;
    if (name.compare(0, kFamilyName.size(), kFamilyName) == 0) name.erase(0, kFamilyName.size());
    designations.push_back(name);
  }
  return designations;
}

std::vector<std::string> BoardIdTableControllerNames() {
  FillTables();
  std::vector<std::string> names;
  for (const auto& entry : BoardIdToControllerName()) names.push_back(entry.second);
  return names;
}

bool IsPciIdentityName(const std::string& controllerName) {
  for (const PciControllerIdentity* row = PciControllerIdentityTable(); row->boardIdHigh != 0; ++row)
    if (controllerName == row->controllerName) return true;
  return false;
}

}  // namespace Core::SysMod

std::string LookupControllerIdentity(const std::string& boardIdText,
                                     const std::string& pciIdText) {
  FillTables();
  if (!boardIdText.empty()) {
    const PciControllerIdentity* row =
        FindPciRow(Common::StringToNumber<std::uint32_t>(boardIdText),
                   Common::StringToNumber<std::uint32_t>(pciIdText));
    if (row != nullptr) return row->controllerName;
  }
  TextMap& boards = BoardIdToControllerName();
  const auto known = boards.find(boardIdText);
  if (known != boards.end()) return known->second;
  if (Interface::StorageMod::GlobalCapabilityMaskClass::
          m_EnableGenericControllerSupport)
    return AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC;
  return std::string();
}

std::string GetFirmwareFamilyForControllerName(
    const std::string& controllerName) {
  FillTables();
  if (!controllerName.empty()) {
    for (const PciControllerIdentity* row =
             Core::SysMod::PciControllerIdentityTable();
         row->boardIdHigh != 0; ++row)
      if (controllerName == row->controllerName) return row->firmwareFamily;
  }
  TextMap& families = ControllerNameToFirmwareFamily();
  const auto known = families.find(controllerName);
  return known == families.end() ? std::string() : known->second;
}
