#include "operations/registration/operation_creators.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "core/mod_root.h"
#include "operations/config/write_align_logical_drives.h"
#include "operations/config/write_logical_drive_name.h"
#include "operations/config/write_reenable_logical_drive.h"
#include "operations/config/write_renumber_logical_drives.h"
#include "operations/config/write_remove_array_gaps.h"
#include "operations/config/write_expand_array.h"
#include "operations/config/write_extend_logical_drive.h"
#include "operations/config/write_create_array_clone.h"
#include "operations/config/write_migrate_logical_drive.h"
#include "operations/config/write_move_array.h"
#include "operations/config/write_move_logical_drive.h"
#include "operations/config/write_replace_array.h"
#include "operations/config/write_heal_array.h"
#include "operations/config/write_join_array.h"
#include "operations/config/write_manage_split_mirror_backup.h"
#include "operations/config/write_manage_data_drives.h"
#include "operations/config/write_mirror_array.h"
#include "operations/config/write_split_array.h"
#include "operations/config/write_shrink_array.h"
#include "operations/config/write_undo_redo.h"
#include "operations/config/sep_configuration_mode.h"
#include "operations/config/tape_ktvm_mode.h"
#include "operations/config/sep_zoning.h"
#include "operations/config/write_auto_configure_storage.h"
#include "operations/config/write_clear_configuration.h"
#include "operations/config/write_configure_unassigned_physical_drive.h"
#include "operations/config/write_configure_unused_space.h"
#include "operations/config/write_clear_controller_config_bmic.h"
#include "operations/config/write_clear_ris.h"
#include "operations/config/write_device_blink.h"
#include "operations/config/write_modify_ris.h"
#include "operations/config/write_storage_reenumerate.h"
#include "operations/config/write_create_array.h"
#include "operations/config/write_create_array_and_r0.h"
#include "operations/config/write_create_caching_array.h"
#include "operations/config/write_create_caching_logical_drive.h"
#include "operations/config/write_delete_ssd_caching.h"
#include "operations/config/write_manage_ssd_caching.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/config/write_delete_array.h"
#include "operations/config/write_delete_array_drive.h"
#include "operations/config/write_flush_disable_cache.h"
#include "operations/config/write_manage_array_accelerator.h"
#include "operations/config/write_manage_logical_drive_acceleration.h"
#include "operations/config/write_manage_spare_drive.h"
#include "operations/config/write_delete_logical_drive.h"
#include "operations/config/write_enable_erased_drive.h"
#include "operations/config/write_erase_drive.h"
#include "operations/config/send_ata_command.h"
#include "operations/config/write_allowed_controller_discovery.h"
#include "operations/config/read_bmic_data.h"
#include "operations/config/write_cache_settings.h"
#include "operations/config/write_manage_advanced_controller_parameters.h"
#include "operations/config/write_manage_controller_parameters.h"
#include "operations/config/write_set_boot_controller.h"
#include "operations/config/write_set_boot_device.h"
#include "operations/config/write_set_boot_volume.h"
#include "operations/config/write_set_capability_mask.h"
#include "operations/config/write_set_split_read_cache.h"
#include "operations/config/write_set_volume_mix_flag.h"
#include "operations/config/write_set_volume_visibility.h"
#include "operations/config/write_stop_drive_erase.h"
#include "operations/config/raw_bmic_command.h"
#include "operations/config/raw_scsi_command.h"
#include "operations/config/send_smp_command.h"
#include "operations/config/write_set_hba_mode.h"
#include "operations/config/write_set_inject_fault.h"
#include "operations/config/write_set_port_mode.h"
#include "operations/config/write_set_power_mode.h"
#include "operations/config/write_set_spare_mode.h"
#include "operations/encryption/write_set_encryption_boot_password.h"
#include "operations/encryption/write_set_encryption_firmware_lock.h"
#include "operations/encryption/write_set_encryption_foreign_key_import.h"
#include "operations/encryption/write_set_encryption_local_kek_cache.h"
#include "operations/encryption/write_set_encryption_master_key.h"
#include "operations/encryption/write_set_encryption_controller_password_skip.h"
#include "operations/encryption/write_set_encryption_login.h"
#include "operations/encryption/write_set_encryption_recovery.h"
#include "operations/encryption/write_set_encryption_return_to_factory.h"
#include "operations/encryption/write_set_encryption_roles.h"
#include "operations/encryption/write_set_encryption_passwords.h"
#include "operations/encryption/write_set_encryption_rescan_keys.h"
#include "operations/encryption/write_set_encryption_mode.h"
#include "operations/encryption/write_set_encryption_mode_server.h"
#include "operations/encryption/write_set_encryption_disable_on_unit.h"
#include "operations/encryption/write_set_encryption_encode.h"
#include "operations/encryption/write_set_encryption_mode_switches.h"
#include "operations/encryption/write_set_encryption_one_button_setup.h"
#include "operations/encryption/write_set_encryption_rekey.h"
#include "operations/encryption/write_set_encryption_crypto_erase.h"
#include "operations/encryption/write_set_encryption_drive_options.h"
#include "operations/encryption/write_set_encryption_volatile_key.h"
#include "operations/encryption/write_set_encryption_set_server_name.h"
#include "operations/diagnostic/read_configuration_data.h"
#include "operations/diagnostic/read_debug_log.h"
#include "operations/diagnostic/read_device_diagnostic_info.h"
#include "operations/diagnostic/read_physical_drive_ext_info.h"
#include "operations/diagnostic/read_pms_data.h"
#include "operations/diagnostic/read_sep_info.h"
#include "operations/diagnostic/read_ssd_cache_stats.h"
#include "operations/diagnostic/write_fail_physical_drive.h"
#include "operations/diagnostic/write_recover_cache_module.h"
#include "operations/diagnostic/write_refresh_logical_drives.h"
#include "operations/diagnostic/write_rescan_physical_drives.h"
#include "operations/diagnostic/write_set_pms_state.h"
#include "operations/discovery/discover_array.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_disk_extent.h"
#include "operations/discovery/discover_drive_cage.h"
#include "operations/discovery/discover_expander.h"
#include "operations/discovery/discover_external_controller.h"
#include "operations/discovery/discover_groups.h"
#include "operations/discovery/discover_hba_drive.h"
#include "operations/discovery/discover_host_bus_adapter.h"
#include "operations/discovery/discover_logical_drive.h"
#include "operations/discovery/discover_phy.h"
#include "operations/discovery/discover_physical_drive.h"
#include "operations/discovery/discover_port.h"
#include "operations/discovery/discover_remote_volume.h"
#include "operations/discovery/discover_sep.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/discovery/discover_storage_volume.h"
#include "operations/discovery/discover_tape_drive.h"
#include "operations/discovery/drive_associations.h"
#include "operations/discovery/volume_port_associations.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/component_flash.h"
#include "operations/flash/controller_nvram.h"
#include "operations/flash/controller_reset.h"
#include "operations/flash/physical_drive_write_deferred_update.h"
#include "operations/flash/sense_deferred_update.h"
#include "operations/flash/write_flash_array_controller_firmware.h"
#include "operations/flash/write_flash_physical_drive.h"
#include "operations/flash/write_flash_sep_firmware.h"
#include "operations/flash/write_flash_ses_firmware.h"
#include "operations/flash/write_flash_tape_drive.h"
#include "operations/flash/write_reset_sep.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/info/read_array_controller_bootable_status.h"
#include "operations/info/read_array_controller_info.h"
#include "operations/info/read_array_info.h"
#include "operations/info/read_device_led_info.h"
#include "operations/info/read_expand_rebuild_info.h"
#include "operations/info/read_extended_info.h"
#include "operations/info/read_logical_drive_info.h"
#include "operations/info/read_physical_drive_info.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/expander.h"
#include "schema/external_array_controller.h"
#include "schema/hba_drive.h"
#include "schema/host_bus_adapter.h"
#include "schema/logical_drive.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"
#include "schema/physical_drive.h"
#include "schema/port.h"
#include "schema/remote_volume.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/storage_volume.h"
#include "schema/tape_drive.h"

namespace Operations {

namespace {

typedef Common::shared_ptr<DeviceOperationCreatorBase> (*CreatorFactory)();

template <typename Op>
Common::shared_ptr<DeviceOperationCreatorBase> Creator() {
  return Common::shared_ptr<DeviceOperationCreatorBase>(
      new DeviceOperationCreator<Op>());
}

struct CreatorEntry {
  const char* operationName;
  CreatorFactory make;
};

// One line per operation class that exists, by operation name.
const CreatorEntry kCreators[] = {
    {"OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY",
     &Creator<WriteAllowedControllerDiscovery>},
    {"OPERATION_WRITE_BUS_RESCAN_TYPE", &Creator<WriteBusRescanType>},
    {"OPERATION_WRITE_SET_CAPABILITY_MASK", &Creator<WriteSetCapabilityMask>},
    {"OPERATION_WRITE_CACHE_SETTINGS", &Creator<WriteCacheSettings>},
    {"OPERATION_WRITE_DEVICE_BLINK", &Creator<WriteDeviceBlink>},
    {"OPERATION_WRITE_CLEAR_RIS", &Creator<WriteClearRIS>},
    {"OPERATION_WRITE_MODIFY_RIS", &Creator<WriteModifyRIS>},
    {"OPERATION_WRITE_REENUMERATE", &Creator<WriteStorageReenumerate>},
    {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", &Creator<WriteManageControllerParameters>},
    {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", &Creator<WriteManageAdvancedControllerParameters>},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", &Creator<WriteSetBootVolume>},
    {"OPERATION_WRITE_SET_BOOT_CONTROLLER", &Creator<WriteSetBootController>},
    {"OPERATION_WRITE_SET_BOOT_DEVICE", &Creator<WriteSetBootDevice>},
    {"OPERATION_WRITE_SET_SPLIT_READCACHE", &Creator<WriteSetSplitReadCache>},
    {"OPERATION_READ_BMIC_DATA", &Creator<ReadBMICData>},
    {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", &Creator<WriteAlignLogicalDrives>},
    {"OPERATION_WRITE_REMOVE_ARRAY_GAPS", &Creator<WriteRemoveArrayGaps>},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", &Creator<WriteExtendLogicalDrive>},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", &Creator<WriteMigrateLogicalDrive>},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", &Creator<WriteMoveLogicalDrive>},
    {"OPERATION_WRITE_MOVE_ARRAY", &Creator<WriteMoveArray>},
    {"OPERATION_WRITE_REPLACE_ARRAY", &Creator<WriteReplaceArray>},
    {"OPERATION_WRITE_EXPAND_ARRAY", &Creator<WriteExpandArray>},
    {"OPERATION_WRITE_HEAL_ARRAY", &Creator<WriteHealArray>},
    {"OPERATION_WRITE_SPLIT_ARRAY", &Creator<WriteSplitArray>},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", &Creator<WriteCreateSplitMirrorBackup>},
    {"OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", &Creator<WriteManageSplitMirrorBackup>},
    {"OPERATION_WRITE_JOIN_ARRAY", &Creator<WriteJoinArray>},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", &Creator<WriteManageDataDrives>},
    {"OPERATION_WRITE_MIRROR_ARRAY", &Creator<WriteMirrorArray>},
    {"OPERATION_WRITE_SHRINK_ARRAY", &Creator<WriteShrinkArray>},
    {"OPERATION_WRITE_CREATE_ARRAY", &Creator<WriteCreateArray>},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", &Creator<WriteCreateArrayAndR0>},
    {"OPERATION_WRITE_CLONE_ARRAY", &Creator<WriteCreateArrayClone>},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", &Creator<WriteCreateLogicalDrive>},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", &Creator<WriteCreateCachingLogicalDrive>},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", &Creator<WriteCreateCachingArray>},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", &Creator<WriteManageSSDCaching>},
    {"OPERATION_WRITE_DELETE_SSD_CACHING", &Creator<WriteDeleteSSDCaching>},
    {"OPERATION_WRITE_DELETE_ARRAY", &Creator<WriteDeleteArray>},
    {"OPERATION_WRITE_UNDO", &Creator<WriteUndo>},
    {"OPERATION_WRITE_REDO", &Creator<WriteRedo>},
    {"OPERATION_WRITE_DELETE_ARRAY_DRIVE", &Creator<WriteDeleteArrayDrive>},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", &Creator<WriteManageSpareDrive>},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", &Creator<WriteManageArrayAccelerator>},
    {"OPERATION_WRITE_FLUSH_DISABLE_CACHE", &Creator<WriteFlushDisableCache>},
    {"OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION", &Creator<WriteManageLogicalDriveAcceleration>},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", &Creator<WriteDeleteLogicalDrive>},
    {"OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", &Creator<WriteReenableLogicalDrive>},
    {"OPERATION_WRITE_REORDER_LOGICAL_DRIVE", &Creator<WriteRenumberLogicalDrive>},
    {"OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME", &Creator<WriteSetLogicalDriveName>},
    {"OPERATION_WRITE_SET_VOLUME_VISIBILITY", &Creator<WriteSetVolumeVisibility>},
    {"OPERATION_WRITE_SET_VOLUME_MIX_FLAG", &Creator<WriteSetVolumeMixFlag>},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE", &Creator<WriteStopDriveErase>},
    {"OPERATION_WRITE_ERASE_DRIVE", &Creator<WriteEraseDrive>},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", &Creator<WriteEnableErasedDrive>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", &Creator<WriteSetEncryptionRescanKeys>},
    {"OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME", &Creator<WriteSetEncryptionSetServerName>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", &Creator<WriteSetEncryptionMode>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER", &Creator<WriteSetEncryptionModeServer>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE", &Creator<WriteSetEncryptionModeEnable>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS", &Creator<WriteSetEncryptionModeMixedVols>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", &Creator<WriteSetEncryptionModeKeyManager>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", &Creator<WriteSetEncryptionModeKeyName>},
    {"OPERATION_WRITE_SET_ENCRYPTION_KEK", &Creator<WriteSetEncryptionKEK>},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", &Creator<WriteSetEncryptionLocalKEKCache>},
    {"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", &Creator<WriteSetEncryptionForeignLocalKeyImport>},
    {"OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK", &Creator<WriteSetEncryptionFirmwareLock>},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", &Creator<WriteSetEncryptionUnlockVolumes>},
    {"OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP", &Creator<WriteSetEncryptionOneButtonSetup>},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGIN", &Creator<WriteSetEncryptionLogin>},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", &Creator<WriteSetEncryptionLogout>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", &Creator<WriteSetEncryptionRecoveryParams>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", &Creator<WriteSetEncryptionRecoverPassword>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER", &Creator<WriteSetEncryptionManageUser>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES", &Creator<WriteSetEncryptionResetRoles>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", &Creator<WriteSetEncryptionReturnToFactory>},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", &Creator<WriteSetEncryptionEncode>},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT", &Creator<WriteSetEncryptionDisableOnUnit>},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", &Creator<WriteSetEncryptionRekey>},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", &Creator<WriteSetEncryptionCryptoErase>},
    {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", &Creator<WriteSetEncryptionDriveOptions>},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", &Creator<WriteSetEncryptionVolatileKey>},
    {"OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER", &Creator<WriteClearEncryptionModeServer>},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", &Creator<WriteSetEncryptionPasswords>},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", &Creator<WriteSetEncryptionBootPassword>},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE", &Creator<WriteSetEncryptionEnableBootPassword>},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", &Creator<WriteSetEncryptionRemoveBootPassword>},
    {"OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP", &Creator<WriteSetEncryptionControllerPasswordSkip>},
    {"OPERATION_DISCOVER_ARRAY_CONTROLLERS", &Creator<DiscoverArrayController>},
    {"OPERATION_DISCOVER_ARRAYS", &Creator<DiscoverArray>},
    {"OPERATION_DISCOVER_PHYSICAL_DRIVES", &Creator<DiscoverPhysicalDrive>},
    {"OPERATION_DISCOVER_LOGICAL_DRIVES", &Creator<DiscoverLogicalDrive>},
    {"OPERATION_DISCOVER_MIRROR_GROUPS", &Creator<DiscoverMirrorGroup>},
    {"OPERATION_DISCOVER_PARITY_GROUPS", &Creator<DiscoverParityGroup>},
    {"OPERATION_DISCOVER_DRIVE_CAGES", &Creator<DiscoverDriveCage>},
    {"OPERATION_DISCOVER_STORAGE_ENCLOSURES", &Creator<DiscoverStorageEnclosure>},
    {"OPERATION_DISCOVER_SEPS", &Creator<DiscoverSEP>},
    {"OPERATION_DISCOVER_EXPANDERS", &Creator<DiscoverExpander>},
    {"OPERATION_DISCOVER_PHYS", &Creator<DiscoverPhy>},
    {"OPERATION_DISCOVER_PORTS", &Creator<DiscoverPorts>},
    {"OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS", &Creator<DiscoverExternalArrayController>},
    {"OPERATION_DISCOVER_DISK_EXTENTS", &Creator<DiscoverDiskExtent>},
    {"OPERATION_DISCOVER_HOST_BUS_ADAPTERS", &Creator<DiscoverHostBusAdapter>},
    {"OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES", &Creator<DiscoverNonCorvexPhysicalDrive>},
    {"OPERATION_DISCOVER_STORAGE_VOLUMES", &Creator<DiscoverStorageVolume>},
    {"OPERATION_DISCOVER_REMOTE_VOLUMES", &Creator<DiscoverRemoteVolumes>},
    {"OPERATION_DISCOVER_TAPE_DRIVES", &Creator<DiscoverTapeDrive>},
    {"OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE",
     &Creator<AssociationArrayControllerPhysicalDrive>},
    {"OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE", &Creator<AssociationArrayPhysicalDrive>},
    {"OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE",
     &Creator<AssociationMirrorGroupPhysicalDrive>},
    {"OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE",
     &Creator<AssociationParityGroupPhysicalDrive>},
    {"OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE",
     &Creator<AssociationPhysicalDrivePhysicalDrive>},
    {"OPERATION_ASSOCIATION_PORT_DEVICE", &Creator<AssociationPortDevice>},
    {"OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER",
     &Creator<AssociationRemoteVolumeExternalController>},
    {"OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE", &Creator<AssociationStorageVolumeDevice>},
    {"OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", &Creator<ReadArrayControllerBootableStatus>},
    {"OPERATION_READ_ARRAY_CONTROLLER_INFO", &Creator<ReadArrayControllerInfo>},
    {"OPERATION_READ_ARRAY_INFO", &Creator<ReadArrayInfo>},
    {"OPERATION_READ_PHYSICAL_DRIVE_INFO", &Creator<ReadPhysicalDriveInfo>},
    {"OPERATION_READ_LOGICAL_DRIVE_INFO", &Creator<ReadLogicalDriveInfo>},
    {"OPERATION_READ_EXPAND_REBUILD_INFO", &Creator<ReadExpandRebuildInfo>},
    {"OPERATION_READ_DEVICE_LED_INFO", &Creator<ReadDeviceLEDInfo>},
    {"OPERATION_READ_EXTENDED_INFO", &Creator<ReadExtendedInfo>},
    {"OPERATION_SEND_ATA_COMMAND", &Creator<SendATACommand>},
    {"OPERATION_WRITE_SET_HBA_MODE", &Creator<WriteSetHBAMode>},
    {"OPERATION_WRITE_SET_PORT_MODE", &Creator<WriteSetPortMode>},
    {"OPERATION_WRITE_SET_POWER_MODE", &Creator<WriteSetPowerMode>},
    {"OPERATION_WRITE_SET_SPARE_MODE", &Creator<WriteSetSpareMode>},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", &Creator<WriteClearConfiguration>},
    {"OPERATION_WRITE_AUTO_CONFIGURE_STORAGE", &Creator<WriteAutoConfigureStorage>},
    {"OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE", &Creator<WriteConfigureUnassignedPhysicalDrive>},
    {"OPERATION_WRITE_CONFIGURE_UNUSED_SPACE", &Creator<WriteConfigureUnusedSpace>},
    {"OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC", &Creator<WriteClearControllerConfigBMIC>},
    {"OPERATION_READ_SEP_CONFIGURATION_MODE", &Creator<ReadSEPConfigurationMode>},
    {"OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE", &Creator<WriteSetSEPConfigurationMode>},
    {"OPERATION_READ_SEP_ZONING", &Creator<ReadSEPZoning>},
    {"OPERATION_WRITE_SET_SEP_ZONING", &Creator<WriteSetSEPZoning>},
    {"OPERATION_WRITE_DISABLE_KTVM_MODE", &Creator<WriteDisableKTVMMode>},
    {"OPERATION_WRITE_ENABLE_KTVM_MODE", &Creator<WriteEnableKTVMMode>},
    {"OPERATION_WRITE_INJECT_FAULT", &Creator<WriteSetInjectFault>},
    {"OPERATION_WRITE_BMIC_COMMAND", &Creator<WriteBMICCommand>},
    {"OPERATION_READ_BMIC_COMMAND", &Creator<ReadBMICCommand>},
    {"OPERATION_READ_SCSI_COMMAND", &Creator<ReadSCSICommand>},
    {"OPERATION_WRITE_SCSI_COMMAND", &Creator<WriteSCSICommand>},
    {"OPERATION_SEND_SMP_COMMAND", &Creator<SendSMPCommand>},
    {"OPERATION_READ_CONFIGURATION_DATA", &Creator<ReadConfigurationData>},
    {"OPERATION_READ_DEBUG_LOG", &Creator<ReadDebugLog>},
    {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", &Creator<ReadDeviceDiagnosticInfo>},
    {"OPERATION_READ_PMS_DATA", &Creator<ReadPMSData>},
    {"OPERATION_WRITE_SET_PMS_STATE", &Creator<WriteSetPMSState>},
    {"OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", &Creator<ReadPhysicalDriveExtInfo>},
    {"OPERATION_READ_SEP_INFO", &Creator<ReadSEPInfo>},
    {"OPERATION_READ_SSD_CACHE_STATS", &Creator<ReadSSDCacheStats>},
    {"OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", &Creator<WriteRescanPhysicalDrives>},
    {"OPERATION_WRITE_REFRESH_LOGICAL_DRIVES", &Creator<WriteRefreshLogicalDrives>},
    {"OPERATION_WRITE_FAIL_PHYSICAL_DRIVE", &Creator<WriteFailPhysicalDrive>},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", &Creator<WriteRecoverCacheModule>},
    {"OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", &Creator<WriteFlashArrayControllerFirmware>},
    {"OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE", &Creator<WriteBackgroundActivity>},
    {"OPERATION_WRITE_FLASH_PHYSICAL_DRIVE", &Creator<WriteFlashPhysicalDrive>},
    {"OPERATION_WRITE_FLASH_SEP_FIRMWARE", &Creator<WriteFlashSEPFirmware>},
    {"OPERATION_WRITE_FLASH_SES_FIRMWARE", &Creator<WriteFlashSESFirmware>},
    {"OPERATION_WRITE_FLASH_TAPE_DRIVE", &Creator<WriteFlashTapeDrive>},
    {"OPERATION_WRITE_RESET_SEP", &Creator<WriteResetSEP>},
    {"OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE", &Creator<PhysicalDriveWriteDeferredUpdate>},
    {"OPERATION_SENSE_DEFERRED_UPDATE_STATUS", &Creator<SenseDeferredUpdate>},
    {"OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER", &Creator<WriteSoftResetArrayController>},
    {"OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE", &Creator<WriteToggleActiveRomImage>},
    {"OPERATION_READ_NVRAM", &Creator<ReadNVRAM>},
    {"OPERATION_WRITE_FLASH_NVRAM", &Creator<WriteFlashNVRAM>},
    {"OPERATION_WRITE_FLASH_FBWC", &Creator<WriteFlashFBWC>},
    {"OPERATION_WRITE_FLASH_BACKPLANE_PIC", &Creator<WriteFlashBackplanePIC>},
    {"OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER", &Creator<WriteFlashDriveQuixCarrier>},
};

template <typename T>
Core::OperationRegistry::OperationList* ListOf() {
  return &DeviceOperationRegistry<T>::sm_operations;
}

struct DeviceTypeEntry {
  const char* typeName;
  Core::OperationRegistry::OperationList* operations;
};

}  // namespace

Common::shared_ptr<DeviceOperationCreatorBase> MakeOperationCreator(
    const std::string& operationName) {
  // Every registered operation asks at start-up: the table is indexed by
  // name once (the first row of a name wins, as a scan would find it).
  static const std::unordered_map<std::string_view, const CreatorEntry*> kByName = [] {
    std::unordered_map<std::string_view, const CreatorEntry*> byName;
    byName.reserve(std::size(kCreators));
    for (const CreatorEntry& entry : kCreators) byName.emplace(entry.operationName, &entry);
    return byName;
  }();
  const auto found = kByName.find(operationName);
  if (found == kByName.end()) return Common::shared_ptr<DeviceOperationCreatorBase>();
  return found->second->make();
}

std::vector<std::string> CreatorTableNames() {
  std::vector<std::string> names;
  for (const CreatorEntry& entry : kCreators) names.push_back(entry.operationName);
  return names;
}

Core::OperationRegistry::OperationList* FindDeviceTypeOperations(
    const std::string& typeName) {
  static const DeviceTypeEntry kTypes[] = {
      {"ATTR_VALUE_TYPE_MOD_ROOT", ListOf<Schema::ModRoot>()},
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", ListOf<Schema::ArrayController>()},
      {"ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER",
       ListOf<Schema::ExternalArrayController>()},
      {"ATTR_VALUE_TYPE_HBA", ListOf<Schema::HostBusAdapter>()},
      {"ATTR_VALUE_TYPE_ARRAY", ListOf<Schema::Array>()},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", ListOf<Schema::LogicalDrive>()},
      {"ATTR_VALUE_TYPE_MIRROR_GROUP", ListOf<Schema::MirrorGroup>()},
      {"ATTR_VALUE_TYPE_PARITY_GROUP", ListOf<Schema::ParityGroup>()},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", ListOf<Schema::PhysicalDrive>()},
      {"ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
       ListOf<Schema::NonCorvexPhysicalDrive>()},
      {"ATTR_VALUE_TYPE_TAPE_DRIVE", ListOf<Schema::TapeDrive>()},
      {"ATTR_VALUE_TYPE_PORT", ListOf<Schema::Port>()},
      {"ATTR_VALUE_TYPE_SEP", ListOf<Schema::SEP>()},
      {"ATTR_VALUE_TYPE_EXPANDER", ListOf<Schema::Expander>()},
      {"ATTR_VALUE_TYPE_DRIVE_CAGE", ListOf<Schema::DriveCage>()},
      {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", ListOf<Schema::StorageEnclosure>()},
      {"ATTR_VALUE_TYPE_STORAGE_VOLUME", ListOf<Schema::StorageVolume>()},
      {"ATTR_VALUE_TYPE_REMOTE_VOLUME", ListOf<Schema::RemoteVolume>()},
  };
  for (const DeviceTypeEntry& entry : kTypes) {
    if (typeName == entry.typeName) return entry.operations;
  }
  return nullptr;
}

}  // namespace Operations
