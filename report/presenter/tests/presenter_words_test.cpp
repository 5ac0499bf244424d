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

// The report's vocabulary, written out once: the report name of each
// attribute, and the text of each value, by the first part of the key.
// The code holds its own copy; a row missing, added or worded otherwise in
// either is named.
const std::pair<const char*, const char*> kReportNames[] = {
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

struct ValueText {
  const char* rest;  // the value, after the head its group shares
  const char* text;
};

struct ValueTextGroup {
  const char* first;  // an attribute name, or the title a power mode is shown under
  const char* head;   // what every value of the group begins with ("" when nothing)
  std::vector<ValueText> texts;
};

const ValueTextGroup kValueTexts[] = {
    {"ATTR_NAME_CACHE_DISABLE_CODE",
     "ATTR_VALUE_CACHE_DISABLE_CODE_",
     {
         {"PERMANENT_DISABLE_CACHE_READ_ERROR", "Cache is disabled because data could not be read from the cache"},
         {"PERMANENT_DISABLE_CACHE_WRITE_ERROR", "Cache is disabled because data could not be written to the cache"},
         {"PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG",
          "Cache is disabled due to a Set Configuration command that was issued"},
         {"PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST",
          "Cache is disabled because a large number of ECC errors were detected while testing the cache during POST"},
         {"PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED",
          "Cache is disabled because the number of cache lines experiencing excessive ECC errors has reached a preset limit"},
         {"PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE",
          "Cache is disabled due to a failed mirror data compare test"},
         {"TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED",
          "Cache is temporarily disabled because the cache module is not attached"},
         {"TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE", "Cache is temporarily disabled due to low battery voltage"},
         {"TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH",
          "Cache is temporarily disabled due to the configuration signature in the posted write memory not matching the one stored in the configuration data stored on the drives"},
         {"TEMPORARY_DISABLE_EXPAND_OPERATION", "Cache is temporarily disabled due to an expand operation occurring"},
         {"TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND",
          "Cache is temporarily disabled by the Flush/Disable Posted-Write Cache command"},
         {"TEMPORARY_DISABLE_LOW_RESOURCES", "Cache is temporarily disabled due to low resources"},
         {"TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER",
          "Cache is temporarily disabled because the Corvex Tarrow EM is configured as a boot controller, which is not a recommended configuration"},
         {"TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE",
          "Cache is temporarily disabled due to low battery voltage on the redundant controller"},
         {"TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH",
          "Cache is temporarily disabled due to a cache size mismatch between the two controllers"},
         {"TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE",
          "Cache is temporarily disabled due to a failure in the redundant controller's cache"},
         {"TEMPORARY_DISABLE_SNAPSHOT_OPERATION",
          "Cache is temporarily disabled due to a snapshot operation occurring"},
     }},
    {"ATTR_NAME_CONTROLLER_FLAG",
     "ATTR_VALUE_CONTROLLER_FLAG_",
     {
         {"BIG_MAPS_SUPPORTED",
          "Firmware supports the new big drive assignment maps (128 bits) as well as the big physical drive numbering (0x80+)"},
         {"BOOT_BLOCK_INSTALLED", "Boot block flash ROM installed"},
         {"CONTROLLER_LOCKUP_OCCURED", "A controller lockup has occurred"},
         {"DAISY_CHAIN_SUPPORTED",
          "Firmware supports having more than one SCSI enclosure backplane on the same SCSI bus (i.e. daisy chaining supported)"},
         {"DEFERRED_DRIVE_FW_UPDATES_SUPPORTED", "Firmware supports deferred code load drive firmware updates"},
         {"DIAGNOSTIC_MODE", "The controller is in Diagnostic Mode and will therefore reject most commands"},
         {"EXPAND_32MB_FIX",
          "Firmware has been upgraded to support capacity expansion operations that require more than 65535 sectors (32 MiB) to be relocated per expand iteration"},
         {"EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED",
          "Controller supports variable-length extended physical drive map and drive numbering"},
         {"GREATER_THAN_2TB_VOLUMES_SUPPORTED", "Firmware supports greater than 2TB logical volumes"},
         {"INTELLIGENT_DAUGHTER_BOARD_ATTACHED", "Intelligent SCSI daughter board is attached"},
         {"INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH",
          "Firmware upgrade required on either Corvex Tarrow or Corvex Tarrow EM in Corvex Tarrow 4-channel configuration"},
         {"INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2", "Corvex Tarrow firmware upgrade required"},
         {"MDC_SUPPORTED", "Firmware supports mixed drive capacities"},
         {"MMR_CONTROLLER", "Controller is operating in minimum-memory mode"},
         {"MORE_THAN_7_SUPPORTED", "Firmware supports 15 drives per SCSI bus"},
         {"PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY-to-PHY map is supported"},
         {"RAID_WITH_PARITY_NOT_SUPPORTED", "RAID with parity not supported"},
         {"SAS_KTVM_SUPPORTED", "This is a SAS controller that supports KTVM"},
         {"SAS_REORDER_LUNS_SUPPORTED", "Reorder logical drive operation is supported"},
         {"SAS_SUPPORTED", "Controller implements SAS changes documented in the firmware spec"},
         {"SNAPSHOTS_SUPPORTED", "Firmware supports Snapshot commands"},
         {"SPLIT_MIRRORS_SUPPORTED", "Firmware supports basic splitting and resyncing of mirrored volumes"},
     }},
    {"ATTR_NAME_DEVICE_FLAG",
     "ATTR_VALUE_DEVICE_FLAG_",
     {
         {"DISK_DRIVE_PRESENT", "Drive Present And Operational"},
         {"DT_CLOCKING_MODE", "DT Clocking Mode"},
         {"MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES",
          "SMART Predictive Failure Errors Are Recorded In The Factory MP Data For This Drive"},
         {"MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES",
          "SMART Predictive Failure Errors Are Recorded In The Since Power MP Data For This Drive"},
         {"PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY To PHY Map Is Supported"},
         {"QAS_IS_ENABLED", "QAS Is Enabled"},
         {"QAS_IS_SUPPORTED", "QAS Is Supported"},
         {"SMART_PREDICTIVE_FAILURE_DISABLED", "SMART Predictive Failure Is Disabled"},
         {"SMART_PREDICTIVE_FAILURE_ENABLED", "SMART Predictive Failure Is Enabled"},
         {"SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", "SMART Predictive Failure Not Supported"},
         {"SMART_PREDICTIVE_FAILURE_SUPPORTED", "SMART Predictive Failure Supported"},
         {"SMART_REPORTS_OVERHEAT", "Overheat Notification in SMART Log"},
         {"ST_CLOCKING_MODE", "ST Clocking Mode"},
         {"SUPPORTS_DT_AND_ST_CLOCKING", "DT And ST Clocking Supported"},
         {"SUPPORTS_ONLY_DT_CLOCKING", "Only DT Clocking Supported"},
         {"SUPPORTS_PACKETIZED_SCSI", "Supports Packetized SCSI"},
         {"SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "SCSI Arbitration Fairness"},
         {"ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"},
         {"ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"},
         {"WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", "Wide SCSI Down Shifted to Narrow SCSI"},
         {"WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"},
     }},
    {"ATTR_NAME_EXPAND_DISABLE_CODE",
     "ATTR_VALUE_EXPAND_DISABLE_CODE_",
     {
         {"RAM_ALLOCATION_FAILED", "RAM allocation failed"},
         {"WCXC_FATAL_CACHE_BITS", "WCXC fatal cache bits"},
     }},
    {"ATTR_NAME_LAST_FAILURE_REASON",
     "ATTR_VALUE_LAST_FAILURE_REASON_",
     {
         {"CHIM_HUNG_BUS", "CHIM Bus Is Hung"},
         {"CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
         {"ERROR_ERASING_RIS", "Error Erasing RIS"},
         {"ERROR_SAVING_RIS", "Error Saving RIS"},
         {"INVALID_TARGET_TSH", "Invalid Target TSH"},
     }},
    {"ATTR_NAME_META_VALUE",
     "ATTR_VALUE_INTERFACE_",
     {
         {"PARALLEL", "Parallel SCSI"},
         {"SAS", "SAS"},
         {"SAS_LOGICAL", "SAS Logical"},
         {"SAS_SSD", "SAS Solid State"},
         {"SATA", "SATA"},
         {"SATA_LOGICAL", "SATA Logical"},
         {"SATA_SSD", "SATA Solid State"},
         {"NVME", "NVMe Solid State"},
         {"UNKNOWN", "Unknown"},
     }},
    {"ATTR_NAME_NAME",
     "",
     {
         {"TESSIK_LOCAL_NVRAM", "Controller NVRAM"},
         {"CONFIGURATION_DATA", "Corvex Configuration Metadata"},
         {"GLIMROD_LOCAL_NVRAM", "Controller NVRAM"},
         {"ERASE_STATE", "Sense Erase Progress"},
         {"IDENTIFY_LOGICAL_DRIVE", "Logical Drive Identification"},
         {"LOGICAL_DRIVE_CONFIG", "Logical Drive Configuration"},
         {"ORDWIN_LOCAL_NVRAM", "Controller NVRAM"},
         {"MNP_PARAMETER_CONTROL", "Monitor and Performance Parameter Control"},
         {"MNP_STATUS", "MNP Status"},
         {"PELLOR_LOCAL_NVRAM", "Controller NVRAM"},
         {"SENSE_MNP_STATISTICS", "Monitor and Performance Statistics"},
         {"SENSE_MNP_VIOLATIONS", "Monitor and Performance Violations"},
         {"SUBSYSTEM_PARAMETERS", "SubSystem Parameters"},
         {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "Serial SCSI Physical Drive Error Log"},
         {"TELVAR_SSD_WEAR_GAUGE", "TelvarSSD Wear Gauge"},
         {"MIRROR_DRIVE_PAIR_INFO", "Mirror/Parity Group Information"},
         {"VPD_PAGE_80", "VPD Page 80 - Serial Number"},
         {"VPD_PAGE_83", "VPD Page 83 - Array Information"},
         {"bBatteryPICRev", "Battery PIC Revision"},
         {"bBuffer", "RIS Hex Dump"},
         {"bCPURev", "CPU Revision"},
         {"bCmdListVerification", "Command List Verification"},
         {"bCurrentRedMode", "Current Redundancy Mode"},
         {"bEPICRev", "EPIC Revision"},
         {"bPDPIRev", "PDPI Revision"},
         {"bPPCtoPCI", "PPC to PCI"},
         {"bPPCtoPCIBridgeStatus", "PPC to PCI Bridge Status"},
         {"bRedCtlrModesSupported", "Redundant Controller Modes Supported"},
         {"bRedCtlrStatus", "Redundant Controller Status"},
         {"bRedOperationFailureReason", "Redundancy Operation Failure Reason"},
         {"bScsiStatus", "SCSI Status"},
         {"bWCXCRev", "WCXC Revision"},
         {"bXBoardHostI2CAutorev", "XBoard Host I2C Autorev"},
         {"dwCurrentLunOwnership", "Current LUN Ownership"},
         {"dwPreferredLunOwnership", "Preferred LUN Ownership"},
         {"internalPortInfo", "Internal Port Info"},
         {"externalPortInfo", "External Port Info"},
         {"additionalInternalPortInfo", "Additional Internal Port Info"},
         {"additionalExternalPortInfo", "Additional External Port Info"},
         {"qwBIGTotalBlockCount", "Big Total Block Count"},
         {"sRAMFirmwareRev", "RAM Firmware Revision"},
         {"sROMFirmwareRev", "ROM Firmware Revision"},
         {"sROMInactiveRev", "ROM Inactive Revision"},
         {"wDaughterboardSizeInMB", "Cache Size In MiB"},
         {"dwMaximumSafeFullStripeSizeMB", "Maximum Safe Full Stripe Size MiB"},
         {"wTotalMemorySize", "Total Cache Memory Size"},
         {"wTotalAvailableMemorySize", "Total Controller Memory Size"},
         {"sOptionRomFWRev", "Option ROM Version"},
         {"wOptionRomFWBuild", "Option ROM Build"},
         {"sHBAFirmwareRev", "HBA Firmware Version"},
         {"sHBAModeOptionROMRev", "HBA Mode Option ROM Version"},
         {"bSenseCode", "ASC"},
         {"bQualifier", "ASCQ"},
         {"dwPowerModeOperational", "Pending Power Mode"},
         {"dwPowerModeConfigured", "Current Power Mode"},
     }},
    {"ATTR_NAME_NVRAM_LOAD_STATUS",
     "",
     {
         {"ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "NVRAM Failure"},
     }},
    {"ATTR_NAME_STAMPED",
     "ATTR_VALUE_STAMPED_",
     {
         {"NO", "Not Stamped For Monitoring"},
         {"YES", "Stamped For Monitoring"},
     }},
    {"ATTR_NAME_STATUS",
     "ATTR_VALUE_STATUS_",
     {
         {"CRITICAL", "Critical"},
         {"INFORMATIONAL", "Informational"},
         {"WARNING", "Warning"},
     }},
    {"ATTR_NAME_SWAPPED_CABLE_FLAG",
     "ATTR_VALUE_SWAPPED_CABLE_FLAG_",
     {
         {"ACL_DATA_LUN_CONFLICT", "LUN conflict while trying to migrate ACL data"},
         {"CABLES_INTERCHANGED", "Cables appear to be interchanged"},
         {"DEVICE_TABLE_OVERFLOWED", "The controller firmware device table is overflowed"},
         {"DRIVE_MOVEMENT_DETECTED", "Drives appear to have been rearranged"},
         {"DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT",
          "Configuration information read from the attached drives is not backward-compatible with the current controller's firmware"},
         {"DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
          "A configured array of drives has been moved from a controller that supports more drives than the current controller supports"},
         {"INSUFFICIENT_ACL_RESOURCES", "Insufficient ACL resources while trying to migrate ACL data"},
         {"LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT",
          "Logical volumes have been added from a configured array of drives that were attached"},
         {"MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
          "The maximum logical volume count has been exceeded during logical volume addition (some logical volumes couldn't be added)"},
         {"PHYSICAL_DRIVE_WITH_UNSUPPORTED_RXT_DRIVE_DETECTED",
          "A drive array which had an RXT volume on it was moved to a controller that does not support RXT"},
         {"SPARE_DRIVE_SETTINGS_CLEARED", "Spare movement caused the spare configuration map to be cleared"},
         {"UNSUPPORTED_RXT_DRIVE_DETECTED",
          "RXT drive array configuration is detected but is not supported on this controller"},
         {"UNSUPPORTED_DRIVE_MOVEMENT", "An unsupported drive rearrangement has been attempted"},
         {"UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
          "Drive rearrangement is attempted while expand is running (an unsupported operation)"},
     }},
    {"ATTR_NAME_TYPE",
     "ATTR_VALUE_TYPE_",
     {
         {"ARRAY", "Array"},
         {"ARRAY_CONTROLLER", "ArrayController"},
         {"DISK_EXTENT", "DiskExtent"},
         {"DRIVE_CAGE", "DriveCage"},
         {"EVENT_LOG", "EventLog"},
         {"EVENT_LOG_ENTRY", "LogEntry"},
         {"HBA", "HBA"},
         {"INITIATOR", "Initiator"},
         {"LOGICAL_DRIVE", "LogicalDrive"},
         {"MOD_ROOT", "ModRoot"},
         {"PHY", "PHY"},
         {"PHYSICAL_DRIVE", "PhysicalDrive"},
         {"PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"},
         {"NON_CORVEX_PHYSICAL_DRIVE", "NonCorvexPhysicalDrive"},
         {"SEP", "SEP"},
         {"STORAGE_ENCLOSURE", "StorageEnclosure"},
         {"STORAGE_SYSTEM", "StorageSystem"},
         {"TAPE_DRIVE", "TapeDrive"},
         {"EXPANDER", "Expander"},
     }},
    {"ATTR_NAME_VARIATION",
     "ATTR_VALUE_VARIATION_",
     {
         {"MNP_SINCE_FACTORY", "Since Factory"},
         {"MNP_SINCE_RESET", "Since Reset"},
         {"MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
         {"MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
         {"MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
         {"SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},
     }},
    {"ATTR_NAME_INTERFACE",
     "ATTR_VALUE_INTERFACE_",
     {
         {"SATA", "SATA"},
         {"SAS", "SAS"},
         {"SAS_SSD", "SAS SSD"},
         {"SATA_SSD", "SATA SSD"},
         {"NVME", "NVMe SSD"},
         {"SEP", "SEP"},
     }},
    {"ATTR_NAME_ADAPTER_TYPE",
     "ATTR_VALUE_ADAPTER_TYPE_",
     {
         {"CSMI_HBA", "QMK Vorn Host Bus Adapter"},
         {"GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
         {"NVME", "NVMe"},
     }},
    {"Pending Power Mode",
     "ATTR_VALUE_POWER_MODE_",
     {
         {"INVALID", "Invalid"},
         {"LOW", "Min Power"},
         {"LOW_AUTOMATED", "Balanced"},
         {"PERFORMANT", "Max Performance"},
     }},
    {"Current Power Mode",
     "ATTR_VALUE_POWER_MODE_",
     {
         {"INVALID", "Invalid"},
         {"LOW", "Min Power"},
         {"LOW_AUTOMATED", "Balanced"},
         {"PERFORMANT", "Max Performance"},
     }},
};

std::map<std::string, std::string> ExpectedValueTexts() {
  std::map<std::string, std::string> texts;
  for (const ValueTextGroup& group : kValueTexts)
    for (const ValueText& t : group.texts)
      EXPECT_TRUE(texts.emplace(std::string(group.first) + group.head + t.rest, t.text).second)
          << "written twice: " << group.first << group.head << t.rest;
  return texts;
}

// Every row of both tables, key and text, as the presenter's callers meet
// it (GetDisplayName, FormatValue) and as the rows hold it.
TEST(PresenterTablesTest, EveryRowReadsAsTheVocabularyGivesIt) {
  const std::map<std::string, std::string> expectedNames(std::begin(kReportNames), std::end(kReportNames));
  ASSERT_EQ(19u, expectedNames.size());
  for (const auto& [attribute, reportName] : expectedNames)
    EXPECT_EQ(reportName, CYRNPresenter::GetDisplayName(attribute)) << attribute;
  std::map<std::string, std::string> names;
  for (const auto& row : VLKSDL_PRIVATE::DisplayNameRows()) names[row.attribute] = row.reportName;
  EXPECT_EQ(expectedNames, names);

  const std::map<std::string, std::string> expectedValues = ExpectedValueTexts();
  ASSERT_EQ(193u, expectedValues.size());
  for (const ValueTextGroup& group : kValueTexts)
    for (const ValueText& t : group.texts)
      EXPECT_EQ(t.text, CYRNPresenter::FormatValue(group.first, std::string(group.head) + t.rest, ""))
          << group.first << " " << group.head << t.rest;
  std::map<std::string, std::string> values;
  for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows())
    EXPECT_TRUE(values.emplace(std::string(row.first) + row.value, row.text).second)
        << "a key held twice: " << row.first << row.value;
  for (const auto& [key, text] : values)
    EXPECT_EQ(1u, expectedValues.count(key)) << "a row the vocabulary lacks: " << key << " " << text;
  for (const auto& [key, text] : expectedValues) EXPECT_EQ(1u, values.count(key)) << "no row " << key;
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
    std::map<std::string, std::size_t> groups;
    for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows()) ++groups[row.first];
    std::map<std::string, std::size_t> expected;
    for (const ValueTextGroup& group : kValueTexts) expected[group.first] += group.texts.size();
    EXPECT_EQ(17u, expected.size());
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
