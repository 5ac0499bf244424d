#include "operations/flash/write_flash_sep_firmware.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/debug_log.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/sep_flash_threadable.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace FSEP = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Why = Interface::StorageMod::UnavailableOperationReason;

using Handle = Common::shared_ptr<Core::Device>;

// An image is sent in chunks whose offsets a WRITE BUFFER carries in 24 bits.
constexpr std::uint64_t kMaximumImageSize = 0x1000000;

struct FirmwareGateRow {
  bool byName;
  const char* value;  // controller name or firmware family
  float minimum;
};

const FirmwareGateRow kFirmwareGate[] = {
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C200I, 1.72f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, 1.94f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C800E, 2.49f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR, 1.54f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, 0.02f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, 0.01f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA, 0.01f},
};

bool IsOfType(const Handle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

bool BehindAdapter(const Handle& parent) { return IsOfType(parent, HBA::ATTR_VALUE_TYPE_HBA); }

class WriteFlashSEPFirmwareFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const std::string reason = SEPFlashUnavailableReason(device);
    if (!reason.empty()) {
      const Handle parent = FindParentController(device);
      if (!BehindAdapter(parent) && parent) {
        // The controller's own state comes first, with its attributes.
        Core::FilterReturn status = FilterControllerStatus().Apply(device);
        if (!status.IsAvailable()) return status;
      }
      result.SetUnavailableReason(reason);
    }
    return result;
  }
};

// The reason the SEP itself gives: not flashable, or below its minimum.
std::string SepReason(Handle& sep) {
  if (!IsKnownFlashProduct(sep)) return Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE;
  if (!IsSEPFirmwareAtMinimum(sep)) return Why::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
  return std::string();
}

bool ArgumentIsNot(const Core::DeviceOperation& operation, const char* name, const char* value) {
  return operation.HasArgument(name) && operation.GetArgument(name) != value;
}

}  // namespace

std::string SEPControllerFirmwareReason(const Common::shared_ptr<Core::Device>& parent) {
  Handle controller = parent;
  if (!IsOfType(controller, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  if (!controller) return Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
  float version = 0;
  std::string name;
  if (controller->HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
    version = static_cast<float>(std::strtod(controller->GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION).c_str(), nullptr));
    name = controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
  }
  const std::string family = controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  for (const FirmwareGateRow& row : kFirmwareGate)
    if ((row.byName ? name : family) == row.value && version >= row.minimum) return std::string();
  return Why::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
}

std::string SEPFlashUnavailableReason(Common::shared_ptr<Core::Device> device) {
  const char* notApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
  if (!IsOfType(device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) return notApplicable;
  const Handle parent = FindParentController(device);
  if (!parent) return notApplicable;
  const bool behindAdapter = BehindAdapter(parent);
  if (behindAdapter) {
    if (!parent->HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
      return notApplicable;
  } else {
    Core::FilterReturn status = FilterControllerStatus().Apply(device);
    if (!status.IsAvailable()) return status.GetValueFor(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
  }
  Handle sep = device;
  const std::string reason = SepReason(sep);
  if (!reason.empty()) return reason;
  return behindAdapter ? std::string() : SEPControllerFirmwareReason(parent);
}

std::string WriteFlashSEPFirmware::nameImpl() const { return FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE; }

Common::shared_ptr<Core::Filter> WriteFlashSEPFirmware::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashSEPFirmwareFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashSEPFirmware::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> file =
      FlashParameter(FSEP::ATTR_NAME_FIRMWARE_FILE_NAME, Cap::ATTR_VALUE_INSTANCE_TYPE_FILE, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  AddFlashInstance(*file, "", true, false);
  root->AddChild(file);
  if (!device) return root;
  const bool underController = IsOfType(FindParentController(device), AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  Handle sep = device;
  if (IsResetChoiceProduct(GetFlashProductId(sep))) {
    Common::shared_ptr<Core::Capability> reset =
        FlashParameter(FSEP::ATTR_NAME_RESET_SEP, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    AddFlashInstance(*reset, FSEP::ATTR_VALUE_RESET_SEP_TRUE, false, false);
    AddFlashInstance(*reset, FSEP::ATTR_VALUE_RESET_SEP_FALSE, true, false);
    root->AddChild(reset);
    if (underController) {
      Common::shared_ptr<Core::Capability> hotplug = FlashParameter(
          FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
      AddFlashInstance(*hotplug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, true, false);
      AddFlashInstance(*hotplug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, false, false);
      root->AddChild(hotplug);
    }
  }
  return root;
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Handle device = sep.GetSelf();
  // The image and the SEP are checked before the controller hears of the
  // flash: a refusal leaves it with nothing sent.
  FirmwareImage image;
  if (!TakeFirmwareImage(*this, kMaximumImageSize, image, result)) return result;
  const std::string reason = SEPFlashUnavailableReason(device);
  if (!reason.empty()) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                                        Core::AttributeValue(reason)));
    return result;
  }
  FlashProductInfo info;
  GetFlashProductInfo(device, info);
  const std::string productId = GetFlashProductId(device);
  const auto size = static_cast<std::uint32_t>(image.Size());
  std::unique_ptr<SEPFlashThreadable> flash;
  const bool viaController = !BehindAdapter(FindParentController(device));
  if (info.m_Mode == 0x07)
    flash = std::make_unique<Mode7SEPFlashThreadable>(device, productId, image.Data(), size, viaController);
  else if (info.m_Mode == 0x0E && info.m_ChunkSize != 0)
    flash = std::make_unique<ModeESEPFlashThreadable>(device, productId, image.Data(), size, info.m_ChunkSize,
                                                      viaController);
  if (!flash) {
    // A method this build does not carry out: nothing is sent, and the
    // SEP is not reported flashed.
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                                        Core::AttributeValue(Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE)));
    return result;
  }
  const bool holdHotPlug =
      !ArgumentIsNot(*this, FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
  if (viaController) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing pause background activity");
    PauseControllerActivity(sep, holdHotPlug ? 1 : 0);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Pause background activity completed");
  }
  flash->PauseBackgroundActivity();
  flash->Flash();
  flash->ResumeBackgroundActivity();
  result = flash->result();
  flash.reset();
  if (viaController) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing resume background activity");
    ResumeControllerActivity(sep, 0);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Resume background activity completed");
  }
  return result;
}

}  // namespace Operations
