#include "operations/flash/controller_wide_sep_flash.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/sep_commands.h"
#include "common/debug_log.h"
#include "common/list.h"
#include "common/thread.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/operation_return_list.h"
#include "operations/flash/sep_flash_threadable.h"
#include "operations/flash/sort_devices_by_attribute.h"
#include "operations/flash/sep_flash_method.h"
#include "operations/flash/write_flash_sep_firmware.h"
#include "sysmod/port/platform_port.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
namespace FSEP = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;
namespace SEPA = Interface::StorageMod::SEP;

using Handle = Common::shared_ptr<Core::Device>;
using Devices = Core::DeviceFinder::DeviceList;

const char* const kProductArgument = SEPA::ATTR_NAME_PRODUCT_ID;
const char* const kUniqueIdArgument = Dev::ATTR_NAME_UNIQUE_ID;
constexpr char kUnknownProduct[] = "UNKNOWN";
// The wait is counted in milliseconds in 32 bits. A larger delay is
// refused rather than multiplied by 1000 with the carry lost: with
// ATTR_NAME_RESCAN_DELAY=4294968 the wait asked for (about 50 days) would
// become 704 ms, and the SEPs would be looked for while they restart.
constexpr std::uint32_t kMaximumRescanDelay = 4294967;
constexpr std::uint16_t kResetChoiceParallelLimit = 8;
constexpr std::uint32_t kResetChoicePauseMs = 2000;

void SleepMs(std::uint32_t milliseconds) {
  Interface::SysMod::Platform::Get().SleepMicroseconds(std::uint64_t{milliseconds} * 1000u);
}

// The SEPs the request names, in its order, and productId: the flash
// product id of the first SEP of the product, or of the last SEP named by
// unique id ("UNKNOWN" while none is found). A unique id that names no SEP
// below the device makes result ARGUMENT_INVALID and ends the walk; the SEPs
// found before it stay selected. SEPs that may not be flashed are selected
// too: they get no flash of their own.
void Select(Core::DeviceOperation& operation, const Handle& device, bool byUniqueId, Devices& selected,
            std::string& productId, Core::OperationReturn& result) {
  const Devices seps = SepsBelow(device);
  if (!byUniqueId) {
    const std::string product = operation.GetArgument(kProductArgument);
    for (Handle sep : seps)
      if (sep->GetValueFor(SEPA::ATTR_NAME_PRODUCT_ID) == product || GetFlashProductId(sep) == product)
        selected.push_back(sep);
    if (!selected.empty()) {
      Handle first = *selected.begin();
      productId = GetFlashProductId(first);
    }
    return;
  }
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd() && result.IsSuccess(); ++it) {
    if (it->first != Core::DeviceOperation::ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    const std::string id = it->second.second.GetText();
    Handle found;
    for (const Handle& sep : seps)
      if (!found && sep->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id) found = sep;
    if (!found) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      return;
    }
    selected.push_back(found);
    productId = GetFlashProductId(found);
  }
}

// The results of the SEPs that failed, as one result; SUCCESS when none did.
Core::OperationReturn Failures(const std::vector<std::unique_ptr<SEPFlashThreadable>>& flashes) {
  Common::list<Core::OperationReturn> failed;
  for (const auto& flash : flashes)
    if (!flash->result().IsSuccess()) failed.push_back(flash->result());
  if (failed.empty()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue::Of(failed)));
  return result;
}

}  // namespace

Devices SepsBelow(const Handle& device) {
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(SEPA::ATTR_VALUE_TYPE_SEP)));
  Devices seps;
  finder.Find(seps, Core::DeviceFinder::kDepthFirst);
  return seps;
}

Core::OperationReturn FlashSEPsBelow(Core::DeviceOperation& operation, Handle device, BMICDevice* bmic,
                                     SCSIDevice& scsi) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // What is missing is told in the order the arguments are read: the
  // image, then the selection, the last one missing named.
  if (!operation.HasArgument(FSEP::ATTR_NAME_BUFFER_ADDRESS))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_ADDRESS, result);
  if (!operation.HasArgument(FSEP::ATTR_NAME_BUFFER_SIZE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BUFFER_SIZE, result);
  const bool hasProduct = operation.HasArgument(kProductArgument);
  const bool hasUniqueId = operation.HasArgument(kUniqueIdArgument);
  const bool byUniqueId = !hasProduct || operation.GetArgument(kProductArgument) == kUnknownProduct;
  if (byUniqueId && !hasUniqueId) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kUniqueIdArgument, result);
  if (!byUniqueId && hasUniqueId) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        Core::AttributeValue(FSEP::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION)));
  }
  if (!result.IsSuccess()) return result;
  FirmwareImage image;
  if (!TakeMemoryImage(operation, kMaximumSEPImageSize, image, result)) return result;
  const bool reset = !ArgumentIsNot(operation, FSEP::ATTR_NAME_RESET_SEP, FSEP::ATTR_VALUE_RESET_SEP_TRUE);
  const bool holdHotPlug =
      !ArgumentIsNot(operation, FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
  const bool serial = operation.GetArgument(FSEP::ATTR_NAME_FLASH_TYPE) != FSEP::ATTR_VALUE_FLASH_TYPE_PARALLEL;
  std::uint32_t rescanDelay = 0;
  const bool delayGiven = operation.HasArgument(FSEP::ATTR_NAME_RESCAN_DELAY);
  if (delayGiven) {
    if (!ReadNumberArgument(operation, FSEP::ATTR_NAME_RESCAN_DELAY, rescanDelay, result)) return result;
    if (rescanDelay > kMaximumRescanDelay) {
      SetArgumentInvalid(FSEP::ATTR_NAME_RESCAN_DELAY, result);
      return result;
    }
  }
  std::uint16_t parallelLimit = 0;
  const bool limitGiven = operation.HasArgument(FSEP::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE);
  if (limitGiven && !ReadNumberArgument(operation, FSEP::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, parallelLimit, result))
    return result;

  Devices seps;
  std::string productId = kUnknownProduct;
  Select(operation, device, byUniqueId, seps, productId, result);
  const bool known = productId != kUnknownProduct;
  if (!limitGiven)
    parallelLimit = IsResetChoiceProduct(productId) ? kResetChoiceParallelLimit : static_cast<std::uint16_t>(seps.size());
  const bool behindAdapter =
      device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
  const bool controllerActivity = known && !behindAdapter && bmic != nullptr;
  std::optional<FlashPause> pause;
  if (result.IsSuccess() && controllerActivity) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing pause background activity");
    pause.emplace(*bmic, holdHotPlug);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Pause background activity completed");
  }
  if (result.IsSuccess()) {
    FlashProductInfo info;
    if (!seps.empty()) {
      Handle first = *seps.begin();
      GetFlashProductInfo(first, info);
    }
    if (known && delayGiven) info.m_ResetWaitMs = rescanDelay * 1000u;
    if (known && info.m_OrderClass > 1) {
      bool byNumber = false;
      // `DeviceNumberOrderProducts`
      for (const char* member : kDeviceNumberOrderProducts) byNumber = byNumber || productId == member;
      SortDevicesByAttribute<unsigned short>(seps.begin(), seps.end(),
                                             byNumber ? DeviceSortKey{SEPA::ATTR_NAME_DEVICE_NUMBER, 0}
                                                      : DeviceSortKey{SEPA::ATTR_NAME_BOX, 1});
    }
    const auto size = static_cast<std::uint32_t>(image.Size());
    std::vector<std::unique_ptr<SEPFlashThreadable>> flashes;
    for (Handle sep : seps) {
      // A SEP that may not be flashed, or a product of a mode other than 7,
      // E and E then F, gets no flash and no report.
      if (!IsFlashableSEP(sep)) continue;
      std::unique_ptr<SEPFlashThreadable> flash = MakeSEPFlash(info, sep, productId, image.Data(), size, !behindAdapter);
      if (flash) flashes.push_back(std::move(flash));
    }
    const std::string family = device->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    const bool rescanOff = behindAdapter || family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT ||
                           family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL ||
                           family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA;
    const auto rescan = [&]() {
      if (rescanOff) return;
      Common::DebugLog::PrintfMask(kFlashLogMask, "Scanning for the devices");
      KVSIScan scan;
      scan.Send(scsi);  // a refusal changes nothing: the search reads afresh
      Common::DebugLog::PrintfMask(kFlashLogMask, "Scan completed");
    };
    const bool resetChoice = IsResetChoiceProduct(productId);

    if (serial) {
      Common::DebugLog::PrintfMask(kFlashLogMask, "Serial flash started");
      // Whether a SEP goes on to its reset follows the last failure seen
      // so far, not the SEP's own result: after a failure that the
      // product's reset does not follow, the SEPs after it are left with
      // their image downloaded and are not reset.
      Core::OperationReturn lastFailure(Ret::ATTR_VALUE_STATUS_SUCCESS);
      for (const auto& flash : flashes) {
        flash->PauseBackgroundActivity();
        flash->Flash();
        if (!flash->result().IsSuccess()) lastFailure = flash->result();
        if (!known || !reset || !ShouldResetAfterFlash(info, lastFailure)) {
          flash->ResumeBackgroundActivity();
          continue;
        }
        if (resetChoice) SleepMs(kResetChoicePauseMs);
        flash->Reset();
        flash->ResumeBackgroundActivity();
        Common::DebugLog::PrintfMask(kFlashLogMask, "Waiting for the SEP to come back online after reset");
        SleepMs(info.m_ResetWaitMs);
        if (!behindAdapter) {
          rescan();
          flash->Rediscover();
        }
      }
      for (const auto& flash : flashes) flash->RecordUnresumedActivity();
      result = Failures(flashes);
    } else {
      Common::DebugLog::PrintfMask(kFlashLogMask, "Parallel flash started");
      std::vector<std::unique_ptr<Common::Synchronization::Thread>> running;
      std::size_t started = 0;
      for (const auto& flash : flashes) {
        auto thread = std::make_unique<Common::Synchronization::Thread>();
        if (thread->start(*flash) == 0)
          running.push_back(std::move(thread));
        else
          flash->run();  // no thread to be had: the work is done here
        ++started;
        if (parallelLimit != 0 && started % parallelLimit == 0) {
          for (auto& handle : running) handle->join();
          running.clear();
        }
      }
      for (auto& handle : running) handle->join();
      running.clear();
      result = Failures(flashes);
      // The reset phase is decided once, on the failures of all SEPs.
      const bool resetPhase = known && reset && ShouldResetAfterFlash(info, result);
      if (resetPhase && resetChoice) SleepMs(kResetChoicePauseMs);
      for (const auto& flash : flashes) {
        if (resetPhase) flash->Reset();
        flash->ResumeBackgroundActivity();
      }
      if (resetPhase) {
        Common::DebugLog::PrintfMask(kFlashLogMask, "Waiting for the SEP to come back online after reset");
        SleepMs(info.m_ResetWaitMs);
        rescan();
        if (!behindAdapter)
          for (const auto& flash : flashes) flash->Rediscover();
      }
      for (const auto& flash : flashes) flash->RecordUnresumedActivity();
      // After the reset phase the failures that remain replace the list;
      // when none remains, the failures of the downloads stay the result.
      const Core::OperationReturn remaining = Failures(flashes);
      if (!resetPhase || !remaining.IsSuccess()) result = remaining;
    }
  }

  if (controllerActivity) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Issuing resume background activity");
    // Also when no pause was sent: a unique id that named no SEP stops the
    // flash after the SEPs before it were found.
    if (pause)
      pause->Resume(result);
    else
      ResumeControllerActivity(*bmic, 0);
    Common::DebugLog::PrintfMask(kFlashLogMask, "Resume background activity completed");
  }
  return result;
}

}  // namespace Operations
