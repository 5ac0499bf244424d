#include "operations/flash/write_flash_sep_firmware.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "sysmod/port/platform_port.h"

#include "common/debug_log.h"
#include "core/attributes/flashmod_operation_return.h"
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
#include "operations/flash/controller_wide_sep_flash.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/operation_return_list.h"
#include "operations/flash/sep_controller_firmware_gate.h"
#include "operations/flash/sep_flash_method.h"
#include "operations/flash/sep_flash_threadable.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/product_identification.h"

namespace SepNames = Interface::StorageMod::SEP;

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


bool IsOfType(const Handle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

bool BehindAdapter(const Handle& parent) { return IsOfType(parent, HBA::ATTR_VALUE_TYPE_HBA); }

// The reset and hot-plug choices of a product that offers them.
void AddResetSEPCapabilities(Core::Capability& parent, const std::string& productId, bool withHotPlugChoice) {
  if (!IsResetChoiceProduct(productId)) return;
  Common::shared_ptr<Core::Capability> reset =
      FlashParameter(FSEP::ATTR_NAME_RESET_SEP, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  AddFlashInstance(*reset, FSEP::ATTR_VALUE_RESET_SEP_TRUE, false, false);
  AddFlashInstance(*reset, FSEP::ATTR_VALUE_RESET_SEP_FALSE, true, false);
  parent.AddChild(reset);
  if (!withHotPlugChoice) return;
  Common::shared_ptr<Core::Capability> hotplug = FlashParameter(
      FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  AddFlashInstance(*hotplug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, true, false);
  AddFlashInstance(*hotplug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, false, false);
  parent.AddChild(hotplug);
}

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
std::string SepReason(Handle sep) {
  if (!IsKnownFlashProduct(sep)) return Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE;
  if (!IsSEPFirmwareAtMinimum(sep)) return Why::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
  return std::string();
}

// The wait after a SEP's reset, whatever its product's own m_ResetWaitMs
// (which only the controller-wide flash uses).
constexpr std::uint32_t kResetWaitMs = 135000;

}  // namespace

std::string SEPFlashUnavailableReason(Common::shared_ptr<Core::Device> device) {
  const char* notApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
  const bool isSep = IsOfType(device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP);
  if (!isSep && !IsOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) && !IsOfType(device, HBA::ATTR_VALUE_TYPE_HBA))
    return notApplicable;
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
  if (isSep) {
    const std::string reason = SepReason(device);
    if (!reason.empty()) return reason;
  } else {
    // A controller or adapter: one SEP below it that may be flashed.
    bool any = false;
    for (Handle sep : SepsBelow(device)) any = any || IsFlashableSEP(sep);
    if (!any) return Why::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
  }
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
  if (!device) {
    root->AddChild(file);
    return root;
  }
  const bool underController = IsOfType(FindParentController(device), AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (!IsOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) && !IsOfType(device, HBA::ATTR_VALUE_TYPE_HBA)) {
    root->AddChild(file);
    Handle sep = device;
    AddResetSEPCapabilities(*root, GetFlashProductId(sep), underController);
    return root;
  }
  // A controller or adapter offers the products whose SEPs below it may
  // all be flashed, and every SEP that may be, by unique id.
  Common::shared_ptr<Core::Capability> products =
      FlashParameter(SepNames::ATTR_NAME_PRODUCT_ID, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  Common::shared_ptr<Core::Capability> uniqueIds(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  const Core::DeviceFinder::DeviceList seps = SepsBelow(device);
  std::map<std::string, std::uint16_t> counts;
  for (Handle sep : seps) ++counts[GetProductID(sep)];
  std::uint32_t total = 0;
  bool anyProduct = false;
  bool anyUniqueId = false;
  for (const auto& [product, count] : counts) {
    std::uint16_t flashable = 0;
    for (Handle sep : seps) {
      if (GetProductID(sep) != product || !IsFlashableSEP(sep)) continue;
      AddFlashInstance(*uniqueIds, sep->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false, false);
      anyUniqueId = true;
      ++flashable;
    }
    if (flashable == count) {
      Common::shared_ptr<Core::Capability> instance(
          new Core::CapabilityInstance(Core::AttributeValue(product), false, false));
      AddResetSEPCapabilities(*instance, product, underController);
      products->AddChild(instance);
      anyProduct = true;
    }
    total += flashable;
  }
  if (anyProduct) {
    AddFlashInstance(*products, "UNKNOWN", false, false);
    root->AddChild(products);
  }
  if (anyUniqueId) root->AddChild(uniqueIds);
  if (anyProduct || anyUniqueId) {
    root->AddChild(file);
    Common::shared_ptr<Core::Capability> limit = FlashParameter(
        FSEP::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    AddFlashInstance(*limit, "0", true, false);
    limit->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(std::to_string(total))));
    limit->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue("0")));
    root->AddChild(limit);
    Common::shared_ptr<Core::Capability> type =
        FlashParameter(FSEP::ATTR_NAME_FLASH_TYPE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    AddFlashInstance(*type, FSEP::ATTR_VALUE_FLASH_TYPE_SERIAL, true, true);
    AddFlashInstance(*type, FSEP::ATTR_VALUE_FLASH_TYPE_PARALLEL, false, false);
    root->AddChild(type);
  }
  return root;
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController& controller) {
  return FlashSEPsBelow(*this, controller.GetSelf(), &controller, controller);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter& adapter) {
  return FlashSEPsBelow(*this, adapter.GetSelf(), nullptr, adapter);
}

namespace {

// Flashes the image into the SEP, when it may be flashed, with the
// operation's reset choice; result is the flash's.
void FlashImage(const Core::DeviceOperation& operation, Handle device, const FirmwareImage& image,
                bool viaController, Core::OperationReturn& result) {
  // A SEP that may not be flashed is left as it is, and the result stays
  // SUCCESS: the availability filter keeps such a SEP from being offered.
  if (!IsFlashableSEP(device)) return;
  const std::string productId = GetFlashProductId(device);
  FlashProductInfo info;
  GetFlashProductInfo(device, info);
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started");
  const auto size = static_cast<std::uint32_t>(image.Size());
  // A product of another mode gets nothing sent, and the result stays
  // SUCCESS.
  if (info.m_Mode != 0xEF && info.m_Mode != 0x07 && info.m_Mode != 0x0E) return;
  std::unique_ptr<SEPFlashThreadable> flash = MakeSEPFlash(info, device, productId, image.Data(), size, viaController);
  flash->PauseBackgroundActivity();
  flash->Flash();
  result = flash->result();
  // Every piece taken, and not to be undone: a command interrupted from
  // here on (a SIGTERM as the last piece of sep-m7.bin reaches SEP 15872 on
  // sep-flash-lab) would end without saying that the SEP took the image, so
  // the interruption names it, with the revision the SEP reports then.
  if (result.IsSuccess()) {
    ChangeRecord taken;
    taken.ChangedHow(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                     ChangeRecord::kHowSepFirmwareTaken);
  }
  const bool reset = !ArgumentIsNot(operation, FSEP::ATTR_NAME_RESET_SEP, FSEP::ATTR_VALUE_RESET_SEP_TRUE);
  if (info.m_Mode == 0xEF && reset) {
    // A download the SEP refused (DEVICE_FLASH_ERROR) is reset as well,
    // whatever its product's m_ResetAfterFlashError: a reset the SEP takes
    // makes the result SUCCESS, one it refuses leaves the refusal.
    if (result.IsSuccess() || IsDeviceFlashError(result)) {
      flash->Reset();
      result = flash->result();
    }
    if ((viaController && result.IsSuccess()) || IsDeviceFlashError(result)) {
      Common::DebugLog::PrintfMask(kFlashLogMask, "Waiting for the SEP to come back online after reset");
      Interface::SysMod::Platform::Get().SleepMicroseconds(std::uint64_t{kResetWaitMs} * 1000u);
      flash->Rediscover();
      result = flash->result();
    }
  }
  flash->ResumeBackgroundActivity();
  // A refused resume is told, the flash's result otherwise kept: on
  // hba-sep-flash with 0xCC770032 failing with EIO the SEP stays paused.
  flash->RecordUnresumedActivity();
  result = flash->result();
}

}  // namespace

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Handle device = sep.GetSelf();
  const bool inMemory = HasArgument(FSEP::ATTR_NAME_BUFFER_ADDRESS) && HasArgument(FSEP::ATTR_NAME_BUFFER_SIZE);
  if (!inMemory && !HasArgument(FSEP::ATTR_NAME_FIRMWARE_FILE_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_FIRMWARE_FILE_NAME, result);
    return result;
  }
  const bool viaController = !BehindAdapter(FindParentController(device));
  const bool holdHotPlug =
      !ArgumentIsNot(*this, FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
  std::optional<FlashPause> pause;
  if (viaController) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing pause background activity");
    pause.emplace(sep, holdHotPlug);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Pause background activity completed");
  }
  // A file whose reading ends at its first byte (/sys/class/net/lo/ifalias,
  // a page long by its size) fails with EIO, not taken as an image of no
  // byte: SEP 15874 on sep-flash-lab, E then F, would get its activation
  // after a download of nothing and start what an earlier one left pending
  // (sep-ef.bin sent without a reset), told as this file flashed.
  FirmwareImage image;
  if (TakeFirmwareImage(*this, kMaximumSEPImageSize, image, result)) FlashImage(*this, device, image, viaController, result);
  if (pause) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing resume background activity");
    // A refused resume is told: on sep-flash-lab with 0x99 refused a flash
    // of SEP 15872 would end Done. with the controller still paused.
    pause->Resume(result);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Resume background activity completed");
  }
  return result;
}

}  // namespace Operations
