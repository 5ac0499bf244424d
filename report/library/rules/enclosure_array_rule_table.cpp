// The rules of the smaller device families: the message of a controller
// that has locked up, and the rules of storage enclosures and arrays.
// Each numbered rule is independent; the rules with several cases are
// chains.

#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

using namespace rule_rows;

namespace {

// Four chains: path, power supply, temperature and fan. Each If row reopens testing, so a finding
// in one chain never hides a finding in another, and one enclosure gets at most four messages.
// Traced: a path failure with a degraded fan skips the cabling row, adds the path warning, passes
// the power and temperature rows, then adds the fan warning, so the warning list gets two texts in
// that order.
const RuleRow kStorageEnclosureRows[] = {
    If("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED", W,
        "Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not cabled in a "
        "recommened configuration."),
    Else("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", W,
        "Redundant Path Failure: Multi-domain path failure"),
    If("ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED", W,
        "Warning: One or more redundant power supplies in this enclosure has failed or is not plugged in "
        "correctly."),
    If("ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION", C,
        "The enclosure is reporting a critical temperature status condition. Power off the enclosure "
        "immediately."),
    Else("ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION", W,
        "Warning: The enclosure is reporting a high temperature status."),
    If("ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE", C,
        "One or more fans have failed."),
    Else("ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED", W,
        "One or more fans is in a degraded state."),
};

// Four chains again: status, free space gaps, path, and array type. What starts a chain is the If
// form of a row, not a change of attribute: the last row reads the alignment attribute but still
// continues the array type chain, so it is tested only when none of the three split mirror types
// held. Example: a failed array with gaps gives one critical and one warning text.
const RuleRow kArrayRows[] = {
    If("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", C,
        "Array status: The array has failed"),
    Else("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", W,
        "The array currently has a drive erase operation queued, running, stopped or completed on a "
        "logical or physical drive"),
    Else("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE", I,
        "Array status: The array contains one logical drive that is undergoing offline rapid parity "
        "initialization. Some operations on this array will be unavailable until the rapid parity "
        "initialization process completes."),
    Else("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", W,
        "Array status: The array has a spare drive assigned which is smaller than the smallest data "
        "drive in the array. Some operations in the array will not be available."),
    If("ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE", W,
        "Array status: The array contains at least one free space fragment before or between logical "
        "drives. This condition does not affect the reliability or performance of existing logical "
        "drives. However, some array and logical drive operations will be unavailable until the space is "
        "consolidate and reclaimed.  Run the Consolidate Array Free Space operation."),
    If("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", W,
        "Redundant Path Failure: Multi-domain path failure"),
    If("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", I,
        "Array status: This is the primary array in a split mirror backup set. Some operations on this "
        "array are not allowed"),
    Else("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", I,
        "Array status: This is a split mirror backup array. Some operations on this array are not "
        "allowed."),
    Else("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", W,
        "Array status: This is a split mirror backup array with a missing primary array. The array must "
        "be either activated or deleted."),
    Else("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE", W,
        "Array status: This array contains at least one logical drive which is not aligned to the "
        "optimal physical drive block size."),
};

}  // namespace

// The count comes from sizeof on the array, here 7 rows, so a new row needs no other edit. The
// macro must be given the array itself; with a pointer the division would give a wrong count.
QMVLK_RULE_TABLE(kStorageEnclosureTable, kStorageEnclosureRows);
// A const at namespace scope is local to its file unless an extern declaration came before it, so
// other files can reach this table of 10 rows only through such a declaration.
QMVLK_RULE_TABLE(kArrayTable, kArrayRows);

// Ends without punctuation or a space, because the tail brings its own.
const char* const kLockupMessageHead = "Controller lockup error";
// Starts with a colon and a space, so it can follow the head directly: "Controller lockup error:
// Restart the server and run ...".
const char* const kLockupMessageTail =
    ": Restart the server and run a diagnostic report.  Install the latest version of controller firmware.  If the "
    "condition persists, the controller may need to be replaced or require service.";

}  // namespace VLKSDL_PRIVATE
