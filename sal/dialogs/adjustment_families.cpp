#include "sal/dialogs/adjustment_families.h"

namespace VLKSAL_PRIVATE {

namespace {

struct FamilyRow {
  const char* operation;
  AdjustmentFamily family;
};

const FamilyRow kFamilies[] = {
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", SplitMirrorAdjustments},
    {"OPERATION_WRITE_SPLIT_ARRAY", SplitMirrorAdjustments},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", DriveSelectionAdjustments},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", DriveSelectionAdjustments},
    {"OPERATION_WRITE_MOVE_ARRAY", DriveSelectionAdjustments},
    {"OPERATION_WRITE_HEAL_ARRAY", DriveSelectionAdjustments},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", DriveSelectionAdjustments},
    {"OPERATION_WRITE_EXPAND_ARRAY", DriveSelectionAdjustments},
    {"OPERATION_WRITE_SHRINK_ARRAY", DriveSelectionAdjustments},
    {"OPERATION_WRITE_REPLACE_ARRAY", DestinationArrayAdjustments},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", DestinationArrayAdjustments},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", CachingLogicalDriveAdjustments},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", CreateLogicalDriveAdjustments},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", PopUpAdjustments},
    {"OPERATION_WRITE_CLEAR_RIS", PopUpAdjustments},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", PopUpAdjustments},
    {"OPERATION_WRITE_DELETE_ARRAY", PopUpAdjustments},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", PopUpAdjustments},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE", PopUpAdjustments},
    {"OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", PopUpAdjustments},
    {"OPERATION_WRITE_REMOVE_ARRAY_GAPS", PopUpAdjustments},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", PopUpAdjustments},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", PopUpAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", PopUpAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", PopUpAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", PopUpAdjustments},
    {"OPERATION_WRITE_SET_BOOT_CONTROLLER", PopUpAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", PopUpAdjustments},
    {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", PopUpAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", PopUpAdjustments},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", PopUpAdjustments},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", ControllerSettingAdjustments},
    {"OPERATION_WRITE_JOIN_ARRAY", ControllerSettingAdjustments},
    {"OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_CORVEX", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_HBA", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_RAID", ControllerSettingAdjustments},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", ControllerSettingAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", EncryptionAdjustments},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", EncryptionAdjustments},
};

}  // namespace

AdjustmentFamily AdjustmentFamilyFor(const std::string& operation) {
  for (const FamilyRow& row : kFamilies) {
    if (operation == row.operation) return row.family;
  }
  return nullptr;
}

}  // namespace VLKSAL_PRIVATE
