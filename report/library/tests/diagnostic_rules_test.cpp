// The diagnostic rules of each device family on hand-made devices: every
// chain's first and last row, the cases that must stay silent, the texts
// built from attribute values, the eligible-drive count of a controller
// and the alignment of a logical drive against its array. A case lists
// the device's messages in map order as "severity letter:text".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "report/library/rules/diagnostic_messages.h"
#include "report/presenter/tests/presenter_test_devices.h"

namespace {

using presenter_test::Attributes;
using presenter_test::Handle;
using presenter_test::Make;
using presenter_test::Root;

// These constants are the device types a case can name; Make turns one into a device for the rules
// to read. The 4KN type appears so that one row can show a failed 4KN drive getting the same text
// as a failed drive of the plain type.
constexpr char kAC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr char kFAC[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
constexpr char kEnclosure[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
constexpr char kArray[] = "ATTR_VALUE_TYPE_ARRAY";
constexpr char kLD[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr char kPD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr char kPD4KN[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";
constexpr char kHbaPD[] = "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE";

// Runs the rules on one device and flattens the resulting map into "severity letter:text" strings.
// The text is the key and the severity the value, so the list is ordered by text and not by
// severity: "W:The cache is temporarily disabled." comes before "C:The controller is disabled...",
// because "ca" sorts before "co". Expected lists have to be written in that order.
std::vector<std::string> Messages(const Handle& device) {
  VLKSDL_PRIVATE::MessageMap messages;
  // The map starts empty for each call, so whatever is in it afterwards came from this one device,
  // and an empty result means that the rules stayed silent.
  VLKSDL_PRIVATE::ApplyDiagnosticRules(device, messages);
  std::vector<std::string> out;
  for (VLKSDL_PRIVATE::MessageMap::const_iterator it = messages.begin(); it != messages.end(); ++it)
    out.push_back(it->second.substr(0, 1) + ":" + it->first);
  return out;
}

// One row of a table: the device type, the attributes it is made with, and the exact strings
// Messages must return. An empty expected list is a real check, namely that nothing is reported.
// An attribute left out of the row is absent from what the row sets, which is a different input
// from one set to an empty string.
struct Case {
  const char* type;
  Attributes attributes;
  std::vector<std::string> expected;
};

// Builds a new device under a new root for each row, so no row can see the devices of another.
// EXPECT_EQ lets the loop go on after a mismatch, and the index printed counts from 0: "case 3" is
// the fourth row of the table.
void Check(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The root handle is a temporary that ends with this statement. Rows run through Check should
    // therefore depend on the device's own attributes; a test that needs the surrounding tree has
    // to hold the handles itself, as LogicalDriveAlignment does.
    const Handle device = Make(cases[i].type, cases[i].attributes, Root());
    // The whole lists are compared, so a message too many, a missing one, a wrong severity letter
    // or a different order each fails the row.
    EXPECT_EQ(cases[i].expected, Messages(device)) << "case " << i;
  }
}

const char kNotOk[] = "ATTR_VALUE_STATUS_NOT_OK";
const char kCacheProblem[] = "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM";
// Written with its severity letter, because it is compared directly with an entry returned by
// Messages.
const std::string kZmr =
    "C:The controller is disabled because the cache module is not attached. Please re-attach the cache module to "
    "re-enable the controller.";

// The rows fix a chain of decisions. The controller state is told when the status is "not OK"; the
// cache problem state hands over to the cache state, while another state speaks for itself. The
// cache status is judged apart from that chain, so it can add a second message or be the sole one.
// An absent status counts like an OK one: the unsupported state then stays silent.
TEST(DiagnosticRulesTest, ControllerStateAndCache) {
  const Case cases[] = {
      // Not OK and in the cache problem state: the cache state tells why.
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", kCacheProblem},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED"}},
       {"W:Caching: The batteries were hot-removed."}},
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", kCacheProblem},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR"}},
       {"W:The cache module is disabled due to a cable error from the Velkor Battery."}},
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", kCacheProblem},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE"}},
       {"C:The write cache is currently disabled. Please restart the system and follow the boot-time prompts to "
        "re-enable the write cache on this controller."}},
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", kCacheProblem},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE"}},
       {"W:This controller had valid data stored in its battery backed write cache the last time it was reset or was "
        "powered up.  This indicates that the system may not have been shut down gracefully.  The array controller "
        "has automatically written, or has attempted to write, this data to the drives.  This message will continue "
        "to be displayed until the next reset or power-cycle of the array controller."}},
      // A cache state no row names adds nothing, nor does the problem state.
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", kCacheProblem},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_OK"}},
       {}},
      // Another state is told by itself; the cache state is not read.
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED"}},
       {kZmr}},
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE"}},
       {"C:The controller cannot be configured. The controller is operating in an unsupported mode."}},
      // A controller that is not "not OK" gets no state message.
      {kAC,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"}},
       {}},
      {kAC, {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"}}, {}},
      // The cache status runs whatever the state did.
      {kAC,
       {{"ATTR_NAME_STATUS", kNotOk},
        {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"},
        {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}},
       {"W:The cache is temporarily disabled.", kZmr}},
      {kAC, {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"}},
       {"C:The cache is permanently disabled."}},
      {kAC, {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"}}, {}},
      {kAC, {{"ATTR_NAME_CACHE_STATUS", ""}}, {}},
  };
  // The count is taken here because cases is still an array at this point; inside Check it is a
  // pointer, whose size says nothing about the number of rows. Rows can be added without changing
  // this line.
  Check(cases, sizeof cases / sizeof cases[0]);
}

const std::string kNoEligible = "W:The cache for this controller is not enabled for any eligible logical drive.";

// The expected results for rows with a data drive count fit a sum: that count, plus the split
// mirror primaries found, minus the drives whose accelerator is I/O bypass. The warning is due
// when the sum is above 0. Two data drives with two bypasses give 2 - 2 = 0 and silence; with one
// bypass, 2 - 1 = 1 warns. A count of 0 with one primary gives 1 and warns; one data drive and one
// primary, both bypassed, give 1 + 1 - 2 = 0.
TEST(DiagnosticRulesTest, EligibleDriveCount) {
  // The loop sets this cache status on each controller, and the warning hangs on it: a controller
  // with no other attributes warns here, while the same bare controller in
  // ControllerConfigurationAndEncryption, without this status, is silent.
  const char kNotConfigured[] = "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED";
  const char kData[] = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
  const char kPrimary[] = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY";
  const char kBypass[] = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS";
  const struct {
    // Rows without a data drive count test what comes before the sum. HBA mode silences the
    // warning, as does a physical drive count of 0; a count of 8, or no attribute at all, lets it
    // through.
    Attributes controller;
    // An empty accelerator string means that the attribute is left off the drive, not that it is
    // set to an empty value.
    std::vector<std::pair<const char*, const char*>> drives;  // type, accelerator
    bool warns;
  } cases[] = {
      {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}, {"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "8"}},
       {},
       false},
      {{{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}, {}, false},
      // A controller mode other than HBA outweighs the HBA-mode setting.
      {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       {},
       true},
      {{{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}}, {}, false},
      {{{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "8"}}, {}, true},
      {{}, {}, true},
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {{kData, kBypass}, {kData, kBypass}}, false},
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {{kData, kBypass}, {kData, ""}}, true},
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}}, {}, false},
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}}, {{kPrimary, ""}}, true},
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "1"}}, {{kData, kBypass}, {kPrimary, kBypass}}, false},
      // A count without digits reads as 0.
      {{{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "none"}}, {}, false},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // The controller is kept in a handle for the whole iteration, since the array and the drives
    // are attached below it before the rules run on it.
    const Handle controller = Make(kAC, cases[i].controller, Root());
    controller->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_STATUS", kNotConfigured));
    // The array is made even when the row has no drives. Drives hang below it and not directly
    // below the controller, so the rules have to look two levels down to find them.
    const Handle array = Make(kArray, {}, controller);
    for (const auto& drive : cases[i].drives) {
      // This handle ends with the inner loop's iteration, yet the drive stays reachable through
      // the tree: the row with a count of 0 and one primary warns, which it could not do if the
      // drive had gone.
      const Handle ld = Make(kLD, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", drive.first}}, array);
      if (*drive.second) ld->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", drive.second));
    }
    // Both branches name the vector type because a braced list cannot be an operand of the
    // conditional operator. A silent row is compared with an empty list, so an unrelated message
    // on the controller would fail it too.
    EXPECT_EQ(cases[i].warns ? std::vector<std::string>{kNoEligible} : std::vector<std::string>{},
              Messages(controller))
        << "case " << i;
  }
}

// Each row sets one or two attributes on an otherwise bare controller, so a message can be traced
// to the condition that raised it. The first row is the baseline: a controller with no attributes
// is told nothing, which shows that the messages below come from what their rows add.
TEST(DiagnosticRulesTest, ControllerConfigurationAndEncryption) {
  // Presence matters for this attribute, not just its value. Absent or OK is silent, but an empty
  // string is a value no row names and yields the "unknown disabled configuration" text. Compare
  // the cache status in ControllerStateAndCache, where an empty string stays silent.
  const char kDisabled[] = "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS";
  // The two values that call for a reboot give informational messages with different texts; the
  // "not required" value gives none.
  const char kReboot[] = "ATTR_NAME_POWER_MODE_WARNING_REBOOT";
  // The HBA rows compare the running mode with the setting for the next boot, and a message is due
  // when they differ. Running HBA with the setting false announces RAID Mode, running CORVEX with
  // the setting true announces HBA Mode, and HBA with true is silent. The setting without a
  // running mode has nothing to differ from and is silent as well. A pair is likewise needed for
  // the write cache hint, which requires "supported" true and "installed" explicitly false.
  const Case cases[] = {
      {kAC, {}, {}},
      {kAC, {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"}},
       {"W:The controller has crossed a critical temperature threshold and performance has been reduced to prevent "
        "damaging components."}},
      {kAC, {{kReboot, "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON"}},
       {"I:The controller's configured power mode requires a reboot."}},
      {kAC, {{kReboot, "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE"}},
       {"I:A reboot will enhance the controller's performance."}},
      {kAC, {{kReboot, "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED"}}, {}},
      {kAC,
       {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
       {"W:The controller is in HBA Mode. Rebooting will enable RAID Mode."}},
      {kAC,
       {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       {"W:The controller is in RAID Mode. Rebooting will enable HBA Mode."}},
      {kAC,
       {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       {}},
      {kAC, {{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}}, {}},
      {kAC, {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"}}, {}},
      {kAC, {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID"}},
       {"W:NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error."}},
      {kAC, {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"}},
       {"C:NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may "
        "not be recoverable. A firmware update might be able to correct the error."}},
      {kAC, {{kDisabled, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK"}}, {}},
      {kAC, {{kDisabled, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED"}},
       {"W:The array controller has a configuration that requires more physical drives than are currently supported. "
        "You may reconfigure the controller, but the existing configuration and data will be overwritten and "
        "potentially lost."}},
      {kAC, {{kDisabled, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR"}},
       {"W:The array controller is operating without a cache module and has an invalid physical drive connection. Any "
        "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
        "will result in the loss of all existing data on the disabled volume(s)."}},
      {kAC, {{kDisabled, ""}},
       {"W:The array controller has an unknown disabled configuration status message. Any configuration command (e.g. "
        "logical drive creation, array expansion, etc.) or modification to the controller will result in the loss of "
        "all existing data on the disabled volume(s)."}},
      {kAC,
       {{"ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE"},
        {"ATTR_NAME_TORVIK_CACHE_INSTALLED", "ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE"}},
       {"W:This controller supports optional write cache but none was detected. Adding write cache will improve "
        "performance and enable the creation of RAID 5 volumes."}},
      {kAC, {{"ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE"}}, {}},
      {kAC,
       {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
       {"W:Encryption is disabled for the array controller."}},
      {kAC,
       {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}},
       {}},
      {kAC,
       {{"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"},
        {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
       {"W:The controller is locked because a valid password has not been entered.",
        "W:The controller password is suspended."}},
      {kAC,
       {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
         "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED"}},
       {"W:The key is needed but has not been requested from the remote key manager."}},
      {kAC, {{"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED"}},
       {"C:The array controller failed to detect CSP NVRAM"}},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

// Begins with the colon because the optional code part is put between "Controller lockup error"
// and this tail.
const std::string kLockupTail =
    ": Restart the server and run a diagnostic report.  Install the latest version of controller firmware.  If the "
    "condition persists, the controller may need to be replaced or require service.";

// The attribute is read as a decimal number, cut to its low 16 bits and shown in upper-case
// hexadecimal. So 4660 becomes 1234h and 43981 becomes ABCDh, with leading spaces and trailing
// words ignored; -1 becomes FFFFh. A result of 0 drops the code part: "0", an empty string,
// "lost", and 65536, which is 10000h and has nothing left in its low 16 bits. The lockup message
// itself is given in each case.
TEST(DiagnosticRulesTest, LockupCodeDigits) {
  const struct {
    // A null pointer and an empty string are separate inputs: no attribute, and an attribute
    // without text. The failure output replaces null with "(none)", because a null character
    // pointer must not be streamed.
    const char* code;  // null: no code attribute
    const char* part;
  } cases[] = {
      {nullptr, ""}, {"4660", " (code: 1234h)"}, {"0", ""}, {"", ""}, {"lost", ""}, {"65536", ""},
      {"-1", " (code: FFFFh)"}, {"  43981 then", " (code: ABCDh)"},
  };
  for (const auto& c : cases) {
    const Handle device = Make(kFAC, {}, Root());
    // Without this test the null row would build an attribute from a null pointer instead of
    // leaving the attribute off.
    if (c.code != nullptr)
      device->SetAttribute(Core::Attribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", c.code));
    // The first piece is made a std::string so that + joins text; two bare character pointers
    // cannot be added. For 4660 the expected entry begins "C:Controller lockup error (code:
    // 1234h): Restart the server".
    EXPECT_EQ(std::vector<std::string>{std::string("C:Controller lockup error") + c.part + kLockupTail},
              Messages(device))
        << (c.code ? c.code : "(none)");
  }
}

// Enclosures and arrays share a table because each row carries its own type. The rows with two
// attributes show which conditions add up and which shut each other out: a path failure is
// reported beside a power supply fault or a failed array, whereas a split mirror backup array is
// not also told that its drives are unaligned.
TEST(DiagnosticRulesTest, EnclosuresAndArrays) {
  const char kFans[] = "ATTR_NAME_FAN_STATUS";
  // Enclosures and arrays give the same text for a path failure. Logical and physical drives word
  // it for themselves, so their tests expect different strings.
  const char kPath[] = "ATTR_NAME_MULTI_DOMAIN_STATUS";
  const char kPathFailure[] = "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE";
  // For an array the misalignment is read from this ready-made flag; for a logical drive it is
  // worked out from two sizes, as LogicalDriveAlignment shows. The flag warns when it is set alone
  // and is passed over when the array type is split mirror backup.
  const char kUnaligned[] = "ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES";
  const char kUnalignedTrue[] = "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE";
  const Case cases[] = {
      {kEnclosure, {{kPath, "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"}},
       {"W:Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not cabled in a recommened "
        "configuration."}},
      {kEnclosure, {{kFans, "ATTR_VALUE_FAN_STATUS_FAILURE"}}, {"C:One or more fans have failed."}},
      {kEnclosure, {{kFans, "ATTR_VALUE_FAN_STATUS_DEGRADED"}}, {"W:One or more fans is in a degraded state."}},
      {kEnclosure,
       {{kPath, kPathFailure}, {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"}},
       {"W:Redundant Path Failure: Multi-domain path failure",
        "W:Warning: One or more redundant power supplies in this enclosure has failed or is not plugged in "
        "correctly."}},
      {kEnclosure, {{"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION"}},
       {"W:Warning: The enclosure is reporting a high temperature status."}},
      {kArray, {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}, {kUnaligned, kUnalignedTrue}},
       {"I:Array status: This is a split mirror backup array. Some operations on this array are not allowed."}},
      {kArray, {{kUnaligned, kUnalignedTrue}},
       {"W:Array status: This array contains at least one logical drive which is not aligned to the optimal physical "
        "drive block size."}},
      {kArray, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {kPath, kPathFailure}},
       {"C:Array status: The array has failed", "W:Redundant Path Failure: Multi-domain path failure"}},
      {kArray, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"}},
       {"W:Array status: The array has a spare drive assigned which is smaller than the smallest data drive in the "
        "array. Some operations in the array will not be available."}},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

// A parity initialization value of "not started" is told without any status. The first two rows of
// LogicalDrives cover the offline kind: an in-progress status with no parity attribute is silent,
// while a queued status beside an empty parity value is reported.
const char kParity[] = "ATTR_NAME_PARITY_INITIALIZATION_STATUS";
const char kStatus[] = "ATTR_NAME_STATUS";

// Status, path, visibility, state and key conditions are set apart from one another, so that each
// can be seen to speak alone. The failed drive with a lost path gets both messages, which shows
// that a failure does not hide the path warning. A hidden volume is told as information unless its
// type is cache, in which case it is silent.
TEST(DiagnosticRulesTest, LogicalDrives) {
  // The status says that an erase is under way and the erase status picks the wording. "Queued"
  // and a missing erase status are reported under "Logical drive status:", while "erasing" moves
  // to the heading "Drive Offline due to Erase Operation:".
  const char kErase[] = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";
  const char kLockUp[] = "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP";
  // Kept without severity or heading because one state yields two entries with it, one headed
  // "Logical drive status:" and one bare. They are different keys in the map, so both remain, and
  // "L" sorts before "T".
  const std::string kLockUpText =
      "This logical drive has a high physical drive count as well as a high strip size value such that a controller "
      "lock up could occur. It is recommended that the stripe size be migrated to a lower value.";
  const Case cases[] = {
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"}}, {}},
      {kLD, {{kParity, ""}, {kStatus, "ATTR_VALUE_STATUS_RPI_QUEUED"}},
       {"W:Logical drive status: Queued for offline parity initialization. The logical drive will not be available "
        "to the operating system until the initialization process completes. Most operations on the logical drive "
        "will not be available while the initialization is queued or in progress."}},
      {kLD, {{kParity, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}},
       {"I:Logical drive status: Background parity initialization is currently queued on this logical drive. "
        "Background parity initialization will start when I/O is performed on the drive. When background parity "
        "initialization completes, the performance of the logical drive will improve."}},
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT"}},
       {"C:Logical drive status: The logical drive is disabled from a SCSI ID conflict."}},
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
       {"I:Logical drive status: Offline because it is encrypted and has no key."}},
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"}},
       {"W:Logical drive status: The logial drive is queued for expansion"}},
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_OK"}}, {}},
      {kLD, {{kStatus, "ATTR_VALUE_STATUS_FAILED"}, {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}},
       {"C:Logical drive status: This logical drive has failed and cannot be used. All data on this logical drive has "
        "been lost.",
        "W:Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."}},
      {kLD, {{kStatus, kErase}, {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
       {"W:Logical drive status: The logical drive is queued for erase."}},
      {kLD, {{kStatus, kErase}, {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
       {"W:Drive Offline due to Erase Operation: The logical drive is offline from having an erase in progress."}},
      {kLD, {{kStatus, kErase}}, {"W:Logical drive status: The logical drive is offline from having an erase in progress."}},
      {kLD,
       {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
        {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
       {}},
      {kLD, {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}},
       {"I:This logical drive is hidden and not accessible from the operating system."}},
      {kLD, {{"ATTR_NAME_STATE", kLockUp}}, {"W:Logical drive status: " + kLockUpText, "W:" + kLockUpText}},
      {kLD, {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}},
       {"W:This logical drive is using a volatile key."}},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

// The array's alignment is in bytes and is divided by 512 to give blocks; the drive's offset is in
// blocks and has to be a multiple of that. With 262144 bytes the step is 512 blocks: 1024 leaves
// no remainder, 1000 leaves 488 and warns. With 1048576 the step is 2048: 4096 fits, 3072 leaves
// 1024 and warns. An alignment of 511 comes to 0 blocks, which cannot be a divisor, so the drive
// stays silent.
TEST(DiagnosticRulesTest, LogicalDriveAlignment) {
  const std::string kUnaligned =
      "W:Logical drive status: This logical drive is not aligned to the array's optimal physical drive block size. "
      "Performance of this logical drive will be degraded until it is re-aligned using the QMK Velkor Administrator.";
  const struct {
    const char* alignment;  // of the array; null: none
    const char* offset;     // of the logical drive; null: none
    // The row with offset 2147483648 guards the width of the arithmetic. That offset is 2^31, half
    // of the 2^32-block step, so it must warn; an alignment cut to 32 bits would read as 0 and
    // silence it. Offset 4294967296 is exactly one step and is silent.
    bool warns;
  } cases[] = {
      {"262144", "1024", false}, {"262144", "1000", true},   {"511", "1", false},  {nullptr, "1000", false},
      {"262144", nullptr, false}, {"1048576", "4096", false}, {"1048576", "3072", true},
      // An alignment past 32 bits is read whole: 2^41 bytes are 2^32 blocks.
      {"2199023255552", "2147483648", true}, {"2199023255552", "4294967296", false},
  };
  for (const auto& c : cases) {
    const Handle root = Root();  // the array finds itself through its parent
    const Handle array = Make(kArray, {}, root);
    // A null leaves the attribute off, and a missing alignment means there is nothing to measure
    // against: offset 1000, which warns under 262144, is then silent.
    if (c.alignment != nullptr) array->SetAttribute(Core::Attribute("ATTR_NAME_ALIGNMENT_SIZE", c.alignment));
    const Handle ld = Make(kLD, {}, array);
    // A missing offset is silent too; it is not a reason to warn.
    if (c.offset != nullptr) ld->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", c.offset));
    // The rules run on the logical drive, not on the array, so they have to climb to the parent to
    // fetch the alignment. The handles for root, array and drive are still held here, which keeps
    // that climb possible.
    EXPECT_EQ(c.warns ? std::vector<std::string>{kUnaligned} : std::vector<std::string>{}, Messages(ld))
        << (c.alignment ? c.alignment : "-") << " / " << (c.offset ? c.offset : "-");
  }
  // A logical drive without a parent is never told.
  const Handle orphan = Make(kLD, {{"ATTR_NAME_DATA_OFFSET", "1000"}});
  // The offset 1000 is one that would warn below an array aligned to 262144. With no parent the
  // rules have to cope with a missing array and return nothing.
  EXPECT_TRUE(Messages(orphan).empty());
}

// A missing status is as silent as an OK one. "Not supported" has a general text that the ZRM
// support value can replace with a more exact one, so each of those rows still expects a single
// message. The row with four key faults expects four, since those conditions do not exclude each
// other; their order comes from the first differing word, as "could" before "or found" and "found"
// before "retrieved".
TEST(DiagnosticRulesTest, PhysicalDrives) {
  // The wear-out trip takes precedence: with the 56-day and 5 percent warnings set as well, the
  // drive still gets the replacement warning alone.
  const char kWearOut[] = "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT";
  // The 56-day and usage warnings are merged into one informational text when both are set, and
  // each has a wording of its own when it stands alone. The 2 percent row and the 5 percent row
  // therefore differ in more than the figure.
  const char k56[] = "ATTR_NAME_EXINFO_HAS_56DAY_WARNING";
  const char k56True[] = "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE";
  const char kUsage[] = "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING";
  // The erase status again chooses the text, but here a missing one keeps the heading "Drive
  // Offline due to Erase Operation:", unlike for a logical drive, where it falls back to the
  // status heading.
  const char kErase[] = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";
  // The flag raises the message and the model and revision are filled in. The model is copied with
  // its spaces, so " CVX 1200 " shows two spaces after the colon, and a missing model leaves the
  // place blank. The sentence on the minimum version, including the full stop before it, is added
  // when a revision is present; otherwise the text ends with the model.
  const char kFirmware[] = "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE";
  const char kFirmwareTrue[] = "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE";
  const Case cases[] = {
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_OK"}}, {}},
      {kPD, {}, {}},
      {kPD4KN, {{kStatus, "ATTR_VALUE_STATUS_FAILED"}}, {"C:The physical drive has failed."}},
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA"}}, {"C:The physical drive has failed."}},
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_SIZE_NOT_VALID"}},
       {"W:Physical drive status: This drive is not supported for configuration by this version of controller "
        "firmware."}},
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_NOT_SUPPORTED"}},
       {"C:Physical drive status: This drive is not supported for configuration and should be disconnected from this "
        "controller."}},
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_NOT_SUPPORTED"}, {"ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"}},
       {"C:Physical drive status: SATA drives are not supported for configuration and should be disconnected from "
        "this controller."}},
      {kPD, {{kStatus, "ATTR_VALUE_STATUS_NOT_SUPPORTED"}, {"ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"}},
       {"C:Physical drive status: This drive is smaller in size than the drive it is replacing.  It is not supported "
        "for configuration and should be disconnected from this controller."}},
      {kPD, {{kStatus, kErase}, {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
       {"W:Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."}},
      {kPD, {{kStatus, kErase}, {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED"}},
       {"W:Drive Offline due to Erase Operation: The physical drive is offline and the sanitize erase process has been "
        "failed."}},
      {kPD, {{kStatus, kErase}, {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ABORTED"}},
       {"W:Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been aborted. "
        "The drive may now be brought online through the re-enable erased drive command in QMK Velkor "
        "Administrator."}},
      {kPD, {{kStatus, kErase}},
       {"W:Drive Offline due to Erase Operation: The physical drive is offline from having an erase in progress."}},
      // Wear: the wear-out trip alone; else one notice of days and usage.
      {kPD,
       {{kWearOut, "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
        {k56, k56True},
        {kUsage, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
       {"W:SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced immediately."}},
      {kPD, {{k56, k56True}, {kUsage, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
       {"I:SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days before it "
        "reaches the maximum usage limit and should be replaced as soon as possible."}},
      {kPD, {{kUsage, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
       {"I:SSD has less than 5% usage remaining before wearout."}},
      {kPD, {{k56, k56True}},
       {"I:SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes (wearout) and "
        "should be replaced as soon as possible."}},
      {kPD, {{"ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1"}},
       {"W:Drive authentication failed. The device failed the second test and cannot be authenticated as a genuine "
        "QMK device. I/O operations to the device will not be affected but the Corvex controller will not control "
        "the LEDs to this device."}},
      {kPD, {{kFirmware, kFirmwareTrue}, {"ATTR_NAME_DRIVE_MODEL", "CVX 1200"}, {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "HPD4"}},
       {"W:Firmware update recommended. Drive model: CVX 1200. Minimum required firmware version: HPD4"}},
      {kPD, {{kFirmware, kFirmwareTrue}, {"ATTR_NAME_DRIVE_MODEL", " CVX 1200 "}},
       {"W:Firmware update recommended. Drive model:  CVX 1200 "}},
      {kPD, {{kFirmware, kFirmwareTrue}, {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "HPD4"}},
       {"W:Firmware update recommended. Drive model: . Minimum required firmware version: HPD4"}},
      {kPD, {{"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"}},
       {"W:The drive contains Corvex or Dunmoor HBA configuration data and has been disabled in order to protect the "
        "configuration data. Please run the \"Clear configuration data\" command on the drive to re-enable it."}},
      {kPD,
       {{"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY", "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE"},
        {"ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK", "ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE"},
        {"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE"},
        {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QORTA_CONNECTION_ISSUE",
         "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QORTA_CONNECTION_ISSUE_TRUE"}},
       {"C:The Drive Key received from Sentro could not be decrypted using the Drive Key that corresponds to this "
        "drive.",
        "C:The Drive Key received from Sentro or found in CSP NVRAM was the wrong value and did not decrypt the "
        "encryption-related parameters stored in the controller for this drive.",
        "C:The Drive Key was not found on the remote key manager for this drive.",
        "C:The Drive Key was not retrieved from the remote key manager due to connection issues for for this drive."}},
      // Drives behind a plain adapter report warnings of their own.
      {kHbaPD,
       {{"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
        {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
         "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"}},
       {"W:Device reliability has been degraded due to significant media related errors or any internal error that "
        "degrades the device's reliabiity.",
        "W:Volatile memory backup device failed."}},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

// The records of a device follow the byte order of their texts: the path
// warning of a failed drive comes before its failure, and a device's
// records come before its children's, keyed 0 to n-1.
TEST(DiagnosticRulesTest, RecordsOfAFailedDriveThatLostAPath) {
  // The root is held for the whole test because collection starts from it and walks down to the
  // drive and its enclosure.
  const Handle root = Root();
  const Handle drive = Make(kPD,
                            {{kStatus, "ATTR_VALUE_STATUS_FAILED"},
                             {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}},
                            root);
  // The enclosure is placed below the drive so that parent and child both have something to
  // report. Its handle is not kept; the third record shows that the tree still reaches it.
  Make(kEnclosure, {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"}}, drive);
  Common::vector<VLKSDL::ErrorReportDevice> records;
  // Unlike Messages, this goes through the tree and returns records carrying the device's id and a
  // numeric severity. Three are expected: two from the drive and one from the enclosure, so the
  // root adds none.
  VLKSDL_PRIVATE::CollectDiagnosticMessages(root, records);
  // ASSERT stops the test here, since the lines below index up to records[2] and would read past
  // the end of a shorter vector.
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.",
            records[0].m_message);
  // Severity 1 goes with the warning and 0 with the critical failure, so a lower number is more
  // serious. The warning still comes first, as "R" sorts before "T" and severity plays no part in
  // the order.
  EXPECT_EQ(1u, records[0].m_severity);
  EXPECT_EQ("The physical drive has failed.", records[1].m_message);
  EXPECT_EQ(0u, records[1].m_severity);
  const std::string id = drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  // Checked first because the comparisons below prove nothing with an empty id: records that had
  // lost theirs would match it.
  EXPECT_NE("", id);
  EXPECT_EQ(id, records[0].m_uniqueId);
  EXPECT_EQ(id, records[1].m_uniqueId);
  // The third record must carry another id, which ties the fan message to the child and not to the
  // drive above it.
  EXPECT_NE(id, records[2].m_uniqueId);
  EXPECT_EQ("One or more fans is in a degraded state.", records[2].m_message);
}

}  // namespace
