#include "operations/flash/write_reset_sep.h"

#include <cstdlib>
#include <iterator>

#include "command/firmware_download_commands.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/flash/controller_firmware_gate.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/sep_flash_threadable.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace Why = Interface::StorageMod::UnavailableOperationReason;

using Handle = Common::shared_ptr<Core::Device>;

// The controllers whose firmware passes a SEP's reset on, and from which
// version.
const ControllerFirmwareGateRow kResetGate[] = {
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C200I, 1.72f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C800E, 2.49f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C100, 1.94f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C110, 1.94f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_H240, 1.94f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_T910, 1.94f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_T920, 1.94f},
    // The 1.54 models are others than the 1.72 one, whose own minimum
    // would otherwise never hold.
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C420I, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C220I, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C240E, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_H480, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_T930, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_T940, 1.54f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR, 1.54f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, 0.02f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, 0.01f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA, 0.01f},
};

bool IsOfType(const Handle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

// Whether the first array controller at or below parent has firmware that
// passes the reset on. Without one there is nothing to pass it: no.
bool ControllerFirmwarePasses(const Handle& parent) {
  return CheckControllerFirmwareGate(parent, kResetGate, std::size(kResetGate)) == ControllerFirmwareGate::kPasses;
}

class WriteResetSEPFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle parent = FindParentController(device);
    const bool behindAdapter = IsOfType(parent, Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
    if (!behindAdapter) {
      result = FilterControllerStatus().Apply(device);
      if (!result.IsAvailable()) return result;
    }
    if (!IsOfType(device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) return result;
    // The three tests of IsModeEFFlashableSEP, each refusing with its own
    // reason.
    Handle sep = device;
    FlashProductInfo info;
    if (IsKnownFlashProduct(sep)) GetFlashProductInfo(sep, info);
    if (!IsKnownFlashProduct(sep) || info.m_Mode != 0xEF) {
      result.SetUnavailableReason(
          Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET);
      return result;
    }
    if (!IsSEPFirmwareAtMinimum(sep)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION);
      return result;
    }
    if (!behindAdapter && !ControllerFirmwarePasses(parent))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    return result;
  }
};

}  // namespace

std::string WriteResetSEP::nameImpl() const { return Interface::FlashMod::SEP::OPERATION_WRITE_RESET_SEP; }

Common::shared_ptr<Core::Filter> WriteResetSEP::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteResetSEPFilter());
}

Core::OperationReturn WriteResetSEP::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  FlashSESFirmware command(0x0F, nullptr, 0, 4096, 0);
  ExecuteAndRecordFlashCommand(command, sep, result);
  return result;
}

}  // namespace Operations
