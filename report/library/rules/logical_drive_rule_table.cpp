// The logical drive rules: parity initialisation, the drive's status
// (failures, recovery, erasing, encryption transitions), a stripe size
// that risks a controller lock-up, the loss of a redundant path, a hidden
// or orphaned volume, a data area not aligned to the array's alignment
// size, and encryption keys that are awaited or volatile.

#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

using namespace rule_rows;

namespace {

// Read in two ways by the parity chain. The two offline rows pass a null value, so they ask only
// that the attribute exists and leave the real choice to their second test on the status; the two
// background rows compare the value itself.
const char kParity[] = "ATTR_NAME_PARITY_INITIALIZATION_STATUS";
// Tested by two separate chains: as the second test of the offline parity rows, and as the only
// test of the status chain. No row of the status chain names the two RPI values, so a drive in one
// of those states that lacks the parity attribute gets no message from either chain.
const char kStatus[] = "ATTR_NAME_STATUS";
// The same text is written out in the first of the two lock-up rows, and this constant serves the
// second. Both rows open their own chain, so a drive at risk gets both warnings. If the value
// changes, change it in both places, or only one of the two will still hold.
const char kLockUpRisk[] = "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP";

// Row order decides the result inside a chain. The offline parity rows come before the background
// ones: with status RPI_QUEUED and parity NOT_STARTED, the second row holds and the background
// text is never tested. A row with a step ends its chain as well, whatever the step adds. The rows
// made by Step always hold, so an Else row placed right after one would never be tested; a rule
// that follows them must start with an If form.
const RuleRow kLogicalDriveRows[] = {
    // Parity initialisation, only for a drive that reports it.
    IfBoth(kParity, nullptr, kStatus, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS", W,
        "Logical drive status: Offline rapid parity initialization is currently in progress on this "
        "logical drive. The logical drive will not be available to the operating system until the "
        "initialization process completes. Most operations on the logical drive will not be available "
        "while the initialization process is in progress."),
    ElseBoth(kParity, nullptr, kStatus, "ATTR_VALUE_STATUS_RPI_QUEUED", W,
        "Logical drive status: Queued for offline parity initialization. The logical drive will not be "
        "available to the operating system until the initialization process completes. Most operations "
        "on the logical drive will not be available while the initialization is queued or in progress."),
    Else(kParity, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS", I,
        "Logical drive status: Background parity initialization is currently in progress on this logical "
        "drive. When background parity initialization completes, the performance of the logical drive "
        "will improve."),
    Else(kParity, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED", I,
        "Logical drive status: Background parity initialization is currently queued on this logical "
        "drive. Background parity initialization will start when I/O is performed on the drive. When "
        "background parity initialization completes, the performance of the logical drive will improve."),
    // The status.
    If(kStatus, "ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT", C,
        "Logical drive status: The logical drive is disabled from a SCSI ID conflict."),
    Else(kStatus, "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED", C,
        "Logical drive status: A physical drive is improperly connected. To correct this problem, check "
        "the data and power connections to the physical drive."),
    Else(kStatus, "ATTR_VALUE_STATUS_EXPANDING", W,
        "Logical drive status: The current array controller is performing capacity expansion, extension, "
        "or migration on this logical drive."),
    Else(kStatus, "ATTR_VALUE_STATUS_FAILED", C,
        "Logical drive status: This logical drive has failed and cannot be used. All data on this "
        "logical drive has been lost."),
    Else(kStatus, "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER", C,
        "Logical drive status: This logical drive is unsupported on this controller. Host access to this "
        "volume is denied. Volume may still be deleted/reconfigured with data loss."),
    Else(kStatus, "ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED", C,
        "Logical drive status: A hardware device has overheated."),
    Else(kStatus, "ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING", W,
        "Logical drive status: A hardware device is overheating."),
    Else(kStatus, "ATTR_VALUE_STATUS_INTERIM_RECOVERY", W,
        "Logical drive status: The current array controller has a bad or missing drive. This logical "
        "drive is operating in interim recovery mode with reduced performance and a further physical "
        "drive failure may result in data loss depending on the fault tolerance."),
    Else(kStatus, "ATTR_VALUE_STATUS_NOT_CONFIGURED", W,
        "Logical drive status: The logical drive is not configured."),
    Else(kStatus, "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE", W,
        "Logical drive status: The logical drive is not yet available."),
    Else(kStatus, "ATTR_VALUE_STATUS_EJECTED", W,
        "Logical drive status: The logical drive is offline from being ejected."),
    ElseStep(kStatus, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", &LogicalDriveEraseRule),
    Else(kStatus, "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION", W,
        "Logical drive status: The logial drive is queued for expansion"),
    Else(kStatus, "ATTR_VALUE_STATUS_READY_FOR_RECOVERY", W,
        "Logical drive status: The logical drive is queued for rebuilding"),
    Else(kStatus, "ATTR_VALUE_STATUS_RECOVERING", W,
        "Logical drive status: The array controller is rebuilding this logical drive"),
    Else(kStatus, "ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED", C,
        "Logical drive status: A physical drive has been incorrectly replaced. Return the original drive "
        "to its slot and replace the drive that failed."),
    Else(kStatus, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF", C,
        "Logical drive status: This logical drive is offline. Encryption is turned off for the encrypted "
        "volume."),
    Else(kStatus, "ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE", C,
        "Logical drive status: Plaintext logical drive rejected in encryption mode."),
    Else(kStatus, "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION", I,
        "Logical drive status: Performing encryption migration from plaintext to encrypted text."),
    Else(kStatus, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING", I,
        "Logical drive status: Performing encryption rekey."),
    Else(kStatus, "ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED", I,
        "Logical drive status: Converting plaintext to encrypted text requested."),
    Else(kStatus, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED", I,
        "Logical drive status: Encryption rekey requested."),
    Else(kStatus, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY", I,
        "Logical drive status: Offline because it is encrypted and has no key."),


    // Independent rules; the lock-up risk is told twice, with and without
    // the status prefix.
    If("ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP", W,
        "Logical drive status: This logical drive has a high physical drive count as well as a high "
        "strip size value such that a controller lock up could occur. It is recommended that the stripe "
        "size be migrated to a lower value."),
    If("ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", W,
        "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."),
    If("ATTR_NAME_STATE", kLockUpRisk, W,
        "This logical drive has a high physical drive count as well as a high strip size value such that "
        "a controller lock up could occur. It is recommended that the stripe size be migrated to a lower "
        "value."),
    Step(&HiddenLogicalDriveRule),
    If("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", W,
        "This logical drive is a backup drive whose primary drive cannot be matched. This may happen "
        "after settings are changed on the primary drive."),
    Step(&LogicalDriveAlignmentRule),
    If("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE", W,
        "The controller is waiting for an encryption key to unlock this encrypted logical drive."),
    If("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE", W,
        "This logical drive is using a volatile key."),
};

// The erase message of a drive whose status is erase in progress.
const RuleRow kLogicalDriveEraseRows[] = {
    If("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", W,
       "Logical drive status: The logical drive is queued for erase."),
    Else("ATTR_NAME_ERASE_STATUS", nullptr, W,
         "Drive Offline due to Erase Operation: The logical drive is offline from having an erase in progress."),
    Otherwise(W, "Logical drive status: The logical drive is offline from having an erase in progress."),
};

}  // namespace

// The table only points at the rows, which live as long as the program. A traced example: a drive
// in interim recovery with the lock-up state and parity not started gets one info text from the
// parity chain and three warnings from the rows with messages, namely the recovery text and both
// lock-up texts. The two Step rows run for this drive too and may add their own.
QMVLK_RULE_TABLE(kLogicalDriveTable, kLogicalDriveRows);
// One chain of three rows, from the narrowest test to the widest: queued for erase, then any other
// value of the erase status, then no erase status at all. A drive with the value ERASING therefore
// gets the second text, and a drive without the attribute the third. Moving the row with the null
// value to the top would swallow the queued case. As only the first row opens a chain,
// RunRuleTable and FirstHoldingRow pick the same row.
QMVLK_RULE_TABLE(kLogicalDriveEraseTable, kLogicalDriveEraseRows);

// Kept outside the rows because a Step row has no message of its own: the loop hands such a rule
// only the device and the lists. No severity is stored with the text either, so the code that adds
// it must choose the list.
const char* const kHiddenLogicalDriveMessage =
    "This logical drive is hidden and not accessible from the operating system.";
// The two literals are joined into one string, so the space that ends the first piece is what
// separates the sentences.
const char* const kUnalignedLogicalDriveMessage =
    "Logical drive status: This logical drive is not aligned to the array's optimal physical drive block size. "
    "Performance of this logical drive will be degraded until it is re-aligned using the QMK Velkor Administrator.";

}  // namespace VLKSDL_PRIVATE
