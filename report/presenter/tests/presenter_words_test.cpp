// The presenter's display tables and the value and name texts of the
// report: table texts first, structure and member titles, hexadecimal
// values and their compact zero form, texts cut at a control byte, and the
// word builders.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/tests/fresh_process.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/display_table_rows.h"
#include "report/presenter/value_words.h"

namespace {

using VLKSDL_PRIVATE::CYRNPresenter;

std::string Zeros(int count, const std::string& element) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + element;
  return text;
}

// The rows of the two tables as the report's vocabulary gives them, word
// for word.
const std::pair<const char*, const char*> kNameRows[] = {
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

struct ValueRow {
  const char* first;
  const char* value;
  const char* text;
};

const ValueRow kValueRows[] = {
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_CACHE_READ_ERROR",
     "Cache is disabled because data could not be read from the cache"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_CACHE_WRITE_ERROR",
     "Cache is disabled because data could not be written to the cache"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG",
     "Cache is disabled due to a Set Configuration command that was issued"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST",
     "Cache is disabled because a large number of ECC errors were detected while testing the cache during POST"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED",
     "Cache is disabled because the number of cache lines experiencing excessive ECC errors has reached a preset limit"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE",
     "Cache is disabled due to a failed mirror data compare test"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED",
     "Cache is temporarily disabled because the cache module is not attached"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE",
     "Cache is temporarily disabled due to low battery voltage"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH",
     "Cache is temporarily disabled due to the configuration signature in the posted write memory not matching the one stored in the configuration data stored on the drives"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_EXPAND_OPERATION",
     "Cache is temporarily disabled due to an expand operation occurring"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND",
     "Cache is temporarily disabled by the Flush/Disable Posted-Write Cache command"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES",
     "Cache is temporarily disabled due to low resources"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER",
     "Cache is temporarily disabled because the Corvex Tarrow EM is configured as a boot controller, which is not a recommended configuration"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE",
     "Cache is temporarily disabled due to low battery voltage on the redundant controller"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH",
     "Cache is temporarily disabled due to a cache size mismatch between the two controllers"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE",
     "Cache is temporarily disabled due to a failure in the redundant controller's cache"},
    {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_SNAPSHOT_OPERATION",
     "Cache is temporarily disabled due to a snapshot operation occurring"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BIG_MAPS_SUPPORTED",
     "Firmware supports the new big drive assignment maps (128 bits) as well as the big physical drive numbering (0x80+)"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED", "Boot block flash ROM installed"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED",
     "A controller lockup has occurred"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DAISY_CHAIN_SUPPORTED",
     "Firmware supports having more than one SCSI enclosure backplane on the same SCSI bus (i.e. daisy chaining supported)"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED",
     "Firmware supports deferred code load drive firmware updates"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE",
     "The controller is in Diagnostic Mode and will therefore reject most commands"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX",
     "Firmware has been upgraded to support capacity expansion operations that require more than 65535 sectors (32 MiB) to be relocated per expand iteration"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED",
     "Controller supports variable-length extended physical drive map and drive numbering"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED",
     "Firmware supports greater than 2TB logical volumes"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED",
     "Intelligent SCSI daughter board is attached"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH",
     "Firmware upgrade required on either Corvex Tarrow or Corvex Tarrow EM in Corvex Tarrow 4-channel configuration"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2",
     "Corvex Tarrow firmware upgrade required"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED",
     "Firmware supports mixed drive capacities"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER",
     "Controller is operating in minimum-memory mode"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED",
     "Firmware supports 15 drives per SCSI bus"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED",
     "PHY-to-PHY map is supported"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED",
     "RAID with parity not supported"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_KTVM_SUPPORTED",
     "This is a SAS controller that supports KTVM"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_REORDER_LUNS_SUPPORTED",
     "Reorder logical drive operation is supported"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_SUPPORTED",
     "Controller implements SAS changes documented in the firmware interface"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SNAPSHOTS_SUPPORTED",
     "Firmware supports Snapshot commands"},
    {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED",
     "Firmware supports basic splitting and resyncing of mirrored volumes"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT", "Drive Present And Operational"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE", "DT Clocking Mode"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES",
     "SMART Predictive Failure Errors Are Recorded In The Factory MP Data For This Drive"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES",
     "SMART Predictive Failure Errors Are Recorded In The Since Power MP Data For This Drive"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY To PHY Map Is Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", "QAS Is Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED", "QAS Is Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED",
     "SMART Predictive Failure Is Disabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED",
     "SMART Predictive Failure Is Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED",
     "SMART Predictive Failure Not Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED",
     "SMART Predictive Failure Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT", "Overheat Notification in SMART Log"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE", "ST Clocking Mode"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING", "DT And ST Clocking Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING", "Only DT Clocking Supported"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI", "Supports Packetized SCSI"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "SCSI Arbitration Fairness"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI",
     "Wide SCSI Down Shifted to Narrow SCSI"},
    {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED", "RAM allocation failed"},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", "WCXC fatal cache bits"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS", "CHIM Bus Is Hung"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS", "Error Erasing RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "Error Saving RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH", "Invalid Target TSH"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_PARALLEL", "Parallel SCSI"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME", "NVMe Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_UNKNOWN", "Unknown"},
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
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_ACL_DATA_LUN_CONFLICT",
     "LUN conflict while trying to migrate ACL data"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED",
     "Cables appear to be interchanged"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DEVICE_TABLE_OVERFLOWED",
     "The controller firmware device table is overflowed"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED",
     "Drives appear to have been rearranged"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT",
     "Configuration information read from the attached drives is not backward-compatible with the current controller's firmware"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
     "A configured array of drives has been moved from a controller that supports more drives than the current controller supports"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_INSUFFICIENT_ACL_RESOURCES",
     "Insufficient ACL resources while trying to migrate ACL data"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT",
     "Logical volumes have been added from a configured array of drives that were attached"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
     "The maximum logical volume count has been exceeded during logical volume addition (some logical volumes couldn't be added)"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_PHYSICAL_DRIVE_WITH_UNSUPPORTED_RXT_DRIVE_DETECTED",
     "A drive array which had an RXT volume on it was moved to a controller that does not support RXT"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED",
     "Spare movement caused the spare configuration map to be cleared"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_RXT_DRIVE_DETECTED",
     "RXT drive array configuration is detected but is not supported on this controller"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT",
     "An unsupported drive rearrangement has been attempted"},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
     "Drive rearrangement is attempted while expand is running (an unsupported operation)"},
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
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY", "Since Factory"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET", "Since Reset"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME", "NVMe SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SEP", "SEP"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA", "QMK Vorn Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME", "NVMe"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
};

// Every row of both tables, key and text, against the vocabulary; a row
// missing, added or worded otherwise is named.
TEST(PresenterTablesTest, EveryRowReadsAsTheVocabularyGivesIt) {
  std::map<std::string, std::string> names;
  for (const auto& row : VLKSDL_PRIVATE::DisplayNameRows()) names[row.attribute] = row.reportName;
  std::map<std::string, std::string> expectedNames(std::begin(kNameRows), std::end(kNameRows));
  EXPECT_EQ(expectedNames, names);

  std::map<std::string, std::string> values;
  for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows())
    values[std::string(row.first) + row.value] = row.text;
  std::map<std::string, std::string> expectedValues;
  for (const ValueRow& row : kValueRows) expectedValues[std::string(row.first) + row.value] = row.text;
  ASSERT_EQ(193u, expectedValues.size());
  for (const auto& [key, text] : expectedValues) {
    const auto found = values.find(key);
    if (found == values.end()) {
      ADD_FAILURE() << "no row " << key;
    } else {
      EXPECT_EQ(text, found->second) << key;
    }
  }
  for (const auto& [key, text] : values)
    EXPECT_EQ(1u, expectedValues.count(key)) << "a row the vocabulary lacks: " << key << " " << text;
}

// In a fresh process: any other test that shows a value fills the tables.
TEST(PresenterTablesTest, FilledOnFirstUseWithEveryRow) {
  qmvlk_test::InFreshProcess([] {
    ASSERT_TRUE(CYRNPresenter::sm_displayValues.empty());
    ASSERT_TRUE(CYRNPresenter::sm_displayNames.empty());
    EXPECT_EQ("accessID", CYRNPresenter::GetDisplayName("ATTR_NAME_ACCESS_ID"));
    EXPECT_EQ(19u, CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(193u, CYRNPresenter::sm_displayValues.size());
    // No two rows share a key, and a second fill changes nothing.
    EXPECT_EQ(19u, VLKSDL_PRIVATE::DisplayNameRows().size());
    EXPECT_EQ(193u, VLKSDL_PRIVATE::DisplayValueRows().size());
    CYRNPresenter::InitDisplayTables();
    EXPECT_EQ(19u, CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(193u, CYRNPresenter::sm_displayValues.size());

    // The rows per first part of the key.
    std::map<std::string, int> groups;
    for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows()) ++groups[row.first];
    const std::map<std::string, int> expected = {
        {"ATTR_NAME_CACHE_DISABLE_CODE", 17},
        {"ATTR_NAME_CONTROLLER_FLAG", 22},
        {"ATTR_NAME_DEVICE_FLAG", 21},
        {"ATTR_NAME_EXPAND_DISABLE_CODE", 2},
        {"ATTR_NAME_LAST_FAILURE_REASON", 5},
        {"ATTR_NAME_META_VALUE", 9},
        {"ATTR_NAME_NAME", 55},
        {"ATTR_NAME_NVRAM_LOAD_STATUS", 1},
        {"ATTR_NAME_STAMPED", 2},
        {"ATTR_NAME_STATUS", 3},
        {"ATTR_NAME_SWAPPED_CABLE_FLAG", 14},
        {"ATTR_NAME_TYPE", 19},
        {"ATTR_NAME_VARIATION", 6},
        {"ATTR_NAME_INTERFACE", 6},
        {"ATTR_NAME_ADAPTER_TYPE", 3},
        {"Pending Power Mode", 4},
        {"Current Power Mode", 4},
    };
    EXPECT_EQ(expected, groups);
  });
}

// Every row's value is shown as the row's text, the row of the longest key
// too: long values are not looked up at all, so a bound one short would
// lose that row.
TEST(PresenterTablesTest, EveryValueRowIsShownAsItsText) {
  for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows())
    EXPECT_EQ(row.text, CYRNPresenter::FormatValue(row.first, row.value, "")) << row.first << row.value;
}

TEST(PresenterTablesTest, DisplayNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"ATTR_NAME_OFFSET", "ATTR_NAME_OFFSET"},  // no row: unchanged
      {"ATTR_NAME_ERROR", "MetaProperty"},
      {"ATTR_NAME_MEMBER", "MetaProperty"},
      {"ATTR_NAME_STRUCTURE", "MetaStructure"},
      {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
      {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
      {"ATTR_NAME_NAME", "id"},
      {"attr_name_name", "attr_name_name"},  // case-sensitive
      {"ATTR_NAME_WWN_PORT", "wwnPort"},
      {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, CYRNPresenter::GetDisplayName(c.first)) << c.first;
  // A miss inserts nothing.
  EXPECT_EQ(19u, CYRNPresenter::sm_displayNames.size());
}

// In a fresh process: the walk and the record worker may look up first at
// the same time; each waits for the one fill and sees every row.
TEST(PresenterTablesTest, ThreadsLookingUpFirstAllSeeTheWholeTables) {
  qmvlk_test::InFreshProcess([] {
    constexpr int kThreads = 8;
    std::vector<std::string> names(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&names, i] { names[i] = CYRNPresenter::GetDisplayName("ATTR_NAME_ACCESS_ID"); });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& name : names) EXPECT_EQ("accessID", name);
    EXPECT_EQ(19u, CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(193u, CYRNPresenter::sm_displayValues.size());
  });
}

struct ValueCase {
  const char* name;
  std::string value;
  const char* context;
  std::string shown;
};

TEST(PresenterFormatValueTest, Table) {
  const ValueCase cases[] = {
      // One sample of every table group.
      {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES", "",
       "Cache is temporarily disabled due to low resources"},
      {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER", "",
       "Controller is operating in minimum-memory mode"},
      {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", "", "QAS Is Enabled"},
      {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", "",
       "WCXC fatal cache bits"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "", "Error Saving RIS"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS Solid State"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS SSD"},
      {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "ATTR_VALUE_INTERFACE_SAS_SSD"},
      {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "", "NVRAM Failure"},
      {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "", "Not Stamped For Monitoring"},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "", "Critical"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED", "",
       "Cables appear to be interchanged"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "", "PhysicalDrive4Kn"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "", "Cached Values"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "", "Generic or chipset Host Bus Adapter"},
      {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "", "Balanced"},
      {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "", "Max Performance"},
      // Structure and member names.
      {"ATTR_NAME_NAME", "TESSIK_LOCAL_NVRAM", "ATTR_NAME_STRUCTURE", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "PELLOR_LOCAL_NVRAM", "ATTR_NAME_STRUCTURE", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "bPPCtoPCI", "", "PPC to PCI"},
      {"ATTR_NAME_NAME", "internalPortInfo", "", "Internal Port Info"},
      {"ATTR_NAME_NAME", "IDENTIFY_LOGICAL_DRIVE", "ATTR_NAME_STRUCTURE", "Logical Drive Identification"},
      {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE", "Identify Controller"},
      {"ATTR_NAME_NAME", "dwTotalBlocks", "ATTR_NAME_MEMBER", "Total Blocks"},
      {"ATTR_NAME_NAME", "qwBIGTotalBlockCount", "", "Big Total Block Count"},
      {"ATTR_NAME_NAME", "X", "ATTR_NAME_STRUCTURE", "X"},
      {"ATTR_NAME_NAME", "lower_case_words", "", "Lower Case Words"},
      {"ATTR_NAME_NAME", "0x1F", "", "F"},
      // Hexadecimal values.
      {"ATTR_NAME_VALUE", "0xABCD", "", "0xabcd"},
      {"ATTR_NAME_VALUE", "0x", "", "0x"},
      {"ATTR_NAME_VALUE", Zeros(16, "0x00"), "", "All Zeroes (16 x [0x00])"},
      {"ATTR_NAME_VALUE", Zeros(8, "0x00"), "", Zeros(8, "0x00")},
      {"ATTR_NAME_VALUE", Zeros(10, "0x0000"), "", "All Zeroes (10 x [0x0000])"},
      {"ATTR_NAME_VALUE", Zeros(10, "0x0001"), "", Zeros(10, "0x0001")},
      {"ATTR_NAME_VALUE", Zeros(15, "0x00") + " 0x01", "", Zeros(15, "0x00") + " 0x01"},
      {"ATTR_NAME_VALUE", Zeros(16, "0xAB"), "", Zeros(16, "0xab")},
      // No list: an element without digits ("0x0x...") or a separator that
      // is not one blank is shown as the text, lower-cased.
      {"ATTR_NAME_VALUE", "0x" + Zeros(20, "0x00"), "", "0x" + Zeros(20, "0x00")},
      {"ATTR_NAME_VALUE", "0x0" + Zeros(20, "0x00"), "", "0x0" + Zeros(20, "0x00")},
      {"ATTR_NAME_VALUE", "0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x", "",
       "0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x"},
      {"ATTR_NAME_VALUE", "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00", "",
       "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00"},
      {"ATTR_NAME_VALUE", "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00z", "",
       "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00z"},
      {"ATTR_NAME_VALUE", "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x0", "",
       "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x0"},
      // Texts cut at their first byte that is not printable.
      {"ATTR_NAME_SERIAL", std::string("AB\0CD", 5), "", "AB"},
      {"ATTR_NAME_SERIAL", "\tAB", "", ""},
      {"ATTR_NAME_SERIAL",
       "AB\x7F"
       "CD",
       "", "AB"},
      {"ATTR_NAME_SERIAL", "AB\xC3\xA9", "", "AB"},
      {"ATTR_NAME_SERIAL", "", "", ""},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(c.shown, CYRNPresenter::FormatValue(c.name, c.value, c.context)) << c.name << " " << c.value;
  }
  // Lookups insert nothing.
  EXPECT_EQ(193u, CYRNPresenter::sm_displayValues.size());
}

TEST(PresenterWordsTest, SplitCamelCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"TotalBlocks", "Total Blocks"},
      {"RISSize", "RIS Size"},
      {"DaughterboardSizeInMB", "Daughterboard Size In MB"},
      {"XBoardHostI2CAutorev", "X Board Host I2C Autorev"},
      {"Fw2Version", "Fw 2 Version"},
      {"A", "A"},
      {"", ""},
      {"ab", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, VLKSDL_PRIVATE::SplitCamelCase(c.first)) << c.first;
}

TEST(PresenterWordsTest, IdentifiersAndPrefixes) {
  using VLKSDL_PRIVATE::IdentifierToWords;
  using VLKSDL_PRIVATE::StripValueNamePrefix;
  EXPECT_EQ("Temporarily Disabled", IdentifierToWords("TEMPORARILY__DISABLED", " "));
  EXPECT_EQ("Ok", IdentifierToWords("_OK", " "));
  EXPECT_EQ("", IdentifierToWords("", " "));
  EXPECT_EQ("", IdentifierToWords("___", " "));
  EXPECT_EQ("Cvx4i0showcs", IdentifierToWords("CVX4I0SHOWCS", " "));
  EXPECT_EQ("A-B", IdentifierToWords("a_b", "-"));
  EXPECT_EQ("_OK", StripValueNamePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
  EXPECT_EQ("ATTR_VALUE_STATUS", StripValueNamePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS"));
  EXPECT_EQ("12345678901234567890", StripValueNamePrefix("ATTR_NAME_SERIAL", "12345678901234567890"));
  EXPECT_EQ("SERIAL", VLKSDL_PRIVATE::StripAttributeNamePrefix("ATTR_NAME_SERIAL"));
  EXPECT_EQ("OTHER", VLKSDL_PRIVATE::StripAttributeNamePrefix("OTHER"));
}

TEST(PresenterWordsTest, AttributeDisplayName) {
  const Core::AttributeValue named = Core::AttributeValue::Of(
      Common::pair<std::string, Core::AttributeValue>("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "X"));
  EXPECT_EQ("Controller Serial Number", VLKSDL_PRIVATE::GetAttributeDisplayName(named));
  EXPECT_EQ("", VLKSDL_PRIVATE::GetAttributeDisplayName(Core::AttributeValue("ATTR_NAME_CONTROLLER_SERIAL_NUMBER")));
}

}  // namespace
