#include "operations/config/write_manage_array_accelerator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "operations/config/cache_config_status.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace CAC = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;
using Action = Core::DeviceOperation::EnAction;

const char kRatioPrefix[] = "ATTR_VALUE_CACHE_RATIO_";
constexpr std::uint16_t kDisableCodeStillAvailable = 26;
constexpr std::uint8_t kNoBatteryWriteCacheBit = 0x02;
constexpr std::uint8_t kWaitForCacheRoomBit = 0x04;

bool NoBatteryWriteCacheOn(const Core::Device& controller) {
  return controller.HasAttributeAndIs(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED);
}

bool BoardPresent(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE);
}

bool FirmwareTakesNoBatteryWriteCache(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
                                      AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE);
}

bool HasBatteries(const Core::Device& controller) {
  return controller.HasAttribute(AC::ATTR_NAME_BATTERY_PACK_COUNT) &&
         controller.GetValueFor(AC::ATTR_NAME_BATTERY_PACK_COUNT) != "0";
}

bool IsCachingVolume(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) ||
         drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

bool AnyCachingVolume(const Handle& controller) {
  for (const Handle& drive : FindLogicalDrives(controller))
    if (IsCachingVolume(*drive)) return true;
  return false;
}

// The number a share's text begins with, as the standard conversion reads
// it (leading blanks, the longest numeric prefix: "25%" is 25). A text with
// no number is refused: read as 0, a read share of "half" would give the
// whole cache to writing and be told as done.
bool ReadLeadingNumber(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end != begin && std::isfinite(value);
}

bool IsShare(double percent) { return percent >= 0.0 && percent <= 100.0; }

// The logical drive an argument names: the device below the controller
// with that unique id, found only when it has a drive number.
Handle NamedDrive(const Handle& controller, const std::string& id) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
  const Handle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!drive || !drive->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) return Handle();
  return drive;
}

std::uint16_t DriveNumber(const Core::Device& drive) {
  return Common::StringToNumber<std::uint16_t>(drive.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
}

class WriteManageArrayAcceleratorFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle controller = FindParentArrayController(device);
    if (!controller) {
      result.SetAvailable(false);
      return result;
    }
    const Core::Device& c = *controller;

    bool nonBacked = false;
    if (c.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK) ||
        c.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO))
      nonBacked = c.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC) != "0";
    if (!BoardPresent(c)) {
      if (!nonBacked) {
        result.SetAvailable(false);
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT);
        result.SetComment("No cache board found - ATTR_NAME_CACHE_BOARD_PRESENT != ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
        return result;
      }
    } else if (c.HasAttributeAndIs(AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED)) {
      result.SetAvailable(false);
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_BATTERY_WAS_HOT_REMOVED);
      return result;
    } else if (c.HasAttributeAndIs(AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE)) {
      if (auto* transport = dynamic_cast<BMICDevice*>(controller.get())) {
        Core::OperationReturn scratch(Ret::ATTR_VALUE_STATUS_SUCCESS);
        SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
        if (ExecuteAndRecordCommand(sense, *transport, scratch) &&
            sense.GetBuffer()->wCacheDisableCode != kDisableCodeStillAvailable) {
          result.SetAvailable(false);
          result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED);
          return result;
        }
      }
    }
    if (c.GetValueFor(AC::ATTR_NAME_BATTERY_PACK_COUNT) == "0" && NoBatteryWriteCacheOn(c) && AnyCachingVolume(controller)) {
      result.SetAvailable(false);
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_ZIRUDORU_PRESENT_WITHOUT_BATTERY);
      result.SetComment("Cannot change the array accel settings when Zirudorus is ON with no battery and NBWC enabled");
      result.SetFixAdvice("Replace or reconnect the battery");
      return result;
    }
    if (device->HasAttributeAndIs(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, AC::ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE)) {
      result.SetAvailable(false);
      result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment(
          "Cache Operations not supported - ATTR_NAME_CACHE_OPERATIONS_SUPPORTED = ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE");
      return result;
    }
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    FilterConfiguredController configured;
    if (!TakeFilterResult(result, configured, device)) return result;
    for (const Handle& drive : FindLogicalDrives(device))
      if (IsCacheableLogicalDrive(*drive)) return result;
    result.SetAvailable(false);
    result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    result.SetComment(
        "No cacheable volumes - ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA && !ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN && "
        "!ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
    return result;
  }
};

// What the arguments ask for, read and checked before anything is sent.
struct Request {
  bool ratio = false;
  double read = 0;
  double write = 0;
  struct Drive {
    Action action;
    std::optional<std::uint16_t> number;  // none when the named drive is not found
  };
  std::vector<Drive> drives;
  bool drivesNamed = false;
  int noBatteryWriteCache = -1;  // -1 untouched, else 0 or 1
  int waitForCacheRoom = -1;
};

// False with the refused argument's name in refused.
bool ReadRequest(Core::DeviceOperation& operation, const Handle& controller, Request& request, std::string& refused) {
  const Core::Device& c = *controller;
  if (operation.HasArgument(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT)) {
    request.ratio = true;
    if (!ReadLeadingNumber(operation.GetArgument(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT), request.read) ||
        !IsShare(request.read)) {
      refused = AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT;
      return false;
    }
    request.write = 100.0 - request.read;
  } else if (operation.HasArgument(AC::ATTR_NAME_CACHE_RATIO)) {
    request.ratio = true;
    if (!WriteManageArrayAccelerator::ParseCacheRatio(operation.GetArgument(AC::ATTR_NAME_CACHE_RATIO), request.read,
                                                      request.write) ||
        !IsShare(request.read) || !IsShare(request.write)) {
      refused = AC::ATTR_NAME_CACHE_RATIO;
      return false;
    }
  }
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it) {
    const Action action = it->first;
    const std::string& name = it->second.first;
    const std::string value = it->second.second.GetText();
    if (name == Dev::ATTR_NAME_UNIQUE_ID) {
      if (action != Core::DeviceOperation::ACTION_EXPLICIT && action != Core::DeviceOperation::ACTION_CLIENT &&
          action != Core::DeviceOperation::ACTION_RELATIVE_DEFAULT && action != Core::DeviceOperation::ACTION_RELATIVE_OTHER)
        continue;
      // A drive that is not found still counts as named; it changes no bit.
      request.drivesNamed = true;
      const Handle drive = NamedDrive(controller, value);
      request.drives.push_back({action, drive ? std::optional<std::uint16_t>(DriveNumber(*drive)) : std::nullopt});
    } else if (name == AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM || name == LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE) {
      const bool wait = name == AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM;
      const bool takes = wait ? c.HasAttribute(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM) : FirmwareTakesNoBatteryWriteCache(c);
      const char* on = wait ? AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE : LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED;
      const char* off = wait ? AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE : LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED;
      // Ignored on a controller that does not take it, with another action
      // tag, or with a value other than the two.
      if (!takes || action != Core::DeviceOperation::ACTION_EXPLICIT || (value != on && value != off)) continue;
      (wait ? request.waitForCacheRoom : request.noBatteryWriteCache) = value == on ? 1 : 0;
    }
  }
  return true;
}

void SetBit(std::uint8_t& flags, std::uint8_t bit, int state) {
  if (state == 1) flags = static_cast<std::uint8_t>(flags | bit);
  if (state == 0) flags = static_cast<std::uint8_t>(flags & ~bit);
}

}  // namespace

bool WriteManageArrayAccelerator::ParseCacheRatio(const std::string& text, double& read, double& write) {
  read = write = 0;
  // The shares follow the prefix's 23 characters, whatever they hold; a
  // text no longer than that holds none.
  const std::size_t prefix = std::strlen(kRatioPrefix);
  if (text.size() <= prefix) return false;
  const std::string shares = text.substr(prefix);
  // Without the "_" the write share would read as 0: "..._RATIO_50" would
  // give the whole cache to reading where half was asked.
  const std::size_t separator = shares.find('_');
  if (separator == std::string::npos) return false;
  return ReadLeadingNumber(shares.substr(0, separator), read) && ReadLeadingNumber(shares.substr(separator + 1), write);
}

double WriteManageArrayAccelerator::GetUsableCachePercent(const Core::Device& controller) {
  if (NoBatteryWriteCacheOn(controller)) return 100.0;
  const auto total = Common::StringToNumber<std::uint32_t>(controller.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL));
  const auto unbacked =
      Common::StringToNumber<std::uint32_t>(controller.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC));
  if (total == 0 || unbacked > total) return 0.0;
  return static_cast<double>(total - unbacked) / static_cast<double>(total) * 100.0;
}

Core::OperationReturn WriteManageArrayAccelerator::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = controller.GetSelf();
  const bool ratioAsked = HasArgument(AC::ATTR_NAME_CACHE_RATIO) || HasArgument(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT);
  if (ratioAsked) {
    const char* reason = nullptr;
    if (HasCachingLogicalDrive(self)) {
      reason = CAC::ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_QMZEPHCACHE;
    } else if (controller.HasAttributeAndIs(AC::ATTR_NAME_HAS_SPLITCACHE, AC::ATTR_VALUE_HAS_SPLITCACHE_TRUE)) {
      reason = CAC::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE;
    }
    if (reason != nullptr) {
      result = Core::OperationReturn(LD::ATTR_VALUE_STATUS_FAILED);
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
      return result;
    }
  }
  Request request;
  std::string refused;
  if (!ReadRequest(*this, self, request, refused)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, refused.c_str(), result);
    return result;
  }

  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  if (!ExecuteAndRecordCommand(sense, controller, result)) return result;
  Common::copy_ptr<_CACHE_CONFIG_STATUS> record = sense.GetBuffer();
  _CACHE_CONFIG_STATUS& status = *record;

  if (request.ratio) {
    const std::uint8_t shift = status.bMemorySizeShiftFactor;
    const std::uint32_t total = shift < 32 ? static_cast<std::uint32_t>(status.wTotalMemorySize) << shift : 0;
    const auto forWriting = static_cast<std::int64_t>(static_cast<double>(total) * request.write / 100.0);
    status.wReadCacheSize = 0;
    status.wWriteCacheSize =
        static_cast<std::uint16_t>(shift < 32 ? static_cast<std::uint32_t>(forWriting) >> shift : 0);
    if (request.read > 0)
      status.wReadCacheSize = static_cast<std::uint16_t>(status.wTotalMemorySize - status.wWriteCacheSize);
  }

  const std::uint32_t slots = controller.GetMaxLogicalDrivesSupported();
  DriveMap map = NewAcceleratorMap(slots);
  MarkEnabledAccelerators(self, map, false);
  SetBit(status.bCacheConfigurationFlags, kWaitForCacheRoomBit, request.waitForCacheRoom);
  SetBit(status.bCacheConfigurationFlags, kNoBatteryWriteCacheBit, request.noBatteryWriteCache);
  bool keptOthers = false;
  for (const Request::Drive& drive : request.drives) {
    const bool relative = drive.action == Core::DeviceOperation::ACTION_RELATIVE_DEFAULT ||
                          drive.action == Core::DeviceOperation::ACTION_RELATIVE_OTHER;
    if (relative && !keptOthers) {
      MarkEnabledAccelerators(self, map, true);
      keptOthers = true;
    }
    if (!drive.number) continue;
    if (drive.action == Core::DeviceOperation::ACTION_EXPLICIT ||
        drive.action == Core::DeviceOperation::ACTION_RELATIVE_DEFAULT) {
      map.Set(*drive.number);
    } else {
      map.Clear(*drive.number);
    }
  }

  const bool cachingVolumes = AnyCachingVolume(self);
  bool writeMap = false;
  if (request.drivesNamed) {
    for (const Handle& drive : FindLogicalDrives(self)) {
      if (!drive->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) continue;
      const std::uint16_t number = DriveNumber(*drive);
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)) {
        map.Clear(number);
      } else if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION,
                                          LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        map.Set(number);
      } else if (drive->HasAttribute(LD::ATTR_NAME_ARRAY_ACCELERATOR) &&
                 drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                          LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS)) {
        map.Clear(number);
      }
    }
    writeMap = true;
  } else if (request.ratio) {
    MarkEnabledAccelerators(self, map, true);
    writeMap = true;
  }
  if (writeMap && !WriteAcceleratorMap(map, slots, record.bytes(), record.size())) {
    Common::DebugLog::Printf("The cache configuration's logical-drive map lies outside its record");
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }

  // Without a charged battery, the no-battery write cache or caching
  // volumes, nothing may wait in the cache for writing: all of it reads.
  const bool batteryOk = HasBatteries(controller) &&
                         controller.HasAttributeAndIs(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK);
  const bool noBatteryWrites =
      FirmwareTakesNoBatteryWriteCache(controller) && (status.bCacheConfigurationFlags & kNoBatteryWriteCacheBit) != 0;
  if (!batteryOk && !noBatteryWrites && !cachingVolumes && status.wWriteCacheSize != 0) {
    status.wReadCacheSize = status.wTotalMemorySize;
    status.wWriteCacheSize = 0;
  }

  SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, controller, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteManageArrayAccelerator::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  CapabilityHandle root(new Core::Capability());
  const Core::Device& c = *device;

  double defaultRead = 0, currentRead = 0, unused = 0;
  const bool ratioOffered = c.HasAttributeAndIs(AC::ATTR_NAME_HAS_SPLITCACHE, AC::ATTR_VALUE_HAS_SPLITCACHE_FALSE) &&
                            !HasCachingLogicalDrive(device) && BoardPresent(c) &&
                            (HasBatteries(c) || NoBatteryWriteCacheOn(c));
  // A ratio the controller reports that does not read as shares offers
  // nothing to start from: the class is left out.
  if (ratioOffered && ParseCacheRatio(c.GetValueFor(AC::ATTR_NAME_DEFAULT_CACHE_RATIO), defaultRead, unused) &&
      ParseCacheRatio(c.GetValueFor(AC::ATTR_NAME_CACHE_RATIO), currentRead, unused) && IsShare(defaultRead) &&
      IsShare(currentRead)) {
    CapabilityHandle ratio =
        ParameterCapabilities::Parameter(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    const auto maximum = static_cast<unsigned short>(GetUsableCachePercent(c));
    ParameterCapabilities::SetLimits(ratio, "0", NumberToString<unsigned short>(maximum));
    const bool alternate = c.HasAttributeAndIs(AC::ATTR_NAME_ALTERNATE_ZRM_CACHE_ALGORITHM,
                                               AC::ATTR_VALUE_ALTERNATE_ZRM_CACHE_ALGORITHM_TRUE);
    ratio->SetAttribute(Core::Attribute(AC::ATTR_NAME_CACHE_RATIO_INCREMENT,
                                        Core::AttributeValue::Of<unsigned short>(alternate ? 50 : 5)));
    // The current read share, then the default one; when both are the
    // same, the default replaces the current instance (AddChild), which
    // leaves one instance flagged default only.
    ParameterCapabilities::AddValue(ratio, NumberToString<unsigned short>(static_cast<unsigned short>(currentRead)), false,
                                    true);
    ParameterCapabilities::AddValue(ratio, NumberToString<unsigned short>(static_cast<unsigned short>(defaultRead)), true,
                                    false);
    root->AddChild(ratio);
  }

  CapabilityHandle drives(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_BOTH),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  for (const Handle& drive : FindLogicalDrives(device)) {
    if (!IsCacheableLogicalDrive(*drive) || !drive->HasAttribute(LD::ATTR_NAME_ARRAY_ACCELERATOR)) continue;
    const bool on = drive->HasAttributeAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    ParameterCapabilities::AddValue(drives, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), on, on);
  }
  root->AddChild(drives);

  if (c.HasAttribute(AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE) && BoardPresent(c) &&
      FirmwareTakesNoBatteryWriteCache(c)) {
    CapabilityHandle flag = ParameterCapabilities::ListParameter(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE);
    const bool on = NoBatteryWriteCacheOn(c);
    ParameterCapabilities::AddValue(flag, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED, true, !on);
    ParameterCapabilities::AddValue(flag, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED, false, on);
    root->AddChild(flag);
  }
  if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOZTMasking &&
      c.HasAttribute(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM)) {
    CapabilityHandle flag = ParameterCapabilities::ListParameter(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM);
    const bool on = c.HasAttributeAndIs(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM, AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE);
    ParameterCapabilities::AddValue(flag, AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE, false, on);
    ParameterCapabilities::AddValue(flag, AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE, true, !on);
    root->AddChild(flag);
  }
  return root;
}

std::string WriteManageArrayAccelerator::nameImpl() const { return CAC::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR; }

Common::shared_ptr<Core::Filter> WriteManageArrayAccelerator::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteManageArrayAcceleratorFilter());
}

}  // namespace Operations
