#include "operations/encryption/volatile_key_checks.h"

#include "core/attributes/configmod_volume_encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
using FilterSupport::Is;
using FilterSupport::Refuse;

}  // namespace

bool HasVolumeWithoutKey(const Common::shared_ptr<Core::Device>& device) {
  for (const auto& drive : FindLogicalDrives(device))
    if (Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY)) return true;
  return false;
}

void CheckVolatileKeyCandidate(const Common::shared_ptr<Core::Device>& drive, Core::FilterReturn& result) {
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES, "The logical drive is not encrypted");
  if (result.IsAvailable() && Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_TYPE, V::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_FOR_ZEPHCACHE,
           "Volatile Key not applicable to Zephcache");
  }
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                  V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
           "One of the volatile key actions (backup/remove/restore) is in progress");
  }
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK) &&
      !Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY)) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK, "The logical drive status is not OK.");
  }
}

Core::FilterReturn CheckVolatileKeyPhysicalDrive(const Common::shared_ptr<Core::Device>& drive,
                                                 const Common::shared_ptr<Core::Device>& controller,
                                                 PhysicalVolatility wanted) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
  if (result.IsAvailable()) result = FilterControllerStatus().Apply(drive);
  if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(controller);
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
           "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
  }
  if (result.IsAvailable() && !drive->IsTrue(V::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE))
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not encrypted");
  if (result.IsAvailable()) {
    // Both operations read the volatile flag the drive information publishes, never a name no device carries
    // (ATTR_NAME_PHYSICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE = ATTR_VALUE_PHYSICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE:
    // tested, every physical drive would be refused as not volatile).
    const bool isVolatile =
        Is(drive, V::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, V::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE);
    if (wanted == PhysicalVolatility::kMustNotBeVolatile && isVolatile)
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is volatile");
    if (wanted == PhysicalVolatility::kMustBeVolatile && !isVolatile)
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not volatile");
  }
  if (result.IsAvailable() &&
      Is(controller, V::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, V::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE))
    result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE);
  if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
  return result;
}

}  // namespace Operations
