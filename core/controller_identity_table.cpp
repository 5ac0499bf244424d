#include "core/controller_identity_table.h"

#include <cctype>

#include "common/map.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/global_capability_mask.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::ControllerModel;
using Core::SysMod::PciControllerIdentity;

// Board id (unsigned decimal text) to controller name, and controller name
// to firmware family; filled together on the first lookup.
Common::map<std::string, std::string>& BoardIdToControllerName() {
  static Common::map<std::string, std::string>* table = new Common::map<std::string, std::string>;
  return *table;
}

Common::map<std::string, std::string>& ControllerNameToFirmwareFamily() {
  static Common::map<std::string, std::string>* table = new Common::map<std::string, std::string>;
  return *table;
}

void FillTables() {
  Common::map<std::string, std::string>& boards = BoardIdToControllerName();
  if (!boards.empty()) return;
  Common::map<std::string, std::string>& families = ControllerNameToFirmwareFamily();
  families.clear();
  for (const ControllerModel& model : Core::SysMod::ControllerModels()) {
    for (std::uint32_t boardId : model.boardIds) {
      if (boardId == 0) break;
      boards[std::to_string(boardId)] = model.controllerName;
    }
    families[model.controllerName] = model.firmwareFamily;
  }
  families[AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC] = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

// Leading white space, an optional sign, then decimal digits up to the
// first other character, modulo 2^32; no digit gives 0.
std::uint32_t ReadUnsigned32(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return negative ? 0u - value : value;
}

}  // namespace

namespace Core::SysMod {

const ControllerModel* FindControllerModel(const std::string& controllerName) {
  for (const ControllerModel& model : ControllerModels())
    if (controllerName == model.controllerName) return &model;
  return nullptr;
}

}  // namespace Core::SysMod

std::string LookupControllerIdentity(const std::string& boardIdText, const std::string& pciIdText) {
  FillTables();
  if (!boardIdText.empty()) {
    const std::uint32_t board = ReadUnsigned32(boardIdText);
    const std::uint32_t pci = ReadUnsigned32(pciIdText);
    for (const PciControllerIdentity* row = Core::SysMod::PciControllerIdentityTable(); row->boardIdHigh != 0;
         ++row) {
      if (row->boardIdHigh == (board >> 16) && row->pciIdHigh == (pci >> 16) && row->pciIdLow == (pci & 0xFFFF) &&
          row->boardIdLow == (board & 0xFFFF))
        return row->controllerName;
    }
  }
  Common::map<std::string, std::string>& boards = BoardIdToControllerName();
  const auto known = boards.find(boardIdText);
  if (known != boards.end()) return known->second;
  if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport)
    return AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC;
  return std::string();
}

std::string GetFirmwareFamilyForControllerName(const std::string& controllerName) {
  LookupControllerIdentity(std::string(), std::string());
  if (!controllerName.empty()) {
    for (const PciControllerIdentity* row = Core::SysMod::PciControllerIdentityTable(); row->boardIdHigh != 0; ++row)
      if (controllerName == row->controllerName) return row->firmwareFamily;
  }
  Common::map<std::string, std::string>& families = ControllerNameToFirmwareFamily();
  const auto known = families.find(controllerName);
  return known == families.end() ? std::string() : known->second;
}
