// The status rule sets on an in-memory tree: one table per rule set, each
// case a device with a few attributes and the messages it gets, in filing
// order ("code/level/text id", joined by "; "). Then the rules that read
// other devices, and the evaluation frame.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "sal/sal_globals.h"
#include "sal/tests/reason_op.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/status_evaluation.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;

// Evaluates status messages on small device trees built below one root and compares them, joined
// into a string, with the expected text. The table tests hand their cases to a shared runner that
// adds one device per case, while the later tests build controllers with arrays, drives and ports
// for rules that look beyond the device itself. Such rules also read global state, namely the
// master device, the lock file prefix and the static operation registries, so the fixture resets
// these before each test. The last test needs no devices and checks how messages are counted,
// grouped and turned into an icon.
typedef std::vector<std::pair<std::string, std::string> > Attributes;

const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kArray[] = "ATTR_VALUE_TYPE_ARRAY";
const char kLogicalDrive[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kDrive[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kDeleteLogicalDrive[] = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";

// The static handle keeps one root for the whole run. Children added by one test are therefore
// still there when the next begins, until SetUp removes them.
DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

// Keeps the filing order, so a comparison checks the order of the rules as well as their results.
// One message reads "263/1/STR_MSG_BATTERY_FAILED", with "@TN:c" behind it when the device is
// asked for; no message at all gives "".
std::string Messages(const VLKSAL_PRIVATE::_StatusSummary& summary, bool withDevice = false) {
  std::string out;
  for (auto it = summary.messages.begin(); it != summary.messages.end(); ++it) {
    if (!out.empty()) out += "; ";
    out += std::to_string(it->code) + "/" + std::to_string(it->level) + "/" + it->messageId;
    if (withDevice) out += "@" + it->deviceId;
  }
  return out;
}

class StatusRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both registries are static, and an operation left by another test could change which
    // messages a logical drive gets. They are emptied before any device is created.
    DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    // Must be a writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qmvlk_views_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    m_directory = pattern;
    // Saved before the prefix is changed, so that TearDown can put it back for other tests in the
    // same process.
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    // Lock files go to a directory of this test's own, so locks of other processes on the machine
    // cannot add a lock message to the results.
    VLKCOMMON::gLockFilePrefix = m_directory + "/lock.";
    // A new manager forgets the devices registered by earlier tests, whose ids may come up again:
    // the table tests all start at "d0".
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    root = TheRoot();
    // The refresh comes after the removal, so the root is brought up to date without the former
    // children.
    root->RemoveChildren(root);
    root->Refresh();
    SALGlobals.m_deviceManager.m_rootDevice = root;
    // As after start-up: the root is the master device.
    SALGlobals.m_deviceManager.m_masterDevice = root;
  }
  void TearDown() override {
    // The order matters: locks are released while the prefix and the directory they were made with
    // are still in place, and the directory goes last.
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    std::filesystem::remove_all(m_directory);
  }

  // Returns the node so that a test can use it as the parent of the next one. The key becomes part
  // of the id: key "one" is addressed as "TN:one".
  DevicePtr Add(const DevicePtr& parent, const std::string& type, const std::string& key, const Attributes& attributes) {
    DevicePtr node = SalTest::Add(parent, type, key);
    for (const auto& attribute : attributes) node->SetAttribute(Core::Attribute(attribute.first, attribute.second));
    // The operations' availability is judged again on the attributes set.
    node->Refresh();
    return node;
  }

  // Starts with an empty summary on each call, so results never add up. The id is passed apart
  // from the device because its ending chooses the rule set: the same controller can be asked as
  // "TN:c" or as "TN:c:EM".
  std::string Evaluate(const std::string& id, const DevicePtr& device, bool recurse = false, bool withDevice = false) {
    VLKSAL_PRIVATE::_StatusSummary summary;
    VLKSAL_PRIVATE::EvaluateStatusMessages(id, device, summary, recurse);
    return Messages(summary, withDevice);
  }

  struct Case {
    const char* what;
    const char* type;
    Attributes attributes;
    const char* messages;
  };
  // The devices of earlier cases stay below the root as siblings. That does no harm to these
  // cases, since each evaluation is for one device without recursion and the counter gives each
  // its own key.
  void RunCases(const std::vector<Case>& cases) {
    int n = 0;
    for (const Case& c : cases) {
      const DevicePtr device = Add(root, c.type, "d" + std::to_string(n++), c.attributes);
      EXPECT_EQ(c.messages, Evaluate(device->GetUniqueId(), device)) << c.what;
    }
  }

  // The same object in all tests, set again in SetUp; also the master device until a test chooses
  // another.
  DevicePtr root;
  std::string m_directory;
  std::string m_savedPrefix;
};

// Messages come in the order of the rules, not of the attributes: the first case sets redundancy
// before battery and cache, yet 296 is filed last. Some conditions depend on others. The cache
// error 857 needs the cache-problem state beside it, a dirty cache in that state gives 305 in
// place of 351, and a drive count of "0" gives 267 and hides the unconfigured cache.
TEST_F(StatusRulesTest, ControllerRulesFileOneMessagePerConditionInTableOrder) {
  // Counts are read in different ways. The cache array count keeps 16 bits, so 65536 becomes 0.
  // The drive count is compared as text, so "00" does not hide 347. A data drive count of "abc" is
  // taken as 0 and silences 347, while a controller without that attribute still gets it. With
  // DUNMOOR support, the mode in force is set against the enabled flag: HBA with FALSE gives 838,
  // HBA without the flag 835, CORVEX with TRUE 837, CORVEX without the flag nothing. The adapter
  // type changes the text, not the code.
  RunCases({
      {"battery, disabled cache and redundancy", kController,
       {{"ATTR_NAME_REDUNDANCY_STATE", "ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE"},
        {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR"}},
       "263/1/STR_MSG_BATTERY_FAILED; 262/1/STR_MSG_CACHE_DISABLED_WRITE_ERROR; 296/1/STR_MSG_REDUNDANCY_FAIL_CACHE_FAILURE"},
      {"cache problem and its error", kController,
       {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN"}},
       "351/3/STR_MSG_CONTROLLER_CACHE_STATUS_PROBLEM; 857/3/STR_MSG_CACHE_ERROR_DETECTED_RUN_YRN"},
      {"the error without the problem", kController,
       {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN"}}, ""},
      {"a dirty cache is not the cache problem", kController,
       {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE"}},
       "305/2/STR_MSG_CACHE_DISABLED_DIRTY_TORVIK_CACHE"},
      {"no cache array", kController, {{"ATTR_NAME_CACHE_ARRAY_COUNT", "0"}}, ""},
      {"two cache arrays", kController, {{"ATTR_NAME_CACHE_ARRAY_COUNT", "2"}}, "813/0/STR_MSG_CONTROLLER_ENABLED_FOR_ZEPHCACHE"},
      {"a count of 65536 is 0 in 16 bits", kController, {{"ATTR_NAME_CACHE_ARRAY_COUNT", "65536"}}, ""},
      {"cache supported, not installed", kController,
       {{"ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE"},
        {"ATTR_NAME_TORVIK_CACHE_INSTALLED", "ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE"}},
       "306/1/STR_MSG_CACHE_SUPPORTED_NOT_INSTALLED"},
      {"no drives hides the unconfigured cache", kController,
       {{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}, {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}},
       "267/1/STR_ERR_NO_DRIVES"},
      {"a drive count of 00 is not the text 0", kController,
       {{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "00"}, {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}},
       "347/1/STR_MSG_CACHE_NOT_CONFIGURED"},
      {"unconfigured cache in HBA mode", kController,
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
       ""},
      {"unconfigured cache, HBA mode enabled, no mode", kController,
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       "834/0/STR_WARNING_CONTROLLER_MODE_HBA"},
      {"a data logical drive count that does not read is 0", kController,
       {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
        {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "abc"}},
       ""},
      {"HBA mode to be disabled", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
       "838/1/STR_WARNING_HBA_MODE_DISABLE"},
      {"HBA mode to be disabled on the HBA adapter", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
       "838/1/STR_WARNING_HBA_MODE_DISABLE_RAID"},
      {"in HBA mode", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
       "835/0/STR_WARNING_CONTROLLER_MODE_HBA"},
      {"HBA mode to be enabled", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       "837/1/STR_WARNING_HBA_MODE_ENABLE"},
      {"HBA and RAID mode to be enabled", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       "837/1/STR_WARNING_HBA_RAID_MODE_ENABLE"},
      {"RAID mode, HBA mode not enabled", kController,
       {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"}},
       ""},
      {"power mode warnings", kController,
       {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
        {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE"}},
       "841/1/STR_WARNING_POWER_MODE_TEMPERATURE; 846/0/STR_WARNING_POWER_MODE_REBOOT_REQUIRED_PERFORMANCE"},
      {"failed configuration", kController,
       {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED"},
        {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"}},
       "290/3/STR_MSG_CONTROLLER_COMMUNICATION_ERROR; 721/2/STR_MSG_CONTROLLER_DISABLED_CONFIG_MAX_VOLUMES_REACHED"},
  });
}

// Where two conditions meet, the more specific one often wins: a queued parity rebuild replaces
// the 786 message for parity not started, a running encode turns 777 into 945, and erasing keeps
// the hidden-volume message away. Others add up, as with the failed orphan array, which gets both
// 299 and 805.
TEST_F(StatusRulesTest, ArrayLogicalDriveAndDriveRulesFileTheirMessages) {
  // The level can depend on the drive: erasing is level 0 on an unassigned drive but 1 on a data
  // drive or one without a type. The crypto scramble pattern changes the message to 354; with
  // another pattern and a completed erase status, 327 is filed twice, so equal messages are not
  // merged. A drive model is appended to the firmware text after a bar, and a drive without one
  // gets a text of its own. The last case also sets the RIS attribute, which adds no message to
  // the two expected.
  RunCases({
      {"failed orphan", kArray,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
        {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"}},
       "299/2/STR_MSG_ARRAY_FAILED; 805/1/STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP_ORPHAN"},
      // Without a logical drive and without a master device no partner is
      // looked for.
      {"split-mirror primary without logical drives", kArray,
       {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"}},
       "804/0/STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY"},
      {"parity rebuild queued", kLogicalDrive,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}},
       "810/1/STR_MSG_LD_PARITY_RPI_QUEUED"},
      {"parity initialisation not started", kLogicalDrive,
       {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}},
       "786/0/STR_MSG_PARITY_INITIALIZATION_NOT_COMPLETE"},
      {"expanding with an encode", kLogicalDrive,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
        {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"}},
       "945/0/STR_MSG_ENCRYPTED_LDRIVE_ENCODE_RUNNING; 932/0/STR_MSG_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING"},
      {"expanding", kLogicalDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}}, "777/0/STR_MSG_LDRIVE_EXPANDING"},
      {"erasing and hidden", kLogicalDrive,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}},
       "326/2/STR_MSG_LDRIVE_ERASING"},
      {"hidden", kLogicalDrive, {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}},
       "806/0/STR_MSG_LDRIVE_IS_HIDDEN_FROM_OS"},
      // A cache volume without a delete operation, available or not.
      {"cache volume without a delete entry", kLogicalDrive,
       {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}}, "811/0/STR_MSG_ZEPHCACHE_NOT_LAST"},
      {"4 KiB drive that failed", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
       "355/0/STR_MSG_4KN_DRIVE_NOT_CONFIGURABLE; 274/2/STR_MSG_PDRIVE_FAILED"},
      {"unassigned drive erasing", kDrive,
       {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
       "327/0/STR_MSG_PDRIVE_ERASING"},
      {"data drive erasing", kDrive,
       {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
       "327/1/STR_MSG_PDRIVE_ERASING"},
      {"sanitizing", kDrive,
       {{"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}},
       "354/0/STR_MSG_PDRIVE_SANITIZING"},
      {"erasing with another pattern", kDrive,
       {{"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_ZERO"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}},
       "327/1/STR_MSG_PDRIVE_ERASING; 327/1/STR_MSG_PDRIVE_ERASING"},
      {"firmware update with a model", kDrive,
       {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}, {"ATTR_NAME_DRIVE_MODEL", "M"}},
       "284/1/STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|M"},
      {"firmware update without a model", kDrive,
       {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}},
       "284/1/STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE_NO_MODEL"},
      {"carrier authentication failed", kDrive,
       {{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"}},
       "281/1/STR_MSG_DRIVE_AUTHENTICATION_FAILED"},
      {"drive behind an HBA", "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
        {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"},
        {"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"}},
       "341/1/STR_MSG_PREDICITIVE_FAILURE; 358/1/STR_MSG_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"},
  });
}

// Two of the cases expect nothing for different reasons: the tape drive has rules but its status
// is OK, while the port has a failed status but no rules for its type.
TEST_F(StatusRulesTest, EnclosureTapeLockupAndEncryptionManagerRules) {
  RunCases({
      {"fan failed, power degraded", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
       {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"},
        {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"}},
       "332/2/STR_MSG_FAN_FAILURE; 850/1/STR_WARN_STORAGE_ENCLOSURE_PS_REDUNDANT_DEGRADED"},
      {"tape drive in KTVM mode", "ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_KTVM_MODE"}},
       "344/0/STR_MSG_TAPE_DRIVE_KTVM_MODE"},
      {"tape drive OK", "ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, ""},
      {"a port has no rules", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, ""},
  });
  // The code is cut to 16 bits and printed as four hexadecimal digits: 4660 is 1234h, 255 is
  // padded to 00FFh and -1 becomes FFFFh. A result of 0 means no code, which is where 65536 ends
  // up as well, together with text that is no number and an absent attribute.
  struct Lockup {
    const char* code;  // null: no lockup attribute
    const char* text;
  } lockups[] = {
      {"4660", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|1234h"},
      {"255", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|00FFh"},
      {"-1", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|FFFFh"},
      {"65536", "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
      {"0", "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
      {"abc", "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
      {nullptr, "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
  };
  // Shared by the lockup and the manager loop, so keys go on counting; the letters f and m keep
  // the two groups apart as well.
  int n = 0;
  for (const Lockup& l : lockups) {
    Attributes attributes;
    if (l.code) attributes.push_back({"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", l.code});
    const DevicePtr failed = Add(root, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "f" + std::to_string(n++), attributes);
    // Code 851 and level 3 are the same for all the lockup values; only the text differs.
    EXPECT_EQ(std::string("851/3/") + l.text, Evaluate(failed->GetUniqueId(), failed)) << (l.code ? l.code : "none");
  }

  // Several rules need a second attribute. Disabled encryption is reported only once a crypto
  // officer password is set, so a controller never set up stays silent. Locked volumes count only
  // if the number of encrypted drives is not 0. Two different values of the key status,
  // KEY_NEEDS_VERIFY and NEEDS_VERIFICATION, lead to the same message 925.
  struct Manager {
    const char* what;
    Attributes attributes;
    const char* messages;
  } managers[] = {
      {"encryption switched off", {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"}, {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}, "960/1/STR_MSG_ENCRYPTION_DISABLED"},
      {"encryption on", {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"}, {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}, ""},
      {"never set up", {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}, ""},
      {"key missing, no connection", {{"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK_TRUE"}, {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR_TRUE"}}, "919/2/STR_MSG_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR; 920/2/STR_MSG_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSKING_FROM_ORVEK"},
      {"locked volumes, none encrypted", {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0"}, {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"}}, ""},
      {"locked volumes, two encrypted", {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "2"}, {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"}}, "912/1/STR_MSG_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"},
      {"key needs verifying, as the information read says", {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY"}}, "925/1/STR_MSG_ENCRYPTION_INITIAL_STATUS_NEEDS_VERIFICATION"},
      {"key needs verifying", {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDS_VERIFICATION"}}, "925/1/STR_MSG_ENCRYPTION_INITIAL_STATUS_NEEDS_VERIFICATION"},
      {"key not found", {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND"}}, "901/2/STR_MSG_ENCRYPTION_INITIAL_STATUS_NOT_FOUND"},
  };
  for (const Manager& m : managers) {
    const DevicePtr controller = Add(root, kController, "m" + std::to_string(n++), m.attributes);
    // The ending ":EM" selects the encryption rules, although the device handed over is the plain
    // controller.
    EXPECT_EQ(m.messages, Evaluate(controller->GetUniqueId() + ":EM", controller)) << m.what;
    // Under its own id the controller never gets these.
    EXPECT_EQ("", Evaluate(controller->GetUniqueId(), controller)) << m.what;
  }
}

TEST_F(StatusRulesTest, RulesThatReadOtherDevices) {
  // Cache not configured: two data logical drives, one bypassing the
  // accelerator, gives the warning; both bypassing, none.
  const Attributes unconfigured = {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
                                   {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}};
  // Bypassing has to be stated by the accelerator attribute. The second set of attributes leaves
  // it out, and such a drive counts as one that could use the cache.
  const Attributes bypass = {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
                             {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}};
  const Attributes cached = {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}};
  // The count of 2 comes from the controller's attribute, while the bypass is found on the logical
  // drives below. The tree therefore needs real drives to match: controller, array, then two
  // drives.
  const DevicePtr one = Add(root, kController, "one", unconfigured);
  const DevicePtr oneArray = Add(one, kArray, "one-a", {});
  Add(oneArray, kLogicalDrive, "one-l1", bypass);
  Add(oneArray, kLogicalDrive, "one-l2", cached);
  EXPECT_EQ("347/1/STR_MSG_CACHE_NOT_CONFIGURED", Evaluate("TN:one", one));
  const DevicePtr both = Add(root, kController, "both", unconfigured);
  const DevicePtr bothArray = Add(both, kArray, "both-a", {});
  Add(bothArray, kLogicalDrive, "both-l1", bypass);
  Add(bothArray, kLogicalDrive, "both-l2", bypass);
  // Only the second drive differs from the controller before, so its bypass alone takes the
  // warning away.
  EXPECT_EQ("", Evaluate("TN:both", both));

  // Three changed ports give one message, on the controller.
  const Attributes mixed = {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
                            {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"}};
  // Mixed mode must be both supported and in force before the rule looks at the ports.
  const DevicePtr ports = Add(root, kController, "ports", mixed);
  for (const char* key : {"p1", "p2", "p3"})
    Add(ports, "ATTR_VALUE_TYPE_PORT", key, {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}});
  // Evaluated without recursion and with the device shown: the rule itself goes to the ports,
  // files once for the three of them, and names the controller, not a port.
  EXPECT_EQ("962/1/STR_CONTROLLER_PORT_MODE_CHANGED@TN:ports", Evaluate("TN:ports", ports, false, true));
  // Same support flag and a changed port as above, but with the mode unknown; this shows that the
  // mode itself is required.
  const DevicePtr unknown = Add(root, kController, "unknown",
                                {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"},
                                 {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN"}});
  Add(unknown, "ATTR_VALUE_TYPE_PORT", "u1", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}});
  EXPECT_EQ("", Evaluate("TN:unknown", unknown));

  // The split-mirror partner: found below the current master device.
  const DevicePtr mirror = Add(root, kController, "mirror", {});
  const DevicePtr primary = Add(mirror, kArray, "primary", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"}});
  // The signatures cross over: the primary's other signature S2 is the backup's own, and the
  // backup's other signature S1 is the primary's own. This is how the two arrays are known as
  // partners.
  Add(primary, kLogicalDrive, "primary-l", {{"ATTR_NAME_SIGNATURE_OTHER", "S2"}, {"ATTR_NAME_SIGNATURE", "S1"}});
  // The label B is what the message shows once the partner is found.
  const DevicePtr backup = Add(mirror, kArray, "backup",
                               {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}, {"ATTR_NAME_ARRAY_LABEL", "B"}});
  Add(backup, kLogicalDrive, "backup-l", {{"ATTR_NAME_SIGNATURE_OTHER", "S1"}, {"ATTR_NAME_SIGNATURE", "S2"}});
  // No master device: no partner.
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  EXPECT_EQ("804/0/STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY", Evaluate("TN:primary", primary));
  // The search begins at the master device, not at the controller above the evaluated array. The
  // array stays the same in the three checks; only this global changes, and with it the text.
  SALGlobals.m_deviceManager.m_masterDevice = mirror;
  EXPECT_EQ("804/0/STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY_WITH_BACKUP|B", Evaluate("TN:primary", primary));
  // A controller without arrays: the backup still exists elsewhere in the tree, but it is not
  // below this master.
  SALGlobals.m_deviceManager.m_masterDevice = Add(root, kController, "other", {});
  EXPECT_EQ("804/0/STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY", Evaluate("TN:primary", primary));

  // Alignment: 262,144 bytes are 512 blocks.
  struct Alignment {
    // In bytes, set on the array.
    const char* size;
    // In blocks of 512 bytes, set on the logical drive.
    const char* offset;
    const char* messages;
  } alignments[] = {
      {"262144", "1024", ""}, {"262144", "1000", "854/1/STR_LDRIVE_IS_NOT_ALIGNED"}, {"0", "1000", ""}, {"256", "1000", ""},
  };
  // Continues through the volume table further down, so that keys stay different in both loops.
  int n = 0;
  // 1024 is a multiple of 512 blocks and 1000 is not, hence the one message. A size of 0, and 256
  // bytes, which come to 0 whole blocks, give no boundary to measure against and so no message.
  for (const Alignment& a : alignments) {
    // The size sits on the parent and the offset on the child, so the rule has to read the array
    // to judge the drive.
    const DevicePtr array = Add(mirror, kArray, "al" + std::to_string(n), {{"ATTR_NAME_ALIGNMENT_SIZE", a.size}});
    const DevicePtr drive = Add(array, kLogicalDrive, "all" + std::to_string(n++), {{"ATTR_NAME_DATA_OFFSET", a.offset}});
    EXPECT_EQ(a.messages, Evaluate(drive->GetUniqueId(), drive)) << a.size << " " << a.offset;
  }

  // A cache volume's unavailable delete tells why; one that offers delete
  // gets nothing from it. A cached primary drive that is not the last.
  SalTest::AddReasonOperation(kDeleteLogicalDrive);
  // For a cache volume two reasons have messages of their own, 946 and 959, and other reasons fall
  // back to 811. A primary drive is stricter: only the reason of not being the last cached drive
  // gives 812, and another reason gives nothing. A cache volume that offers delete gets no
  // message, unlike the one in the table test with no delete entry at all, which gets 811.
  struct Volume {
    Attributes attributes;
    const char* messages;
  } volumes[] = {
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}}, ""},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
        {"ATTR_NAME_TEST_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK"}},
       "946/0/STR_LDRIVE_CACHE_IS_WRITEBACK"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
        {"ATTR_NAME_TEST_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING"}},
       "959/0/STR_LDRIVE_HAS_UNSUPPORTED_SSD_CACHING"},
      {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
        {"ATTR_NAME_TEST_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_TEST"}},
       "811/0/STR_MSG_ZEPHCACHE_NOT_LAST"},
      {{{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"},
        {"ATTR_NAME_TEST_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY"}},
       "812/0/STR_MSG_CACHED_LDRIVE_NOT_LAST"},
      {{{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"},
        {"ATTR_NAME_TEST_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_TEST"}},
       ""},
      {{{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}}, ""},
  };
  for (const Volume& v : volumes) {
    // Hung directly below the controller: these rules need no array. Add refreshes the node after
    // setting the attributes, so the reason is in place when delete is judged.
    const DevicePtr drive = Add(mirror, kLogicalDrive, "v" + std::to_string(n++), v.attributes);
    EXPECT_EQ(v.messages, Evaluate(drive->GetUniqueId(), drive)) << drive->GetUniqueId();
  }
}

// The lock message tells about the current master device, whichever
// controller is evaluated: filed on every controller while the master's
// lock is held by another process, or while there is no master device.
TEST_F(StatusRulesTest, TheLockMessageTellsAboutTheMasterDevice) {
  const DevicePtr held = Add(root, kController, "held", {});
  const DevicePtr free = Add(root, kController, "free", {});
  // An existing file with content stands for a lock held by another process, as this test takes no
  // lock itself. The name depends on the prefix set in SetUp. The stream is a temporary, so the
  // file is written and closed before the first evaluation.
  std::ofstream(VLKCOMMON::GetControllerLockFileName(held)).put('x');
  const char kLocked[] = "853/0/STR_MSG_CONTROLLER_IS_LOCKED";
  struct Case {
    const char* name;
    DevicePtr master;
    const char* onHeld;
    const char* onFree;
  };
  // The second case is the telling one: with the free controller as master, even the locked
  // controller gets no message. In the third, the free controller gets it because the master is
  // locked. The root as master counts as not locked.
  const Case cases[] = {
      {"the root", root, "", ""},
      {"a free controller", free, "", ""},
      {"a controller locked elsewhere", held, kLocked, kLocked},
      {"none", DevicePtr(), kLocked, kLocked},
  };
  for (const Case& c : cases) {
    // The master is read at evaluation time, so changing it between calls is enough; the two
    // controllers are not touched.
    SALGlobals.m_deviceManager.m_masterDevice = c.master;
    EXPECT_EQ(c.onHeld, Evaluate("TN:held", held)) << c.name;
    EXPECT_EQ(c.onFree, Evaluate("TN:free", free)) << c.name;
  }
}

TEST_F(StatusRulesTest, TheFrameChoosesBySuffixAndWalksTheSubtree) {
  // One controller with a fault for each rule set: the battery for its own id, the encryption lock
  // for the ":EM" id. An answer then shows which set was used.
  const Attributes warned = {{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"},
                             {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                             {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}};
  const DevicePtr controller = Add(root, kController, "c", warned);
  const DevicePtr array = Add(controller, kArray, "a", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
  Add(array, kLogicalDrive, "l", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"}});
  Add(controller, "ATTR_VALUE_TYPE_PORT", "p", {});
  Add(controller, kDrive, "d", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});

  // The walk goes down before it goes on: the controller, its ":EM" entry, the array, the logical
  // drive inside the array, and only then the drive beside the array. The encryption message
  // carries the id with the suffix, so it can be told from the controller's own.
  EXPECT_EQ("263/1/STR_MSG_BATTERY_FAILED@TN:c; 914/1/STR_MSG_ENCRYPTION_CONTROLLER_LOCKED@TN:c:EM; "
            "299/2/STR_MSG_ARRAY_FAILED@TN:a; 272/1/STR_MSG_LDRIVE_INTERIM_RECOVERY@TN:l; "
            "274/2/STR_MSG_PDRIVE_FAILED@TN:d",
            Evaluate("TN:c", controller, true, true));
  // Every child met is registered, the port too, though it has no message.
  for (const char* id : {"TN:a", "TN:l", "TN:p", "TN:d"}) EXPECT_TRUE(SALGlobals.m_deviceManager.GetDevice(id)) << id;

  // Without recursion the ":EM" entry is left out along with the children, so the encryption lock
  // is not reported here.
  EXPECT_EQ("263/1/STR_MSG_BATTERY_FAILED", Evaluate("TN:c", controller, false));
  // Recursion is asked for, but an id with a suffix stands for a single entry: neither the battery
  // nor the failed array below appears.
  EXPECT_EQ("914/1/STR_MSG_ENCRYPTION_CONTROLLER_LOCKED", Evaluate("TN:c:EM", controller, true));
  // The ending is recognised and has no message for these attributes. It does not fall back to the
  // controller's type, or 263 would appear.
  EXPECT_EQ("", Evaluate("TN:c:CC", controller, true));
  // Ids too short to end in a suffix are evaluated by the device's type.
  for (const char* id : {"EM", "M", ""}) EXPECT_EQ("263/1/STR_MSG_BATTERY_FAILED", Evaluate(id, controller)) << id;
}

TEST(StatusSummaryTest, FilingGroupingAndOverlay) {
  using VLKSAL_PRIVATE::_StatusMessage;
  using VLKSAL_PRIVATE::_StatusSummary;
  // The highest level is 0 both here and for a summary with one level 0 message, so it cannot tell
  // them apart. The overlay can: OK for no message, INFO for level 0.
  _StatusSummary empty;
  EXPECT_EQ(0, empty.highestLevel);
  ASSERT_EQ(4u, empty.levelCounts.size());
  EXPECT_EQ("ICON_OVERLAY_STATUS_OK", VLKSAL_PRIVATE::StatusOverlayOf(empty));
  VLKSAL_PRIVATE::GroupedStatusMessages none = VLKSAL_PRIVATE::GroupStatusMessagesByLevel(empty);
  // A group exists for each of the four levels even without messages, so callers can index by
  // level without looking at the size first.
  ASSERT_EQ(4u, none.size());
  for (unsigned int level = 0; level < 4; ++level) EXPECT_EQ(0u, none[level].size());

  struct Case {
    // Filed in this order, which is mixed on purpose: in {1, 2, 0} the highest level is neither
    // first nor last, so neither position may decide the result.
    std::vector<int> levels;
    int highest;
    std::vector<unsigned int> counts;
    const char* overlay;
  } cases[] = {
      {{3, 1}, 3, {0, 1, 0, 1}, "ICON_OVERLAY_STATUS_FATAL"},
      {{0, 1}, 1, {1, 1, 0, 0}, "ICON_OVERLAY_STATUS_WARN"},
      {{0}, 0, {1, 0, 0, 0}, "ICON_OVERLAY_STATUS_INFO"},
      {{1, 2, 0}, 2, {1, 1, 1, 0}, "ICON_OVERLAY_STATUS_FAIL"},
  };
  for (const Case& c : cases) {
    _StatusSummary summary;
    // Filing through this function is what keeps the highest level and the counts in step with the
    // message list. For {3, 1} the highest is 3 and the counts become 0, 1, 0, 1.
    for (int level : c.levels) VLKSAL_PRIVATE::AddStatusMessage(summary, _StatusMessage("D", "STR_X", level, 100 + level));
    EXPECT_EQ(c.highest, summary.highestLevel);
    for (unsigned int level = 0; level < 4; ++level) EXPECT_EQ(c.counts[level], summary.levelCounts[level]);
    EXPECT_EQ(c.overlay, VLKSAL_PRIVATE::StatusOverlayOf(summary));
    EXPECT_EQ(c.levels.size(), summary.messages.size());
  }

  // The two messages of level 1 are filed with one of level 2 between them, to show that grouping
  // brings them together and keeps their order.
  _StatusSummary mixed;
  VLKSAL_PRIVATE::AddStatusMessage(mixed, _StatusMessage("D1", "STR_MSG_BATTERY_FAILED", 1, 263));
  VLKSAL_PRIVATE::AddStatusMessage(mixed, _StatusMessage("D2", "STR_MSG_ARRAY_FAILED", 2, 299));
  VLKSAL_PRIVATE::AddStatusMessage(mixed, _StatusMessage("D3", "STR_MSG_REBUILDING", 1, 342));
  VLKSAL_PRIVATE::GroupedStatusMessages grouped = VLKSAL_PRIVATE::GroupStatusMessagesByLevel(mixed);
  ASSERT_EQ(4u, grouped.size());
  ASSERT_EQ(2u, grouped[1].size());
  EXPECT_EQ(263, grouped[1][0].first);
  // A grouped entry pairs the code with a text made of message id, the word LABEL and the device
  // id, joined by bars; the level is given by the position of the group alone.
  EXPECT_EQ("STR_MSG_BATTERY_FAILED|LABEL|D1", grouped[1][0].second);
  EXPECT_EQ("STR_MSG_REBUILDING|LABEL|D3", grouped[1][1].second);
  ASSERT_EQ(1u, grouped[2].size());
  EXPECT_EQ("STR_MSG_ARRAY_FAILED|LABEL|D2", grouped[2][0].second);
  EXPECT_EQ(0u, grouped[0].size());
  EXPECT_EQ(0u, grouped[3].size());
}

}  // namespace
