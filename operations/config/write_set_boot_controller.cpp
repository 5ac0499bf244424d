#include "operations/config/write_set_boot_controller.h"

#include <cstdint>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "core/controller_slot.h"
#include "operations/info/read_array_controller_bootable_status.h"
#include "sysmod/boot_order.h"
#include "sysmod/efi_variables.h"
#include "sysmod/legacy_ev_interface.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr char kBootControllerOrder[] = "TVHORD";
// A slot past one byte is refused, never cut to the slot of another controller.
constexpr std::int64_t kLargestRecordSlot = 0xFF;

class WriteSetBootControllerFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE);
      return result;
    }
    if (!Core::SysMod::IsLegacyEVAvailable()) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    if (!device || !device->HasAttribute(AC::ATTR_NAME_SLOT) ||
        Core::IsUnknownControllerSlot(device->GetValueFor(AC::ATTR_NAME_SLOT))) {
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    // One byte of the order, read the way the visit reads and writes it:
    // the legacy interface. Through ReadEFIVariable, which serves TVHRRAC
    // on an EFI machine alone, the probe would fail on every machine the
    // step before let through, and a controller of a machine without EFI
    // whose ROM holds TVHORD would be refused as "not found".
    std::uint8_t probe = 0;
    std::uint32_t length = sizeof probe;
    if (!Core::SysMod::g_legacyEVInterface.ReadVariable(kBootControllerOrder, &probe, length))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetBootController::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  if (!Core::SysMod::IsLegacyEVAvailable()) return result;
  if (!controller.HasAttribute(AC::ATTR_NAME_SLOT)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
  const std::string slotText = controller.GetValueFor(AC::ATTR_NAME_SLOT);
  const std::int64_t slotNumber = ReadArrayControllerBootableStatus::TextToNumber(slotText);
  // A slot beyond a record's byte is refused rather than cut to its low
  // byte: slot 256 would otherwise move slot 0's record first (two
  // controllers of one model in slots 0 and 256: making the second the
  // boot controller would make the first one so, and report success).
  if (Core::IsUnknownControllerSlot(slotText) || slotNumber < 0 || slotNumber > kLargestRecordSlot) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_SLOT, result);
    return result;
  }
  const std::uint8_t slot = static_cast<std::uint8_t>(slotNumber);
  // The subsystem id text read as a signed decimal (" -5" is -5, no digits
  // 0), kept as its 32 bits.
  const std::uint32_t subsystemId = Common::StringToNumber<std::uint32_t>(controller.GetValueFor(AC::ATTR_NAME_SUBSYSTEM_ID));
  const std::int32_t identifier = static_cast<std::int32_t>(subsystemId);

  if (Core::SysMod::BootUtils::FindRecord(slot, identifier) < 0) {
    if (!controller.HasAttribute(AC::ATTR_NAME_PCI_BUS) || !controller.HasAttribute(AC::ATTR_NAME_PCI_FUNCTION))
      return Core::OperationReturn(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    const std::uint8_t bus = Common::StringToNumber<std::uint8_t>(controller.GetValueFor(AC::ATTR_NAME_PCI_BUS));
    const std::uint8_t function = Common::StringToNumber<std::uint8_t>(controller.GetValueFor(AC::ATTR_NAME_PCI_FUNCTION));
    Core::SysMod::BootUtils::AddRecord(identifier, slot, bus, function);
    if (Core::SysMod::BootUtils::FindRecord(slot, identifier) < 0)
      return Core::OperationReturn(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_ADD_FAILED);
  }
  if (!Core::SysMod::SetBootControllerOrder(slot, subsystemId))
    return Core::OperationReturn(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_SET_FAILED);
  return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
}

std::string WriteSetBootController::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_BOOT_CONTROLLER;
}

Common::shared_ptr<Core::Filter> WriteSetBootController::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetBootControllerFilter());
}

}  // namespace Operations
