// The physical drive rules, the same for drives behind a controller, 4Kn
// drives and drives behind a plain host bus adapter: the drive's status
// (failure, erasing, unsupported drives, predictive failure, rebuild),
// path loss, membership in an unsupported logical drive, SSD wear, the
// self-reported warnings of drives behind a plain adapter, drive and
// carrier authentication, recommended firmware updates, protected
// configuration data, and drive-key problems of controller-based
// encryption.

#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

using namespace rule_rows;

namespace {

// The whole first chain compares this one attribute. When a drive lacks it, no row of that chain
// holds, not even the quiet OK row, and the chain adds nothing; the independent rules below are
// still tested.
const char kStatus[] = "ATTR_NAME_STATUS";
// This flag and the usage warning are separate attributes, so a drive may carry either one, both
// or neither. The wear chain has rows for each of these combinations except neither, which adds
// nothing.
const char kWearFlag[] = "ATTR_NAME_EXINFO_HAS_56DAY_WARNING";
// Used by three rows of the wear chain: with 5 percent left, with 2 percent left, and alone. The
// comparison is exact, so a flag that exists with any other text counts as not set, and the chain
// goes on to the rows that read the usage alone.
const char kWearFlagSet[] = "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE";
// Tested together with the 56-day flag first and on its own only at the end of the chain, so the
// estimate in days is not lost when both are present.
const char kUsage[] = "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING";
// The order of the 5 and 2 percent rows does not matter among themselves, as one attribute value
// cannot equal both texts. What matters is that each pair with the flag stands before the rows
// with a single test.
const char kUsage5[] = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT";
// Needs no guard against the 5 percent text also being reported: a drive at this value fails the
// exact comparison with the other one.
const char kUsage2[] = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT";

// In the wear chain the rows with two tests must come before those with one. Traced: with the
// 56-day flag set and usage at 2 percent, the trip row and the 5 percent pair fail, the 2 percent
// pair holds, and the remaining three rows are skipped. If the row with the flag alone came first,
// it would hold for both pairs and the percentage would never be told. The wear-out trip leads the
// chain, so its warning replaces all the info notices about wear.
const RuleRow kPhysicalDriveRows[] = {
    // The status, for a drive that has one other than OK.
    IfNothing(kStatus, "ATTR_VALUE_STATUS_OK"),
    Else(kStatus, "ATTR_VALUE_STATUS_FAILED", C,
        "The physical drive has failed."),
    // A drive failed by predictive spare activation keeps the failed-drive
    // message: the report shows no drive's status, so without it a drive
    // that has failed this way (1I:1:7 of physical-drive-states.json)
    // would be listed as no failure at all, its only trace a "Last Failure
    // Reason" that a drive back in service keeps as well.
    Else(kStatus, "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA", C, "The physical drive has failed."),
    ElseStep(kStatus, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", &PhysicalDriveEraseRule),
    ElseStep(kStatus, "ATTR_VALUE_STATUS_NOT_SUPPORTED", &UnsupportedDriveRule),
    Else(kStatus, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", W,
        "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."),
    Else(kStatus, "ATTR_VALUE_STATUS_REBUILDING", W,
        "Physical drive status: The data on the physical drive is being rebuilt."),
    Else(kStatus, "ATTR_VALUE_STATUS_SIZE_NOT_VALID", W,
        "Physical drive status: This drive is not supported for configuration by this version of "
        "controller firmware."),

    // Independent rules.
    If("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", W,
        "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."),
    If("ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE", W,
        "This physical drive is part of a logical drive that is not supported by the current "
        "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) "
        "or modification to the controller will result in the loss of all existing data on the disabled "
        "logical drive(s)."),
    // SSD wear: the wear-out trip alone, else at most one notice of the
    // 56-day estimate and the usage left.
    If("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE", W,
       "SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced immediately."),
    ElseBoth(kWearFlag, kWearFlagSet, kUsage, kUsage5, I,
             "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days before "
             "it reaches the maximum usage limit and should be replaced as soon as possible."),
    ElseBoth(kWearFlag, kWearFlagSet, kUsage, kUsage2, I,
             "SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days before "
             "it reaches the maximum usage limit and should be replaced as soon as possible."),
    Else(kWearFlag, kWearFlagSet, I,
         "SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes (wearout) and "
         "should be replaced as soon as possible."),
    Else(kUsage, kUsage5, I, "SSD has less than 5% usage remaining before wearout."),
    Else(kUsage, kUsage2, I, "SSD has less than 2% usage remaining before wearout."),
    If("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE", W,
        "The TelvarSSD Wear Gauge log is full. Wear Gauge parameters are not available."),
    If("ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD", "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE", W,
        "Available spare space below threshold."),
    If("ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD", "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE", W,
        "Temperature exceeded critical threshold."),
    If("ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE", W,
        "Device reliability has been degraded due to significant media related errors or any internal "
        "error that degrades the device's reliabiity."),
    If("ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE", W,
        "Media in read only mode."),
    If("ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED", "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE", W,
        "Volatile memory backup device failed."),
    If("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL", W,
        "Drive authentication failed. The device failed at least one test and cannot be authenticated as "
        "a genuine QMK device. I/O operations to the device will not be affected, but the Corvex "
        "controller will not control the LEDs to this device."),
    Else("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0", W,
        "Drive authentication failed. The device failed the first test and cannot be authenticated as a "
        "genuine QMK device. I/O operations to the device will not be affected, but the Corvex "
        "controller will not control the LEDs to this device."),
    Else("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1", W,
        "Drive authentication failed. The device failed the second test and cannot be authenticated as a "
        "genuine QMK device. I/O operations to the device will not be affected but the Corvex controller "
        "will not control the LEDs to this device."),
    If("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION", W,
        "Authentication on this drive carrier failed due to a communication error. This may not be an "
        "authentic QMK carrier. I/O operations to the device will not be affected, but the Corvex "
        "controller will not control the LEDs to this device."),
    Else("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL", W,
        "Device carrier authentication failed. This is not an authentic QMK carrier. I/O operations to "
        "the device will not be affected, but the Corvex controller will not control the LEDs to this "
        "device."),
    IfStep("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE", &FirmwareUpdateRule),
    If("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE", W,
       "The drive contains Corvex or Dunmoor HBA configuration data and has been disabled in order to protect the "
       "configuration data. Please run the \"Clear configuration data\" command on the drive to re-enable it."),
    If("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY", "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE", C,
        "The Drive Key received from Sentro or found in CSP NVRAM was the wrong value and did not "
        "decrypt the encryption-related parameters stored in the controller for this drive."),
    If("ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK", "ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE", C,
        "The Drive Key received from Sentro could not be decrypted using the Drive Key that corresponds "
        "to this drive."),
    If("ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE", C,
        "The Drive Key was not found on the remote key manager for this drive."),
    If("ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QORTA_CONNECTION_ISSUE", "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QORTA_CONNECTION_ISSUE_TRUE", C,
        "The Drive Key was not retrieved from the remote key manager due to connection issues for for "
        "this drive."),
};

// The erase message of a drive whose status is erase in progress.
const RuleRow kPhysicalDriveEraseRows[] = {
    If("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING", W,
        "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", W,
        "Drive Offline due to Erase Operation: The physical drive is currently queued for erase."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED", W,
        "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has "
        "completed. The drive may now be brought online through the re-enable erased drive command in "
        "QMK Velkor Administrator."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ABORTED", W,
        "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has "
        "been aborted. The drive may now be brought online through the re-enable erased drive command in "
        "QMK Velkor Administrator."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_FAILED", W,
        "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has "
        "been failed. The drive may now be brought online through the re-enable erased drive command in "
        "QMK Velkor Administrator."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", W,
        "Drive Offline due to Erase Operation: The physical drive is offline. The requested sanitize "
        "operation has failed, and some of the original data may still be present on the drive. The "
        "drive may now be brought online through the re-enable erased drive command in QMK Velkor "
        "Administrator."),
    Else("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED", W,
        "Drive Offline due to Erase Operation: The physical drive is offline and the sanitize erase "
        "process has been failed."),
    Otherwise(W,
        "Drive Offline due to Erase Operation: The physical drive is offline from having an erase in "
        "progress."),
};

// The message of a drive whose status is not supported, by its support
// value (a controller's value set).
const RuleRow kUnsupportedDriveRows[] = {
    If("ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED", C,
        "Physical drive status: SATA drives are not supported for configuration and should be "
        "disconnected from this controller."),
    Else("ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED", C,
        "Physical drive status: Single-ported drives are not supported for configuration and should be "
        "disconnected from this controller."),
    Else("ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED", C,
        "Physical drive status: This drive is smaller in size than the drive it is replacing.  It is not "
        "supported for configuration and should be disconnected from this controller."),
    Else("ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_UNRECOGNIZED_DRIVE", C,
        "Physical drive status: This drive is unrecognizable. It is not supported for configuration and "
        "should be disconnected from this controller."),
    Else("ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE", C,
        "Physical drive status: This drive contains unsupported configuration data. It cannot be used "
        "for configuration and should be disconnected from this controller."),
    Otherwise(C,
        "Physical drive status: This drive is not supported for configuration and should be disconnected "
        "from this controller."),
};

}  // namespace

// The quiet OK row ends only the status chain. A drive with status OK and a path failure still
// gets the path warning, since that row opens a new chain. Messages go to the list of their
// severity in row order: a failed drive that also fails authentication and has a bad key gets two
// critical texts, the failure first and the key second, and one warning. The rows for erasing,
// unsupported drives and firmware carry no text here and hand over to their steps.
QMVLK_RULE_TABLE(kPhysicalDriveTable, kPhysicalDriveRows);
// Seven known erase states and a last resort. Unlike the logical drive's erase table, this one
// does not tell a missing erase status from an unknown value: both reach the Otherwise row and its
// general text. That row holds for every device, so FirstHoldingRow gives null for this table only
// when the device pointer is null. A row for a new state must go above Otherwise, because a
// continuing row below it would never be tested.
QMVLK_RULE_TABLE(kPhysicalDriveEraseTable, kPhysicalDriveEraseRows);
// Five support values and a last resort, all critical, so an unsupported drive is reported at the
// same severity whether or not its reason is known. Traced: UNRECOGNIZED_DRIVE fails the first
// three comparisons and takes the fourth row, while a drive without the support attribute falls
// through all five to the general text. Since each row after the first continues the chain, one
// run over this table adds exactly one message for a device that is not null.
QMVLK_RULE_TABLE(kUnsupportedDriveTable, kUnsupportedDriveRows);

// Ends with a space so that a drive model can be appended directly. The firmware row of the table
// is a step row with a null message, because a text that contains values of the drive cannot be a
// fixed string in a row.
const char* const kFirmwareUpdateMessage = "Firmware update recommended. Drive model: ";
// Opens with the full stop that closes the part before it and ends with a space for the version.
// Joined with the head, a model X1 and a version 2.0, it reads "Firmware update recommended. Drive
// model: X1. Minimum required firmware version: 2.0".
const char* const kMinimumFirmwarePart = ". Minimum required firmware version: ";

}  // namespace VLKSDL_PRIVATE
