/*
 * Decides whether a controller can take a new array and whether an array can take a new logical
 * drive, by running tests in a fixed order and returning at the first refusal. Shared status
 * filters run through TakeFilterResult, which puts their verdict into the local result; a false
 * return ends the Apply with that verdict. The order therefore fixes which reason is reported when
 * several tests would fail. The two wrapper filters add no capacity rules: one forwards to the
 * owning controller, the other tries the arrays of a device until one passes.
 */
#include "operations/framework/creation_filters.h"

#include <algorithm>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"
#include "schema/array.h"
#include "schema/logical_drive_geometry.h"

namespace {

using namespace Operations::FilterSupport;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace CReason = Interface::ConfigMod::UnavailableOperationReason;

// The controller's logical-drive limit; false when it has no
// controller-command interface to ask.
bool MaxLogicalDrives(const DevicePtr& controller, std::uint16_t& max) {
  // The cast also yields null for a null controller, so both cases return false and leave max
  // untouched. Callers must read max only after a true result; false means that the limit is not
  // tested, not that it is zero.
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(controller.get());
  if (bmic == nullptr) return false;
  max = bmic->GetMaxLogicalDrivesSupported();
  return true;
}

std::size_t Count(const Operations::DeviceList& list) {
  return static_cast<std::size_t>(std::distance(list.begin(), list.end()));
}

// Both conditions are needed: disabled volume creation counts as a lockout only while encryption
// is enabled, so a controller that does not use encryption is not held back by it.
bool EncryptedCreationLockedOut(const DevicePtr& device) {
  return Is(device, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE) &&
         Is(device, AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED,
            AC::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE);
}

// The number of data drives of an array; 0 for a device that is none.
std::uint32_t DataDriveCount(const DevicePtr& array) {
  Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
  return typed == nullptr ? 0 : typed->GetDataDriveMap().CountDrives();
}

}  // namespace

// The encryption tests read the device passed in, while the counts and the drive search use the
// controller found from it. The limit and drive tests come after the status filters, so a locked
// or failed controller is reported as such and not as full or short of drives.
Core::FilterReturn FilterCreateArray::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  FilterControllerStatusHBAMode hbaMode;
  if (!Operations::TakeFilterResult(result, hbaMode, device)) return result;
  if (EncryptedCreationLockedOut(device)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
    return result;
  }
  FilterControllerStatus status;
  if (!Operations::TakeFilterResult(result, status, device)) return result;

  const DevicePtr controller = Operations::FindParentController(device);
  std::uint16_t max = 0;
  if (MaxLogicalDrives(controller, max)) {
    // The logical-drive limit serves as the array limit too. With a limit of 64, the 64th array
    // can still be created while 63 exist, and the next request is refused.
    if (Count(Operations::FindArrays(controller)) >= max) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED);
      return result;
    }
    if (Count(Operations::FindLogicalDrives(controller)) >= max) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED);
      return result;
    }
  }

  // A drive in predictive failure is an acceptable member unless the controller has predictive
  // spare rebuild enabled; then only drives in status OK count.
  const bool predictiveCounts = !Is(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                    AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  bool candidate = false;
  // Drives of the 512-byte physical-drive type only: a 4K-native drive
  // is never an array member.
  const Operations::DeviceList drives = Operations::FindPhysicalDrives(controller);
  // One suitable drive is enough, so the search ends at the first. A drive must be unassigned
  // before its health matters, which keeps spares and members of other arrays from counting.
  for (auto it = drives.begin(); it != drives.end() && !candidate; ++it) {
    if (TypeOf(*it) != PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE ||
        !Is(*it, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED))
      continue;
    candidate = Is(*it, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK) ||
                (predictiveCounts && Is(*it, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE));
  }
  if (!candidate) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE);
    return result;
  }
  // Tested last, so a shortage of drives is reported before this lockout. The reason is the same
  // as for the volume-creation lockout above, so the reason alone does not tell which of the two
  // refused.
  if (Is(device, AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
  }
  return result;
}

// The device is only the starting point for finding the controller; its own type, status and
// assignment are not looked at here. The answer is the same for any drive of one controller.
Core::FilterReturn FilterConfigureUnassignedPhysicalDrive::Apply(Common::shared_ptr<Core::Device> device) {
  FilterCreateArray createArray;
  return Operations::ApplyFilter(createArray, Operations::FindParentController(device));
}

// Tests run from the kind of array, through controller and array state, to the space left. The
// size computation comes near the end because it relies on the attributes whose presence is
// checked before it.
Core::FilterReturn FilterCreateLogicalDrive::Apply(Common::shared_ptr<Core::Device> array) {
  Core::FilterReturn result;
  FilterIsDataLogicalDevice kind(m_cachingVolume);
  if (!Operations::TakeFilterResult(result, kind, array)) return result;

  const DevicePtr controller = Operations::FindParentController(array);
  // Feature flags and the configuration lockout are read from this array controller device,
  // whereas the status filters, the volume-creation lockout and the drive limit use the parent
  // controller.
  const DevicePtr arrayController = FindFirstBelow(
      controller, Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  const bool largeDrives = Is(arrayController, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                              AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
  const bool enhancedRPI =
      Is(arrayController, AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE);

  // Status is asked before HBA mode here, the reverse of FilterCreateArray, so a controller that
  // fails both gives a different reason in each filter.
  FilterControllerStatus status;
  if (!Operations::TakeFilterResult(result, status, controller)) return result;
  FilterControllerStatusHBAMode hbaMode;
  if (!Operations::TakeFilterResult(result, hbaMode, controller)) return result;

  // An array that publishes no status is treated as OK.
  const std::string arrayStatus =
      Has(array, AR::ATTR_NAME_STATUS) ? Text(array, AR::ATTR_NAME_STATUS) : AR::ATTR_VALUE_STATUS_OK;
  if (arrayStatus == AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE) {
    // An initializing array is accepted only with enhanced RPI support; the remaining tests then
    // apply to it as to an OK array.
    if (!enhancedRPI) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
             "The array status is initializing but the controller does not support enhanced RPI");
      return result;
    }
  } else if (arrayStatus != AR::ATTR_VALUE_STATUS_OK) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
           "The array status is not OK - ATTR_NAME_STATUS != OK");
    return result;
  }

  // A single existing drive without its key blocks the whole array, even if the new drive would
  // not be encrypted.
  const Operations::DeviceList drives = Operations::FindLogicalDrives(array);
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if (Is(*it, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY)) {
      Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
             "One or more encrypted logical drives is missing its encryption key");
      return result;
    }
  }
  if (EncryptedCreationLockedOut(controller)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
           "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)");
    return result;
  }
  // Both attributes are converted to numbers further down, so this test must stay ahead of those
  // conversions.
  if (!Has(array, AR::ATTR_NAME_NEXT_DATA_OFFSET) || !Has(array, AR::ATTR_NAME_FREE_BLOCKS)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
           "There is no space in the array - attributes ATTR_NAME_NEXT_DATA_OFFSET and ATTR_NAME_FREE_BLOCKS are "
           "not published");
    return result;
  }
  // The limit is skipped when an existing drive is extended, since the count then stays the same.
  // It is also skipped when the controller cannot be asked, and max is not read in either case.
  std::uint16_t max = 0;
  if (!m_addsNoLogicalDrive && MaxLogicalDrives(controller, max) &&
      static_cast<std::uint16_t>(Count(Operations::FindLogicalDrives(controller))) >= max) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED,
           "The maximum number of logical drives has been reached on this controller");
    return result;
  }
  // The highest data offset a new logical drive may start at.
  const std::uint64_t offsetLimit = largeDrives ? ~std::uint64_t{0} : kMaxOffsetWithoutLargeDrives;
  // Offset 4294967295 still passes without large-drive support and 4294967296, which is 2 TiB in
  // 512-byte blocks, is refused. With support the limit is the largest 64-bit value, which no
  // offset can exceed.
  if (Common::StringToNumber<std::uint64_t>(Text(array, AR::ATTR_NAME_NEXT_DATA_OFFSET)) > offsetLimit) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED,
           largeDrives ? "The maximum data offset in the array has been reached (>2TB supported)"
                       : "The maximum data offset in the array has been reached (>2TB not supported)");
    return result;
  }

  // The data drives stand for both drive counts; the boundary caps are off.
  const std::uint32_t dataDrives = DataDriveCount(array);
  const std::uint64_t freeBlocks = Common::StringToNumber<std::uint64_t>(Text(array, AR::ATTR_NAME_FREE_BLOCKS));
  const unsigned char sectorsPerTrack = 63;
  const unsigned short stripe = Schema::LogicalDriveGeometry::GetMaxParityStripeSize(array);
  // Capped before narrowing, because a plain cast would wrap: 70000 drives would become 4464
  // instead of 65535.
  const unsigned short count = static_cast<unsigned short>(std::min<std::uint32_t>(dataDrives, 0xFFFF));
  // Starting from 0 means that a computation which leaves it unset ends in a refusal for lack of
  // space.
  std::uint64_t maxBlocks = 0;
  Schema::LogicalDriveGeometry::ComputeMaxSize(true, true, m_cachingVolume, freeBlocks, sectorsPerTrack, stripe, count,
                                               count, maxBlocks, false);
  // The constant itself is still too small: 33554431 blocks are refused and 33554432, which is 16
  // GiB, pass.
  if (m_cachingVolume && maxBlocks <= kMinimumCachingVolumeBlocks) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
           "The caching volume size available is smaller than the minimum allowable size");
    return result;
  }
  // Same boundary rule for data volumes: 32129 blocks are refused, 32130 pass.
  if (!m_cachingVolume && maxBlocks <= kMinimumDataVolumeBlocks) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
           "The size available is smaller than the minimum allowable data volume size");
    return result;
  }
  // Only reached when there is room for the drive, so lack of space is reported ahead of this
  // lockout.
  if (Is(arrayController, AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE)) {
    Refuse(result, CReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
  }
  return result;
}

Core::FilterReturn FilterConfigureUnusedSpace::Apply(Common::shared_ptr<Core::Device> device) {
  // This initial refusal survives only if the loop has no array to ask; otherwise each verdict
  // replaces it.
  Core::FilterReturn result(CReason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE);
  const Operations::DeviceList arrays = Operations::FindArrays(device);
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    // Default flags ask for an added data volume, so the controller's drive limit applies and
    // cache arrays do not qualify.
    FilterCreateLogicalDrive create;
    // With three arrays of which the second passes, the third is not asked. Without the break a
    // later refusal would overwrite the success.
    if (Operations::TakeFilterResult(result, create, *it)) break;
  }
  return result;
}
