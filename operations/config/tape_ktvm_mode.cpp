#include "operations/config/tape_ktvm_mode.h"

#include <cstdint>

#include "command/scsi_mode_log_commands.h"
#include "core/attributes/configmod_tape_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/mod_root.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace Names = Interface::ConfigMod::TapeDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace TD = Interface::StorageMod::TapeDrive;

constexpr std::uint8_t kParameterListLength = 8;
constexpr std::uint8_t kKtvmPage = 0x3E;
constexpr std::uint8_t kKtvmPageLength = 2;

// Sends the KTVM page with the mode bit set or clear; a failure is
// recorded in result.
void SendKtvmMode(Schema::TapeDrive& drive, bool on, Core::OperationReturn& result) {
  std::uint8_t list[kParameterListLength] = {};
  list[4] = kKtvmPage;
  list[5] = kKtvmPageLength;
  list[6] = on ? 0x01 : 0x00;
  ModeSelect6 command(list, kParameterListLength);
  ExecuteAndRecordScsiCommand(command, drive, result);
}

// Offers the write only in the KTVM state it changes (wanted); a drive
// without KTVM offers neither write. One class serves
// WriteEnableKTVMModeFilter and WriteDisableKTVMModeFilter.
class KtvmModeFilter : public Core::Filter {
 public:
  KtvmModeFilter(const char* wanted, const char* otherwise) : m_wanted(wanted), m_otherwise(otherwise) {}

  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device || !device->HasAttribute(TD::ATTR_NAME_KTVM_MODE) ||
        device->GetValueFor(TD::ATTR_NAME_KTVM_MODE) == TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_KTVM_NOT_SUPPORTED);
      return result;
    }
    if (device->GetValueFor(TD::ATTR_NAME_KTVM_MODE) != m_wanted) result.SetUnavailableReason(m_otherwise);
    return result;
  }

 private:
  const char* m_wanted;
  const char* m_otherwise;
};

}  // namespace

Core::OperationReturn WriteDisableKTVMMode::visit(Schema::TapeDrive& drive) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  SendKtvmMode(drive, false, result);
  return result;
}

std::string WriteDisableKTVMMode::nameImpl() const { return Names::OPERATION_WRITE_DISABLE_KTVM_MODE; }

Common::shared_ptr<Core::Filter> WriteDisableKTVMMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(
      new KtvmModeFilter(TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED, Reason::ATTR_VALUE_UNAVAILABLE_REASON_KTVM_IS_DISABLED));
}

Core::OperationReturn WriteEnableKTVMMode::visit(Schema::TapeDrive& drive) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::Device> root = Core::FindModRootAbove(drive.GetParent());
  if (root) {
    // The tool's operation sets record the KTVM writes without attaching
    // them to the tape drives (the operation set, which registers them,
    // holds over a route through a tape drive's listed operations), so the
    // drives to switch off are the tape drives that the disable's own
    // filter offers it to.
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(TD::ATTR_VALUE_TYPE_TAPE_DRIVE)));
    Core::DeviceFinder::DeviceList tapes;
    finder.Find(tapes, Core::DeviceFinder::kDepthFirst);
    for (const Common::shared_ptr<Core::Device>& other : tapes) {
      if (!result.IsSuccess()) break;
      Common::shared_ptr<Core::DeviceOperation> disable(new WriteDisableKTVMMode());
      if (!disable->pFilter()->Apply(other).IsAvailable()) continue;
      result = other->Perform(disable);
    }
  }
  if (result.IsSuccess()) SendKtvmMode(drive, true, result);
  return result;
}

std::string WriteEnableKTVMMode::nameImpl() const { return Names::OPERATION_WRITE_ENABLE_KTVM_MODE; }

Common::shared_ptr<Core::Filter> WriteEnableKTVMMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(
      new KtvmModeFilter(TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_DISABLED, Reason::ATTR_VALUE_UNAVAILABLE_REASON_KTVM_IS_ENABLED));
}

}  // namespace Operations
