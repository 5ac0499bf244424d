/*
 * Finds out whether a controller is first in the system's boot order and records the answer as an
 * attribute. The filter turns away devices for which the question has no meaning; the visit then
 * reads slot and subsystem id without checking that they exist, so it relies on the filter having
 * passed the controller. Both values are text and go through the same number parser before the
 * lookup.
 */
#include "operations/info/read_array_controller_bootable_status.h"

#include <cctype>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/filter.h"
#include "core/controller_slot.h"
#include "sysmod/boot_order.h"
#include "sysmod/legacy_ev_interface.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// Serves as `ReadArrayControllerBootableStatus::pFilterImpl() const::ReadArrayControllerBootableStatus`.
class BootableStatusFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    namespace Reason = Interface::NIMBMod::UnavailableOperationReason;
    Core::FilterReturn result;
    // The null test must come first, as the later tests use the device. A device of another type
    // is not applicable even where the legacy interface is missing, because that is checked
    // second.
    if (!device || !device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                              AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    if (!Core::SysMod::IsLegacyEVAvailable()) {
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED);
      return result;
    }
    // The slot's value is examined only once the attribute is known to exist. For a cabinet, the
    // attribute's presence is enough, whatever its value. A device that passes leaves with no
    // reason set.
    if (!device->HasAttribute(AC::ATTR_NAME_SLOT) || !device->HasAttribute(AC::ATTR_NAME_SUBSYSTEM_ID) ||
        Core::IsUnknownControllerSlot(device->GetValueFor(AC::ATTR_NAME_SLOT)) ||
        device->HasAttribute(AC::ATTR_NAME_CABINET))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

std::int64_t ReadArrayControllerBootableStatus::TextToNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  // Takes a single sign, so "-12x" gives -12 but "+-5" gives 0, as the second sign is not a digit.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t value = 0;
  // Digits add up in an unsigned value, where overflow wraps instead of being undefined. The cast
  // keeps isdigit defined for bytes that are negative as plain char.
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
  const std::int64_t number = static_cast<std::int64_t>(value);
  return negative ? -number : number;
}

std::string ReadArrayControllerBootableStatus::nameImpl() const {
  return AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerBootableStatus::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new BootableStatusFilter());
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  // A copy, because its last digit may be cut off below: "12" becomes "1", while a one-digit "3"
  // stays whole and never turns into empty text, which would parse as slot 0.
  std::string slotText = controller.GetValueFor(AC::ATTR_NAME_SLOT);
  const std::uint32_t subsystemId =
      static_cast<std::uint32_t>(TextToNumber(controller.GetValueFor(AC::ATTR_NAME_SUBSYSTEM_ID)));
  // This family reports the slot with one more digit at its end.
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO) &&
      slotText.size() > 1)
    slotText.pop_back();
  // The records hold a slot byte: the slot is compared by its low 8 bits.
  const std::uint8_t slot = static_cast<std::uint8_t>(TextToNumber(slotText));
  const bool boot = Core::SysMod::BootUtils::IsFirstRecord(slot, subsystemId);
  // Written for both outcomes. A controller that is not first is a false answer, not a failure, so
  // the operation still returns success.
  controller.SetAttribute(Core::Attribute(
      AC::ATTR_NAME_IS_BOOT_CONTROLLER, boot ? AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE : AC::ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE));
  return result;
}

}  // namespace Operations
