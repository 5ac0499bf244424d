// The controller identity table: the one list of the Corvex controller
// models, one row per model, and the lookups that name a controller from
// the two numbers adapter discovery reads for it (board id and PCI id) and
// give a model's firmware family.
//
// Every list that is keyed by controller name (display names, model checks
// and the like) belongs here as a column of ControllerModel, so that a
// model is added or renamed in one place.
//
// Board ids carry a PCI vendor id in their upper 16 bits and the board's
// own number in the lower 16 bits. Models that share a board id are told
// apart by their PCI id through the PCI identity table.
//
// Not synchronised: the tables are filled on first use and read on the
// command executor thread.
#ifndef QMVLK_CORE_CONTROLLER_IDENTITY_TABLE_H_
#define QMVLK_CORE_CONTROLLER_IDENTITY_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Core::SysMod {

inline constexpr std::size_t kMaxBoardIdsPerModel = 3;

struct ControllerModel {
  const char* controllerName;  // an ATTR_VALUE_CONTROLLER_NAME_... value
  const char* modelName;       // the family name and the model designation
  const char* firmwareFamily;  // an ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_...
  // The board ids that name this model, 0 after the last. A board id that
  // two rows list names the later row's model.
  std::uint32_t boardIds[kMaxBoardIdsPerModel];
  // The model's firmware kDataLossFirmwareVersion can lose data during a
  // surface analysis scan: the controller is refused configuration until
  // its firmware is upgraded.
  bool dataLossFirmware = false;
};

// The firmware version that the models marked dataLossFirmware must not
// keep.
inline constexpr char kDataLossFirmwareVersion[] = "2.04";

// A model told apart from others on its board id by its PCI id.
struct PciControllerIdentity {
  std::uint16_t boardIdHigh;  // 0 marks the end of the table
  std::uint16_t pciIdHigh;
  std::uint16_t pciIdLow;
  std::uint16_t boardIdLow;
  const char* controllerName;
  const char* firmwareFamily;
};

// Every model, in table order.
std::span<const ControllerModel> ControllerModels();
// The row of a controller name; null when no model bears it.
const ControllerModel* FindControllerModel(const std::string& controllerName);
// Whether the controller name's model must not keep its firmware version
// (the whole text, compared exactly).
bool HasDataLossFirmware(const std::string& controllerName, const std::string& firmwareVersion);
// The designations of the models marked dataLossFirmware (the model names
// without the family name: "C400i"), in table order.
std::vector<std::string> DataLossFirmwareDesignations();

// The PCI identity table, ending with a row whose numbers are 0 and whose
// texts are empty.
const PciControllerIdentity* PciControllerIdentityTable();

// The controller name of each entry of the board-id table, in the table's
// order (ascending board-id text); a name appears once per board id that
// names it.
std::vector<std::string> BoardIdTableControllerNames();
// Whether a row of the PCI identity table bears the controller name.
bool IsPciIdentityName(const std::string& controllerName);

}  // namespace Core::SysMod

// Names the controller whose board id and PCI id are given, each as the
// unsigned decimal text of the 32-bit number, board id first. A PCI
// identity row wins over the board-id table; a board neither knows is
// ATTR_VALUE_CONTROLLER_NAME_GENERIC while generic-controller support is
// on (GlobalCapabilityMaskClass::m_EnableGenericControllerSupport,
// core/global_capability_mask.h), else unnamed (the empty text).
std::string LookupControllerIdentity(const std::string& boardIdText,
                                     const std::string& pciIdText);

// The firmware family of a controller name; empty for a name no table
// knows.
std::string GetFirmwareFamilyForControllerName(
    const std::string& controllerName);

#endif  // QMVLK_CORE_CONTROLLER_IDENTITY_TABLE_H_
