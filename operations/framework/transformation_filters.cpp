/*
 * Decides whether an operation that transforms an array or splits a mirror is available for a
 * device, by reading attributes of the device, its array, the logical drives and the controller. A
 * refusal carries a reason and, in places, a comment and a hint; the order of the tests settles
 * which reason is given when several apply. StripeSizeTest serves two filters that differ only in
 * their comment. FilterMirrorBackupAndRollbackSupported checks rollback itself and hands the rest
 * to FilterSplitMirrorSupported. The filters keep no state of their own, but the split-mirror one
 * also depends on the global switches in Mask.
 */
#include "operations/framework/transformation_filters.h"

#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/global_capability_mask.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"
#include "schema/array_controller.h"

namespace {

using namespace Operations::FilterSupport;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace CReason = Interface::ConfigMod::UnavailableOperationReason;
namespace NReason = Interface::NIMBMod::UnavailableOperationReason;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

// Stops at the first status that matches; an empty list gives false.
bool StatusIsOneOf(const DevicePtr& drive, std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (Is(drive, LD::ATTR_NAME_STATUS, value)) return true;
  }
  return false;
}

// An encrypted drive waiting for a key, re-keying or re-encoding.
bool EncryptionStateNotOK(const DevicePtr& drive) {
  // Flags and status are both asked, and one hit is enough: a drive whose status looks normal
  // still counts as not OK while its re-key flag is set.
  return IsTrue(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT) ||
         IsTrue(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT) ||
         IsTrue(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING) ||
         IsTrue(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING) ||
         IsTrue(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING) ||
         StatusIsOneOf(drive, {LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
                               LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
                               LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
                               LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
                               LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY});
}

// One drive with the flag refuses the whole device, and the search ends there because further
// drives would give the same reason. A device without logical drives stays available.
Core::FilterReturn StripeSizeTest(const DevicePtr& device, const char* comment) {
  Core::FilterReturn result;
  const Operations::DeviceList drives = Operations::FindLogicalDrives(device);
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if (IsTrue(*it, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
             comment);
      break;
    }
  }
  return result;
}

}  // namespace

Core::FilterReturn FilterTransformationCapable::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  // The transforming flag and the encryption states are judged on the array found here, even when
  // the device passed in is a single logical drive.
  const DevicePtr array = FindUpward(device, AR::ATTR_VALUE_TYPE_ARRAY);
  if (!array) {
    // Nothing above this device to transform.
    Refuse(result, NReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
  if (Is(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
           "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE",
           "Wait for the transformation to complete");
    return result;
  }
  // The drives' encryption states count only on a controller that supports encryption. All logical
  // drives of the array are tested, so a drive that is itself fine is refused while an encrypted
  // sibling is being re-keyed.
  if (Is(Operations::FindParentArrayController(array), AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
         AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
    const Operations::DeviceList drives = Operations::FindLogicalDrives(array);
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      if (Is(*it, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
          EncryptionStateNotOK(*it)) {
        Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
               "The logical drive status is not OK");
        return result;
      }
    }
  }
  // From here the device passed in is tested, not the array's drives: a sibling with this status
  // does not refuse a logical drive.
  if (Is(device, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
           "The logical drive is encrypted but controller encryption is OFF",
           "Enable encryption on the controller");
    return result;
  }
  if (Is(device, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED,
           "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
           "Can occur when a logical drive is deleted after an erase");
    return result;
  }
  const DevicePtr controller = Operations::FindParentArrayController(device);
  const std::string memory = Text(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
  // A missing cache size counts like 0, and support for powerless transformation outweighs both.
  // With size 0 and no such support the device is refused; with size 0 and the support, or with a
  // size of 512, it stays available.
  if ((memory == "0" || !Has(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE)) &&
      !IsTrue(controller, AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
           "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
           "Repair or add a cache board");
  }
  return result;
}

// Goes over the drives twice, so that a failed drive decides the reason wherever it stands in the
// list. With the first drive UNKNOWN and the second FAILED, the failed-drive reason is given; a
// single pass would report the encryption lockout.
Core::FilterReturn FilterArrayLDStatus::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const Operations::DeviceList drives = Operations::FindLogicalDrives(device);
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if (Is(*it, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE,
             "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED",
             "Replace the failed physical drives or perform Heal Array");
      return result;
    }
  }
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    // Reached only when no drive has failed. The first drive in list order that matches settles
    // the reason, its status being tested before its data keys.
    if (StatusIsOneOf(*it, {LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF,
                            LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
                            LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
                            LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, LD::ATTR_VALUE_STATUS_UNKNOWN,
                            LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE})) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
             "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or "
             "ENCRYPTED_VOLUME_WITHOUT_KEY or ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or "
             "PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN");
      return result;
    }
    // A drive without this attribute passes; one that has it must report NO_OP, and any other
    // value refuses.
    if (Has(*it, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
        !Is(*it, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
            LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
      Refuse(result, NReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup/restore is in progress");
      return result;
    }
  }
  return result;
}

Core::FilterReturn FilterArrayLDTransformStatus::Apply(Common::shared_ptr<Core::Device> device) {
  return StripeSizeTest(device, "The volume full stripe size is larger than the controller transformation memory");
}

Core::FilterReturn FilterArrayTransformationCapable::Apply(Common::shared_ptr<Core::Device> device) {
  return StripeSizeTest(device, "A logical drive in the array has a stripe size too large to transform");
}

Core::FilterReturn FilterSplitMirrorSupported::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const DevicePtr controller = Operations::FindParentArrayController(device);
  // Support, enabling and online enabling are tested in that order. A controller that supports
  // split mirrors but has them off gets the general reason, even if the online form is off as
  // well.
  if (Is(controller, AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE)) {
    if (!Is(controller, AC::ATTR_NAME_SPLIT_MIRROR_ENABLED, AC::ATTR_VALUE_SPLIT_MIRROR_ENABLED_TRUE)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED);
    } else if (!Mask::m_EnableOfflineSupport &&
               !Is(controller, AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED,
                   AC::ATTR_VALUE_ONLINE_SPLIT_MIRROR_ENABLED_TRUE)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
    }
  } else {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED);
    // A failed controller is no Schema::ArrayController and keeps the
    // refusal.
    Schema::ArrayController* array = dynamic_cast<Schema::ArrayController*>(controller.get());
    // Join-split support makes up for the missing split-mirror support, but only offline; online
    // the device stays refused, with the online reason.
    if (array != nullptr && array->IsJoinSplitSupported()) {
      if (Mask::m_EnableOfflineSupport) {
        result.SetAvailable(true);
      } else {
        Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
      }
    }
  }
  // Must stay last: it lifts whatever refusal was set above, and a later Refuse would undo it.
  if (Mask::m_EnableVLKScriptingSplitJoin) result.SetAvailable(true);
  return result;
}

Core::FilterReturn FilterMirrorBackupAndRollbackSupported::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result(CReason::ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED);
  const DevicePtr controller = Operations::FindParentArrayController(device);
  if (Is(controller, AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED, AC::ATTR_VALUE_IS_ROLLBACK_SUPPORTED_TRUE)) {
    // Runs only when rollback is supported, so the scripting switch in FilterSplitMirrorSupported
    // cannot make the operation available on a controller without rollback.
    FilterSplitMirrorSupported splitMirror;
    Operations::TakeFilterResult(result, splitMirror, controller);
  } else {
    result.SetUnavailableReason(CReason::ATTR_VALUE_UNAVAILABLE_REASON_ROLLBACK_NOT_SUPPORTED);
  }
  return result;
}
