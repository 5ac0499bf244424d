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
#include "operations/registration/operation_namespaces.h"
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
    {Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY,
     &Creator<WriteAllowedControllerDiscovery>},
    {Root::OPERATION_WRITE_BUS_RESCAN_TYPE, &Creator<WriteBusRescanType>},
    {Root::OPERATION_WRITE_SET_CAPABILITY_MASK, &Creator<WriteSetCapabilityMask>},
    {Root::OPERATION_WRITE_CACHE_SETTINGS, &Creator<WriteCacheSettings>},
    {AC::OPERATION_WRITE_DEVICE_BLINK, &Creator<WriteDeviceBlink>},
    {Config::OPERATION_WRITE_CLEAR_RIS, &Creator<WriteClearRIS>},
    {ConfigPD::OPERATION_WRITE_MODIFY_RIS, &Creator<WriteModifyRIS>},
    {SD::OPERATION_WRITE_REENUMERATE, &Creator<WriteStorageReenumerate>},
    {Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS, &Creator<WriteManageControllerParameters>},
    {Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS, &Creator<WriteManageAdvancedControllerParameters>},
    {Config::OPERATION_WRITE_SET_BOOT_VOLUME, &Creator<WriteSetBootVolume>},
    {Config::OPERATION_WRITE_SET_BOOT_CONTROLLER, &Creator<WriteSetBootController>},
    {CMR::OPERATION_WRITE_SET_BOOT_DEVICE, &Creator<WriteSetBootDevice>},
    {Config::OPERATION_WRITE_SET_SPLIT_READCACHE, &Creator<WriteSetSplitReadCache>},
    {"OPERATION_READ_BMIC_DATA", &Creator<ReadBMICData>},
    {CA::OPERATION_WRITE_ALIGN_LOGICAL_DRIVES, &Creator<WriteAlignLogicalDrives>},
    {CA::OPERATION_WRITE_REMOVE_ARRAY_GAPS, &Creator<WriteRemoveArrayGaps>},
    {CLD::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE, &Creator<WriteExtendLogicalDrive>},
    {CLD::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE, &Creator<WriteMigrateLogicalDrive>},
    {CLD::OPERATION_WRITE_MOVE_LOGICAL_DRIVE, &Creator<WriteMoveLogicalDrive>},
    {CA::OPERATION_WRITE_MOVE_ARRAY, &Creator<WriteMoveArray>},
    {CA::OPERATION_WRITE_REPLACE_ARRAY, &Creator<WriteReplaceArray>},
    {CA::OPERATION_WRITE_EXPAND_ARRAY, &Creator<WriteExpandArray>},
    {CA::OPERATION_WRITE_HEAL_ARRAY, &Creator<WriteHealArray>},
    {CA::OPERATION_WRITE_SPLIT_ARRAY, &Creator<WriteSplitArray>},
    {CA::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP, &Creator<WriteCreateSplitMirrorBackup>},
    {CA::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, &Creator<WriteManageSplitMirrorBackup>},
    {CA::OPERATION_WRITE_JOIN_ARRAY, &Creator<WriteJoinArray>},
    {CA::OPERATION_WRITE_MANAGE_DATA_DRIVES, &Creator<WriteManageDataDrives>},
    {CA::OPERATION_WRITE_MIRROR_ARRAY, &Creator<WriteMirrorArray>},
    {CA::OPERATION_WRITE_SHRINK_ARRAY, &Creator<WriteShrinkArray>},
    {Config::OPERATION_WRITE_CREATE_ARRAY, &Creator<WriteCreateArray>},
    {Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, &Creator<WriteCreateArrayAndR0>},
    {CA::OPERATION_WRITE_CLONE_ARRAY, &Creator<WriteCreateArrayClone>},
    {CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE, &Creator<WriteCreateLogicalDrive>},
    {CA::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE, &Creator<WriteCreateCachingLogicalDrive>},
    {Config::OPERATION_WRITE_CREATE_CACHING_ARRAY, &Creator<WriteCreateCachingArray>},
    {Config::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS, &Creator<WriteManageSSDCaching>},
    {CLD::OPERATION_WRITE_DELETE_SSD_CACHING, &Creator<WriteDeleteSSDCaching>},
    {CA::OPERATION_WRITE_DELETE_ARRAY, &Creator<WriteDeleteArray>},
    {Config::OPERATION_WRITE_UNDO, &Creator<WriteUndo>},
    {Config::OPERATION_WRITE_REDO, &Creator<WriteRedo>},
    {CA::OPERATION_WRITE_DELETE_ARRAY_DRIVE, &Creator<WriteDeleteArrayDrive>},
    {CA::OPERATION_WRITE_MANAGE_SPARE_DRIVE, &Creator<WriteManageSpareDrive>},
    {Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, &Creator<WriteManageArrayAccelerator>},
    {Config::OPERATION_WRITE_FLUSH_DISABLE_CACHE, &Creator<WriteFlushDisableCache>},
    {CA::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, &Creator<WriteManageLogicalDriveAcceleration>},
    {CLD::OPERATION_WRITE_DELETE_LOGICAL_DRIVE, &Creator<WriteDeleteLogicalDrive>},
    {CLD::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE, &Creator<WriteReenableLogicalDrive>},
    {CLD::OPERATION_WRITE_REORDER_LOGICAL_DRIVE, &Creator<WriteRenumberLogicalDrive>},
    {CLD::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME, &Creator<WriteSetLogicalDriveName>},
    {CLD::OPERATION_WRITE_SET_VOLUME_VISIBILITY, &Creator<WriteSetVolumeVisibility>},
    {CLD::OPERATION_WRITE_SET_VOLUME_MIX_FLAG, &Creator<WriteSetVolumeMixFlag>},
    {CLD::OPERATION_WRITE_STOP_DRIVE_ERASE, &Creator<WriteStopDriveErase>},
    {ConfigPD::OPERATION_WRITE_ERASE_DRIVE, &Creator<WriteEraseDrive>},
    {CLD::OPERATION_WRITE_ENABLE_ERASED_DRIVE, &Creator<WriteEnableErasedDrive>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, &Creator<WriteSetEncryptionRescanKeys>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME, &Creator<WriteSetEncryptionSetServerName>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE, &Creator<WriteSetEncryptionMode>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER, &Creator<WriteSetEncryptionModeServer>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE, &Creator<WriteSetEncryptionModeEnable>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS, &Creator<WriteSetEncryptionModeMixedVols>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER, &Creator<WriteSetEncryptionModeKeyManager>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME, &Creator<WriteSetEncryptionModeKeyName>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_KEK, &Creator<WriteSetEncryptionKEK>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE, &Creator<WriteSetEncryptionLocalKEKCache>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, &Creator<WriteSetEncryptionForeignLocalKeyImport>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK, &Creator<WriteSetEncryptionFirmwareLock>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES, &Creator<WriteSetEncryptionUnlockVolumes>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP, &Creator<WriteSetEncryptionOneButtonSetup>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_LOGIN, &Creator<WriteSetEncryptionLogin>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT, &Creator<WriteSetEncryptionLogout>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS, &Creator<WriteSetEncryptionRecoveryParams>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD, &Creator<WriteSetEncryptionRecoverPassword>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER, &Creator<WriteSetEncryptionManageUser>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES, &Creator<WriteSetEncryptionResetRoles>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE, &Creator<WriteSetEncryptionReturnToFactory>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE, &Creator<WriteSetEncryptionEncode>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT, &Creator<WriteSetEncryptionDisableOnUnit>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_REKEY, &Creator<WriteSetEncryptionRekey>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE, &Creator<WriteSetEncryptionCryptoErase>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, &Creator<WriteSetEncryptionDriveOptions>},
    {V::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION, &Creator<WriteSetEncryptionVolatileKey>},
    {Config::OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER, &Creator<WriteClearEncryptionModeServer>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS, &Creator<WriteSetEncryptionPasswords>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD, &Creator<WriteSetEncryptionBootPassword>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE, &Creator<WriteSetEncryptionEnableBootPassword>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE, &Creator<WriteSetEncryptionRemoveBootPassword>},
    {Config::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP, &Creator<WriteSetEncryptionControllerPasswordSkip>},
    {Root::OPERATION_DISCOVER_ARRAY_CONTROLLERS, &Creator<DiscoverArrayController>},
    {AC::OPERATION_DISCOVER_ARRAYS, &Creator<DiscoverArray>},
    {AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, &Creator<DiscoverPhysicalDrive>},
    {A::OPERATION_DISCOVER_LOGICAL_DRIVES, &Creator<DiscoverLogicalDrive>},
    {LD::OPERATION_DISCOVER_MIRROR_GROUPS, &Creator<DiscoverMirrorGroup>},
    {LD::OPERATION_DISCOVER_PARITY_GROUPS, &Creator<DiscoverParityGroup>},
    {SE::OPERATION_DISCOVER_DRIVE_CAGES, &Creator<DiscoverDriveCage>},
    {AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES, &Creator<DiscoverStorageEnclosure>},
    {SE::OPERATION_DISCOVER_SEPS, &Creator<DiscoverSEP>},
    {AC::OPERATION_DISCOVER_EXPANDERS, &Creator<DiscoverExpander>},
    {PD::OPERATION_DISCOVER_PHYS, &Creator<DiscoverPhy>},
    {AC::OPERATION_DISCOVER_PORTS, &Creator<DiscoverPorts>},
    {AC::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS, &Creator<DiscoverExternalArrayController>},
    {SV::OPERATION_DISCOVER_DISK_EXTENTS, &Creator<DiscoverDiskExtent>},
    {Root::OPERATION_DISCOVER_HOST_BUS_ADAPTERS, &Creator<DiscoverHostBusAdapter>},
    {HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES, &Creator<DiscoverNonCorvexPhysicalDrive>},
    {AC::OPERATION_DISCOVER_STORAGE_VOLUMES, &Creator<DiscoverStorageVolume>},
    {AC::OPERATION_DISCOVER_REMOTE_VOLUMES, &Creator<DiscoverRemoteVolumes>},
    {AC::OPERATION_DISCOVER_TAPE_DRIVES, &Creator<DiscoverTapeDrive>},
    {AC::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE,
     &Creator<AssociationArrayControllerPhysicalDrive>},
    {A::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE, &Creator<AssociationArrayPhysicalDrive>},
    {MG::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE,
     &Creator<AssociationMirrorGroupPhysicalDrive>},
    {PG::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE,
     &Creator<AssociationParityGroupPhysicalDrive>},
    {PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE,
     &Creator<AssociationPhysicalDrivePhysicalDrive>},
    {PortAttr::OPERATION_ASSOCIATION_PORT_DEVICE, &Creator<AssociationPortDevice>},
    {RV::OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER,
     &Creator<AssociationRemoteVolumeExternalController>},
    {SV::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE, &Creator<AssociationStorageVolumeDevice>},
    {AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS, &Creator<ReadArrayControllerBootableStatus>},
    {AC::OPERATION_READ_ARRAY_CONTROLLER_INFO, &Creator<ReadArrayControllerInfo>},
    {A::OPERATION_READ_ARRAY_INFO, &Creator<ReadArrayInfo>},
    {PD::OPERATION_READ_PHYSICAL_DRIVE_INFO, &Creator<ReadPhysicalDriveInfo>},
    {LD::OPERATION_READ_LOGICAL_DRIVE_INFO, &Creator<ReadLogicalDriveInfo>},
    {LD::OPERATION_READ_EXPAND_REBUILD_INFO, &Creator<ReadExpandRebuildInfo>},
    {AC::OPERATION_READ_DEVICE_LED_INFO, &Creator<ReadDeviceLEDInfo>},
    {PD::OPERATION_READ_EXTENDED_INFO, &Creator<ReadExtendedInfo>},
    {SD::OPERATION_SEND_ATA_COMMAND, &Creator<SendATACommand>},
    {Config::OPERATION_WRITE_SET_HBA_MODE, &Creator<WriteSetHBAMode>},
    {CP::OPERATION_WRITE_SET_PORT_MODE, &Creator<WriteSetPortMode>},
    {Config::OPERATION_WRITE_SET_POWER_MODE, &Creator<WriteSetPowerMode>},
    {Config::OPERATION_WRITE_SET_SPARE_MODE, &Creator<WriteSetSpareMode>},
    {Config::OPERATION_WRITE_CLEAR_CONFIGURATION, &Creator<WriteClearConfiguration>},
    {Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, &Creator<WriteAutoConfigureStorage>},
    {Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE, &Creator<WriteConfigureUnassignedPhysicalDrive>},
    {CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, &Creator<WriteConfigureUnusedSpace>},
    {Config::OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC, &Creator<WriteClearControllerConfigBMIC>},
    {CSEP::OPERATION_READ_SEP_CONFIGURATION_MODE, &Creator<ReadSEPConfigurationMode>},
    {CSEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE, &Creator<WriteSetSEPConfigurationMode>},
    {CSEP::OPERATION_READ_SEP_ZONING, &Creator<ReadSEPZoning>},
    {CSEP::OPERATION_WRITE_SET_SEP_ZONING, &Creator<WriteSetSEPZoning>},
    {CTD::OPERATION_WRITE_DISABLE_KTVM_MODE, &Creator<WriteDisableKTVMMode>},
    {CTD::OPERATION_WRITE_ENABLE_KTVM_MODE, &Creator<WriteEnableKTVMMode>},
    {Config::OPERATION_WRITE_INJECT_FAULT, &Creator<WriteSetInjectFault>},
    {SD::OPERATION_WRITE_BMIC_COMMAND, &Creator<WriteBMICCommand>},
    {SD::OPERATION_READ_BMIC_COMMAND, &Creator<ReadBMICCommand>},
    {SD::OPERATION_READ_SCSI_COMMAND, &Creator<ReadSCSICommand>},
    {SD::OPERATION_WRITE_SCSI_COMMAND, &Creator<WriteSCSICommand>},
    {SD::OPERATION_SEND_SMP_COMMAND, &Creator<SendSMPCommand>},
    {DAC::OPERATION_READ_CONFIGURATION_DATA, &Creator<ReadConfigurationData>},
    {DAC::OPERATION_READ_DEBUG_LOG, &Creator<ReadDebugLog>},
    {DAC::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, &Creator<ReadDeviceDiagnosticInfo>},
    {DAC::OPERATION_READ_PMS_DATA, &Creator<ReadPMSData>},
    {DAC::OPERATION_WRITE_SET_PMS_STATE, &Creator<WriteSetPMSState>},
    {DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, &Creator<ReadPhysicalDriveExtInfo>},
    {DSEP::OPERATION_READ_SEP_INFO, &Creator<ReadSEPInfo>},
    {DLD::OPERATION_READ_SSD_CACHE_STATS, &Creator<ReadSSDCacheStats>},
    {DAC::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES, &Creator<WriteRescanPhysicalDrives>},
    {DA::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES, &Creator<WriteRefreshLogicalDrives>},
    {DPD::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE, &Creator<WriteFailPhysicalDrive>},
    {DAC::OPERATION_WRITE_RECOVER_CACHE_MODULE, &Creator<WriteRecoverCacheModule>},
    {FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE, &Creator<WriteFlashArrayControllerFirmware>},
    {FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, &Creator<WriteBackgroundActivity>},
    {FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE, &Creator<WriteFlashPhysicalDrive>},
    {FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE, &Creator<WriteFlashSEPFirmware>},
    {FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE, &Creator<WriteFlashSESFirmware>},
    {FTD::OPERATION_WRITE_FLASH_TAPE_DRIVE, &Creator<WriteFlashTapeDrive>},
    {FSEP::OPERATION_WRITE_RESET_SEP, &Creator<WriteResetSEP>},
    {FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE, &Creator<PhysicalDriveWriteDeferredUpdate>},
    {FPD::OPERATION_SENSE_DEFERRED_UPDATE_STATUS, &Creator<SenseDeferredUpdate>},
    {FAC::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER, &Creator<WriteSoftResetArrayController>},
    {FAC::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE, &Creator<WriteToggleActiveRomImage>},
    {NV::OPERATION_READ_NVRAM, &Creator<ReadNVRAM>},
    {NV::OPERATION_WRITE_FLASH_NVRAM, &Creator<WriteFlashNVRAM>},
    {FFBWC::OPERATION_WRITE_FLASH_FBWC, &Creator<WriteFlashFBWC>},
    {FSE::OPERATION_WRITE_FLASH_BACKPLANE_PIC, &Creator<WriteFlashBackplanePIC>},
    {FDQC::OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER, &Creator<WriteFlashDriveQuixCarrier>},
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
  // Every registration row asks once, so the names are hashed once (the
  // first line of a name is the one found).
  static const std::unordered_map<std::string_view, CreatorFactory> kByName = [] {
    std::unordered_map<std::string_view, CreatorFactory> byName;
    byName.reserve(std::size(kCreators));
    for (const CreatorEntry& entry : kCreators) byName.emplace(entry.operationName, entry.make);
    return byName;
  }();
  const auto found = kByName.find(operationName);
  return found == kByName.end() ? Common::shared_ptr<DeviceOperationCreatorBase>() : found->second();
}

std::vector<std::string> CreatorTableNames() {
  std::vector<std::string> names;
  for (const CreatorEntry& entry : kCreators) names.push_back(entry.operationName);
  return names;
}

Core::OperationRegistry::OperationList* FindDeviceTypeOperations(
    const std::string& typeName) {
  static const DeviceTypeEntry kTypes[] = {
      {Mod::ATTR_VALUE_TYPE_MOD_ROOT, ListOf<Schema::ModRoot>()},
      {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ListOf<Schema::ArrayController>()},
      {EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
       ListOf<Schema::ExternalArrayController>()},
      {HBA::ATTR_VALUE_TYPE_HBA, ListOf<Schema::HostBusAdapter>()},
      {A::ATTR_VALUE_TYPE_ARRAY, ListOf<Schema::Array>()},
      {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, ListOf<Schema::LogicalDrive>()},
      {MG::ATTR_VALUE_TYPE_MIRROR_GROUP, ListOf<Schema::MirrorGroup>()},
      {PG::ATTR_VALUE_TYPE_PARITY_GROUP, ListOf<Schema::ParityGroup>()},
      {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ListOf<Schema::PhysicalDrive>()},
      {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE,
       ListOf<Schema::NonCorvexPhysicalDrive>()},
      {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, ListOf<Schema::TapeDrive>()},
      {PortAttr::ATTR_VALUE_TYPE_PORT, ListOf<Schema::Port>()},
      {SepNames::ATTR_VALUE_TYPE_SEP, ListOf<Schema::SEP>()},
      {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, ListOf<Schema::Expander>()},
      {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, ListOf<Schema::DriveCage>()},
      {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, ListOf<Schema::StorageEnclosure>()},
      {SV::ATTR_VALUE_TYPE_STORAGE_VOLUME, ListOf<Schema::StorageVolume>()},
      {RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, ListOf<Schema::RemoteVolume>()},
  };
  for (const DeviceTypeEntry& entry : kTypes) {
    if (typeName == entry.typeName) return entry.operations;
  }
  return nullptr;
}

}  // namespace Operations
