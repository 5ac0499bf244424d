/*
 * Decides whether an operation may be offered for a device, judging by attributes already on the
 * device tree. Each filter starts from a result, tests a few attributes and returns that result,
 * with a reason and a text added by Refuse when a test fails. Most of them first climb from the
 * given device to its array controller, so a drive or an array gets its controller's answer; the
 * encryption lockout check and the two logical device checks read the given device itself. The
 * filters change no device, and one of them builds on another by taking over its result.
 */
#include "operations/framework/controller_status_filters.h"

#include "common/string_utils.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"

namespace {

using namespace Operations::FilterSupport;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SReason = Interface::StorageMod::UnavailableOperationReason;
namespace CReason = Interface::ConfigMod::UnavailableOperationReason;

// A device of type ATTR_VALUE_TYPE_PHYSICAL_DRIVE at or below controller
// whose attribute name has exactly the text value; a 4K-native drive is
// not searched for.
bool HasPhysicalDrive(const DevicePtr& controller, const char* name, const char* value) {
  // The controller comes from a parent lookup and may be null; no controller counts as no such
  // drive, so callers need no check of their own before the search.
  if (!controller) return false;
  return static_cast<bool>(Operations::FindFirstDevice(
      controller, {Operations::Criterion(Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE),
                   Operations::Criterion(name, value)}));
}

}  // namespace

// Tests the controller's status alone and leaves the encryption lock out, so that an operation
// which must still run on a locked controller can use it. FilterControllerStatus adds the lock
// test on top.
Core::FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  // Passes on exactly one value: a status other than OK refuses, whatever it is.
  if (!Is(controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK)) {
    Refuse(result, SReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
           "Controller attr ATTR_NAME_STATUS is not OK");
  }
  return result;
}

// Runs the plain status check first and the encryption lock second. A controller that is both not
// OK and locked is therefore told as not OK, since the lock is not looked at after a refusal.
Core::FilterReturn FilterControllerStatus::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  FilterControllerStatusNoEncryptionLockoutCheck status;
  // Takes the status filter's answer over into result; on false that answer has to be returned as
  // it is, or the lock test below could replace its reason.
  if (!Operations::TakeFilterResult(result, status, device)) return result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  if (Is(controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
         AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
           "The controller is locked due to a missing Encryption boot password "
           "- (pBootPasswordStatus->wStatus & BIT1)");
  }
  return result;
}

// Reads the lock from the device it is given, with no climb to the parent controller, so it is
// meant for a device that carries the attribute itself. Unlike the lock test in
// FilterControllerStatus, it looks at no status and also passes a remedy text.
Core::FilterReturn FilterEncryptionCheckControllerLockout::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  if (Is(device, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
         AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
           "The controller is locked (boot password missing) - "
           "ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & BIT1)",
           "Enter or remove the boot-time controller password");
  }
  return result;
}

// Refuses for HBA mode first, then for mismatched drive ports, the second only where the
// controller supports mixed mode.
Core::FilterReturn FilterControllerStatusHBAMode::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  const bool hbaMode = IsTrue(controller, AC::ATTR_NAME_HBA_MODE_ENABLED);
  const bool mixedMode = IsTrue(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
  // Either attribute is enough: a controller whose HBA flag is not true but whose controller mode
  // is HBA is refused too, which is how a mode change awaiting a reboot is covered.
  if (hbaMode || Is(controller, AC::ATTR_NAME_CONTROLLER_MODE,
                    AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
    Refuse(result, SReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
           "Controller is in HBA mode, or scheduled to be in HBA mode after "
           "the next reboot");
    // Leaves here so that the port test cannot put its own reason over the HBA one.
    return result;
  }
  // The flag is tested first, so the drives are searched only on a mixed mode controller. A single
  // drive with mismatched ports is enough to refuse.
  if (mixedMode && HasPhysicalDrive(controller, PD::ATTR_NAME_DRIVE_PORTS_MATCH,
                                    PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE)) {
    Refuse(result,
           SReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
           "The controller has connected physical drives with mismatched port "
           "modes.");
  }
  return result;
}

// Works the other way round from its neighbours: the result begins as refused, with its reason
// already set, and becomes available only once every condition holds.
Core::FilterReturn FilterConfiguredController::Apply(
    Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result(
      SReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
  const DevicePtr controller = Operations::FindParentArrayController(device);
  // Needs the count attribute, a count other than zero and at least one physical drive whose
  // status is OK. The order matters: the count is parsed only when present, and a count of "0"
  // ends the test before any drive is searched for.
  if (Has(controller, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
      Common::StringToNumber(Text(controller, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)) != 0 &&
      HasPhysicalDrive(controller, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
    result.SetAvailable(true);
  }
  if (!result.IsAvailable()) result.SetComment("There are no logical drives on this controller");
  return result;
}

// Two tests in order, the cache status and then the disabled flag. Both give the same reason, so
// only the text tells them apart.
Core::FilterReturn FilterCacheStatus::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  // This support excuses the controller from the cache status test alone. With it, a bad cache
  // status passes, yet a disabled cache is still refused below.
  const bool powerless = Is(controller, AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT,
                            AC::ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE);
  // NOT_CONFIGURED passes like OK, so a controller whose cache has not been set up yet is not held
  // to have a bad one.
  if (!powerless && !Is(controller, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_OK) &&
      !Is(controller, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
           "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)");
    return result;
  }
  if (Is(controller, AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
           "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE");
  }
  return result;
}

// Refuses while the controller counts any cache array or cache logical drive.
Core::FilterReturn FilterIsNotCaching::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  // A controller that does not report a cache array count is let through, and the drive count is
  // then not read either.
  if (!Has(controller, AC::ATTR_NAME_CACHE_ARRAY_COUNT)) return result;
  const std::uint16_t arrays = static_cast<std::uint16_t>(
      Common::StringToNumber(Text(controller, AC::ATTR_NAME_CACHE_ARRAY_COUNT)));
  const std::uint16_t drives = static_cast<std::uint16_t>(
      Common::StringToNumber(Text(controller, AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT)));
  // One count above zero is enough: 0 arrays and 1 drive refuses, 0 and 0 passes.
  if (arrays != 0 || drives != 0) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE,
           "The array controller currently has a Zephcache array",
           "Delete the Zephcache on this controller");
  }
  return result;
}

// Chooses the test by the type of the device: arrays by array type, logical drives by logical
// drive type. A device of another type passes untested.
Core::FilterReturn FilterIsDataLogicalDevice::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const std::string type = TypeOf(device);
  if (type == AR::ATTR_VALUE_TYPE_ARRAY) {
    // The flag turns the array test round, from data arrays to cache arrays. It is read for arrays
    // alone; a logical drive has to be a data volume whichever way it is set.
    if (m_cacheDeviceWanted) {
      if (!Is(device, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
        Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
               "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE");
      }
    } else if (!Is(device, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_DATA)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
             "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA");
    }
  } else if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE &&
             !Is(device, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
           "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
           "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
  }
  return result;
}

// Names the one kind it rejects, where FilterIsDataLogicalDevice names the one kind it accepts. A
// cache array, for example, passes here but fails there unless cache devices are wanted. Devices
// that are neither arrays nor logical drives pass.
Core::FilterReturn FilterIsNotBackupLogicalDevice::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const std::string type = TypeOf(device);
  if (type == AR::ATTR_VALUE_TYPE_ARRAY &&
      Is(device, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
           "This array is a backup array - ATTR_NAME_ARRAY_TYPE == "
           "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
  } else if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE &&
             Is(device, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
           "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
           "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
  }
  return result;
}

// Lets every device through without looking at it, which is why the parameter has no name.
Core::FilterReturn FilterExpansionMarketingFeature::Apply(Common::shared_ptr<Core::Device>) {
  return Core::FilterReturn();
}
