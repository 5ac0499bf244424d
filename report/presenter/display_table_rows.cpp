// The presenter's vocabulary. Rows only; the tables are filled from them in
// cyrn_presenter.cpp.
#include "report/presenter/display_table_rows.h"

namespace VLKSDL_PRIVATE {

std::span<const DisplayNameRow> DisplayNameRows() {
  static const DisplayNameRow kRows[] = {
      {"ATTR_NAME_ACCESS_ID", "accessID"},
      {"ATTR_NAME_BOX", "boxNumber"},
      {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "serialNumber"},
      {"ATTR_NAME_DEVICE_NUMBER", "deviceNumber"},
      {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
      {"ATTR_NAME_ERROR", "MetaProperty"},
      {"ATTR_NAME_MEMBER", "MetaProperty"},
      {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
      {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
      {"ATTR_NAME_NAME", "id"},
      {"ATTR_NAME_PORT", "port"},
      {"ATTR_NAME_SIZE", "size"},
      {"ATTR_NAME_STATUS", "statusLevel"},
      {"ATTR_NAME_STRUCTURE", "MetaStructure"},
      {"ATTR_NAME_SUBSYSTEM_ID", "subSystemID"},
      {"ATTR_NAME_TYPE", "type"},
      {"ATTR_NAME_VALUE", "value"},
      {"ATTR_NAME_VARIATION", "variation"},
      {"ATTR_NAME_WWN_PORT", "wwnPort"},
  };
  return kRows;
}

#define CACHE_DISABLE "ATTR_VALUE_CACHE_DISABLE_CODE_"
#define CONTROLLER_FLAG "ATTR_VALUE_CONTROLLER_FLAG_"
#define DEVICE_FLAG "ATTR_VALUE_DEVICE_FLAG_"
#define SWAPPED_CABLE "ATTR_VALUE_SWAPPED_CABLE_FLAG_"
#define POWER_MODE "ATTR_VALUE_POWER_MODE_"

std::span<const DisplayValueRow> DisplayValueRows() {
  static const DisplayValueRow kRows[] = {
      // Why the controller's cache is disabled.
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_CACHE_READ_ERROR",
       "Cache is disabled because data could not be read from the cache"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_CACHE_WRITE_ERROR",
       "Cache is disabled because data could not be written to the cache"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG",
       "Cache is disabled due to a Set Configuration command that was issued"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST",
       "Cache is disabled because a large number of ECC errors were detected while testing the cache during POST"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED",
       "Cache is disabled because the number of cache lines experiencing excessive ECC errors has reached a preset "
       "limit"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE",
       "Cache is disabled due to a failed mirror data compare test"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED",
       "Cache is temporarily disabled because the cache module is not attached"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE",
       "Cache is temporarily disabled due to low battery voltage"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH",
       "Cache is temporarily disabled due to the configuration signature in the posted write memory not matching "
       "the one stored in the configuration data stored on the drives"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_EXPAND_OPERATION",
       "Cache is temporarily disabled due to an expand operation occurring"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND",
       "Cache is temporarily disabled by the Flush/Disable Posted-Write Cache command"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_LOW_RESOURCES",
       "Cache is temporarily disabled due to low resources"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER",
       "Cache is temporarily disabled because the Corvex Tarrow EM is configured as a boot controller, which is not "
       "a recommended configuration"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE",
       "Cache is temporarily disabled due to low battery voltage on the redundant controller"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH",
       "Cache is temporarily disabled due to a cache size mismatch between the two controllers"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE",
       "Cache is temporarily disabled due to a failure in the redundant controller's cache"},
      {"ATTR_NAME_CACHE_DISABLE_CODE", CACHE_DISABLE "TEMPORARY_DISABLE_SNAPSHOT_OPERATION",
       "Cache is temporarily disabled due to a snapshot operation occurring"},

      // The controller's feature and state flags.
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "BIG_MAPS_SUPPORTED",
       "Firmware supports the new big drive assignment maps (128 bits) as well as the big physical drive numbering "
       "(0x80+)"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "BOOT_BLOCK_INSTALLED", "Boot block flash ROM installed"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "CONTROLLER_LOCKUP_OCCURED", "A controller lockup has occurred"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "DAISY_CHAIN_SUPPORTED",
       "Firmware supports having more than one SCSI enclosure backplane on the same SCSI bus (i.e. daisy chaining "
       "supported)"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "DEFERRED_DRIVE_FW_UPDATES_SUPPORTED",
       "Firmware supports deferred code load drive firmware updates"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "DIAGNOSTIC_MODE",
       "The controller is in Diagnostic Mode and will therefore reject most commands"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "EXPAND_32MB_FIX",
       "Firmware has been upgraded to support capacity expansion operations that require more than 65535 sectors "
       "(32 MiB) to be relocated per expand iteration"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED",
       "Controller supports variable-length extended physical drive map and drive numbering"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "GREATER_THAN_2TB_VOLUMES_SUPPORTED",
       "Firmware supports greater than 2TB logical volumes"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "INTELLIGENT_DAUGHTER_BOARD_ATTACHED",
       "Intelligent SCSI daughter board is attached"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH",
       "Firmware upgrade required on either Corvex Tarrow or Corvex Tarrow EM in Corvex Tarrow 4-channel "
       "configuration"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2",
       "Corvex Tarrow firmware upgrade required"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "MDC_SUPPORTED", "Firmware supports mixed drive capacities"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "MMR_CONTROLLER", "Controller is operating in minimum-memory mode"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "MORE_THAN_7_SUPPORTED",
       "Firmware supports 15 drives per SCSI bus"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY-to-PHY map is supported"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "RAID_WITH_PARITY_NOT_SUPPORTED", "RAID with parity not supported"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "SAS_KTVM_SUPPORTED",
       "This is a SAS controller that supports KTVM"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "SAS_REORDER_LUNS_SUPPORTED",
       "Reorder logical drive operation is supported"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "SAS_SUPPORTED",
       "Controller implements SAS changes documented in the firmware spec"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "SNAPSHOTS_SUPPORTED", "Firmware supports Snapshot commands"},
      {"ATTR_NAME_CONTROLLER_FLAG", CONTROLLER_FLAG "SPLIT_MIRRORS_SUPPORTED",
       "Firmware supports basic splitting and resyncing of mirrored volumes"},

      // A drive's feature and state flags.
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "DISK_DRIVE_PRESENT", "Drive Present And Operational"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "DT_CLOCKING_MODE", "DT Clocking Mode"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES",
       "SMART Predictive Failure Errors Are Recorded In The Factory MP Data For This Drive"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES",
       "SMART Predictive Failure Errors Are Recorded In The Since Power MP Data For This Drive"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY To PHY Map Is Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "QAS_IS_ENABLED", "QAS Is Enabled"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "QAS_IS_SUPPORTED", "QAS Is Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SMART_PREDICTIVE_FAILURE_DISABLED",
       "SMART Predictive Failure Is Disabled"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SMART_PREDICTIVE_FAILURE_ENABLED", "SMART Predictive Failure Is Enabled"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED",
       "SMART Predictive Failure Not Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SMART_PREDICTIVE_FAILURE_SUPPORTED", "SMART Predictive Failure Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SMART_REPORTS_OVERHEAT", "Overheat Notification in SMART Log"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "ST_CLOCKING_MODE", "ST Clocking Mode"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SUPPORTS_DT_AND_ST_CLOCKING", "DT And ST Clocking Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SUPPORTS_ONLY_DT_CLOCKING", "Only DT Clocking Supported"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SUPPORTS_PACKETIZED_SCSI", "Supports Packetized SCSI"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "SCSI Arbitration Fairness"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI",
       "Wide SCSI Down Shifted to Narrow SCSI"},
      {"ATTR_NAME_DEVICE_FLAG", DEVICE_FLAG "WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"},

      // Why an expansion cannot run.
      {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED",
       "RAM allocation failed"},
      {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS",
       "WCXC fatal cache bits"},

      // Why a controller last failed.
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS", "CHIM Bus Is Hung"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS", "Error Erasing RIS"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "Error Saving RIS"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH", "Invalid Target TSH"},

      // A structure member's readable value of a drive interface.
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_PARALLEL", "Parallel SCSI"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS Logical"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA Logical"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA Solid State"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME", "NVMe Solid State"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_UNKNOWN", "Unknown"},

      // Titles of controller structures and structure members.
      {"ATTR_NAME_NAME", "TESSIK_LOCAL_NVRAM", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "CONFIGURATION_DATA", "Corvex Configuration Metadata"},
      {"ATTR_NAME_NAME", "GLIMROD_LOCAL_NVRAM", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "ERASE_STATE", "Sense Erase Progress"},
      {"ATTR_NAME_NAME", "IDENTIFY_LOGICAL_DRIVE", "Logical Drive Identification"},
      {"ATTR_NAME_NAME", "LOGICAL_DRIVE_CONFIG", "Logical Drive Configuration"},
      {"ATTR_NAME_NAME", "ORDWIN_LOCAL_NVRAM", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "MNP_PARAMETER_CONTROL", "Monitor and Performance Parameter Control"},
      {"ATTR_NAME_NAME", "MNP_STATUS", "MNP Status"},
      {"ATTR_NAME_NAME", "PELLOR_LOCAL_NVRAM", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "SENSE_MNP_STATISTICS", "Monitor and Performance Statistics"},
      {"ATTR_NAME_NAME", "SENSE_MNP_VIOLATIONS", "Monitor and Performance Violations"},
      {"ATTR_NAME_NAME", "SUBSYSTEM_PARAMETERS", "SubSystem Parameters"},
      {"ATTR_NAME_NAME", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "Serial SCSI Physical Drive Error Log"},
      {"ATTR_NAME_NAME", "TELVAR_SSD_WEAR_GAUGE", "TelvarSSD Wear Gauge"},
      {"ATTR_NAME_NAME", "MIRROR_DRIVE_PAIR_INFO", "Mirror/Parity Group Information"},
      {"ATTR_NAME_NAME", "VPD_PAGE_80", "VPD Page 80 - Serial Number"},
      {"ATTR_NAME_NAME", "VPD_PAGE_83", "VPD Page 83 - Array Information"},
      {"ATTR_NAME_NAME", "bBatteryPICRev", "Battery PIC Revision"},
      {"ATTR_NAME_NAME", "bBuffer", "RIS Hex Dump"},
      {"ATTR_NAME_NAME", "bCPURev", "CPU Revision"},
      {"ATTR_NAME_NAME", "bCmdListVerification", "Command List Verification"},
      {"ATTR_NAME_NAME", "bCurrentRedMode", "Current Redundancy Mode"},
      {"ATTR_NAME_NAME", "bEPICRev", "EPIC Revision"},
      {"ATTR_NAME_NAME", "bPDPIRev", "PDPI Revision"},
      {"ATTR_NAME_NAME", "bPPCtoPCI", "PPC to PCI"},
      {"ATTR_NAME_NAME", "bPPCtoPCIBridgeStatus", "PPC to PCI Bridge Status"},
      {"ATTR_NAME_NAME", "bRedCtlrModesSupported", "Redundant Controller Modes Supported"},
      {"ATTR_NAME_NAME", "bRedCtlrStatus", "Redundant Controller Status"},
      {"ATTR_NAME_NAME", "bRedOperationFailureReason", "Redundancy Operation Failure Reason"},
      {"ATTR_NAME_NAME", "bScsiStatus", "SCSI Status"},
      {"ATTR_NAME_NAME", "bWCXCRev", "WCXC Revision"},
      {"ATTR_NAME_NAME", "bXBoardHostI2CAutorev", "XBoard Host I2C Autorev"},
      {"ATTR_NAME_NAME", "dwCurrentLunOwnership", "Current LUN Ownership"},
      {"ATTR_NAME_NAME", "dwPreferredLunOwnership", "Preferred LUN Ownership"},
      {"ATTR_NAME_NAME", "internalPortInfo", "Internal Port Info"},
      {"ATTR_NAME_NAME", "externalPortInfo", "External Port Info"},
      {"ATTR_NAME_NAME", "additionalInternalPortInfo", "Additional Internal Port Info"},
      {"ATTR_NAME_NAME", "additionalExternalPortInfo", "Additional External Port Info"},
      {"ATTR_NAME_NAME", "qwBIGTotalBlockCount", "Big Total Block Count"},
      {"ATTR_NAME_NAME", "sRAMFirmwareRev", "RAM Firmware Revision"},
      {"ATTR_NAME_NAME", "sROMFirmwareRev", "ROM Firmware Revision"},
      {"ATTR_NAME_NAME", "sROMInactiveRev", "ROM Inactive Revision"},
      {"ATTR_NAME_NAME", "wDaughterboardSizeInMB", "Cache Size In MiB"},
      {"ATTR_NAME_NAME", "dwMaximumSafeFullStripeSizeMB", "Maximum Safe Full Stripe Size MiB"},
      {"ATTR_NAME_NAME", "wTotalMemorySize", "Total Cache Memory Size"},
      {"ATTR_NAME_NAME", "wTotalAvailableMemorySize", "Total Controller Memory Size"},
      {"ATTR_NAME_NAME", "sOptionRomFWRev", "Option ROM Version"},
      {"ATTR_NAME_NAME", "wOptionRomFWBuild", "Option ROM Build"},
      {"ATTR_NAME_NAME", "sHBAFirmwareRev", "HBA Firmware Version"},
      {"ATTR_NAME_NAME", "sHBAModeOptionROMRev", "HBA Mode Option ROM Version"},
      {"ATTR_NAME_NAME", "bSenseCode", "ASC"},
      {"ATTR_NAME_NAME", "bQualifier", "ASCQ"},
      {"ATTR_NAME_NAME", "dwPowerModeOperational", "Pending Power Mode"},
      {"ATTR_NAME_NAME", "dwPowerModeConfigured", "Current Power Mode"},

      {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "NVRAM Failure"},

      {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "Not Stamped For Monitoring"},
      {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_YES", "Stamped For Monitoring"},

      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "Critical"},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INFORMATIONAL", "Informational"},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "Warning"},

      // What the controller found when drives were moved or recabled.
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "ACL_DATA_LUN_CONFLICT",
       "LUN conflict while trying to migrate ACL data"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "CABLES_INTERCHANGED", "Cables appear to be interchanged"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "DEVICE_TABLE_OVERFLOWED",
       "The controller firmware device table is overflowed"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "DRIVE_MOVEMENT_DETECTED",
       "Drives appear to have been rearranged"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG",
       SWAPPED_CABLE "DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT",
       "Configuration information read from the attached drives is not backward-compatible with the current "
       "controller's firmware"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
       "A configured array of drives has been moved from a controller that supports more drives than the current "
       "controller supports"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "INSUFFICIENT_ACL_RESOURCES",
       "Insufficient ACL resources while trying to migrate ACL data"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT",
       "Logical volumes have been added from a configured array of drives that were attached"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
       "The maximum logical volume count has been exceeded during logical volume addition (some logical volumes "
       "couldn't be added)"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "PHYSICAL_DRIVE_WITH_UNSUPPORTED_RXT_DRIVE_DETECTED",
       "A drive array which had an RXT volume on it was moved to a controller that does not support RXT"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "SPARE_DRIVE_SETTINGS_CLEARED",
       "Spare movement caused the spare configuration map to be cleared"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "UNSUPPORTED_RXT_DRIVE_DETECTED",
       "RXT drive array configuration is detected but is not supported on this controller"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "UNSUPPORTED_DRIVE_MOVEMENT",
       "An unsupported drive rearrangement has been attempted"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", SWAPPED_CABLE "UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
       "Drive rearrangement is attempted while expand is running (an unsupported operation)"},

      // Device types.
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY", "Array"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ArrayController"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT", "DiskExtent"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE", "DriveCage"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EVENT_LOG", "EventLog"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EVENT_LOG_ENTRY", "LogEntry"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA", "HBA"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_INITIATOR", "Initiator"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "LogicalDrive"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT", "ModRoot"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY", "PHY"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "PhysicalDrive"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "NonCorvexPhysicalDrive"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP", "SEP"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "StorageEnclosure"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_SYSTEM", "StorageSystem"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE", "TapeDrive"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER", "Expander"},

      // Which counters a monitoring record holds.
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY", "Since Factory"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET", "Since Reset"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},

      // A device's interface.
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME", "NVMe SSD"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SEP", "SEP"},

      // Kinds of host bus adapter.
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA", "QMK Vorn Host Bus Adapter"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME", "NVMe"},

      // Power modes, under the titles they are shown with.
      {"Pending Power Mode", POWER_MODE "INVALID", "Invalid"},
      {"Pending Power Mode", POWER_MODE "LOW", "Min Power"},
      {"Pending Power Mode", POWER_MODE "LOW_AUTOMATED", "Balanced"},
      {"Pending Power Mode", POWER_MODE "PERFORMANT", "Max Performance"},
      {"Current Power Mode", POWER_MODE "INVALID", "Invalid"},
      {"Current Power Mode", POWER_MODE "LOW", "Min Power"},
      {"Current Power Mode", POWER_MODE "LOW_AUTOMATED", "Balanced"},
      {"Current Power Mode", POWER_MODE "PERFORMANT", "Max Performance"},
  };
  return kRows;
}

#undef CACHE_DISABLE
#undef CONTROLLER_FLAG
#undef DEVICE_FLAG
#undef SWAPPED_CABLE
#undef POWER_MODE

}  // namespace VLKSDL_PRIVATE
