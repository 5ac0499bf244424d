// The availability of the encode, disable-on-unit and rekey operations and
// of the two volume filters they share, on the shared filters' small tree
// (a controller with encryption supported and enabled, one array holding
// plaintext logical drive 1, an unassigned physical drive), one attribute
// change per case.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/encryption/volume_encryption_filters.h"
#include "operations/encryption/write_set_encryption_disable_on_unit.h"
#include "operations/encryption/write_set_encryption_encode.h"
#include "operations/encryption/write_set_encryption_rekey.h"
#include "operations/framework/tests/filter_test_tree.h"

namespace {

using namespace FilterTest;
using Run = std::function<Core::FilterReturn(const DevicePtr&)>;

template <typename F>
Run Filter() {
  return [](const DevicePtr& device) { return F().Apply(device); };
}
template <typename Operation>
Run OperationFilter() {
  return [](const DevicePtr& device) { return Operation().pFilter()->Apply(device); };
}

struct Case {
  const char* what;
  Run run;
  char target;
  std::vector<Change> changes;
  Outcome outcome;
};

constexpr char kOn[] = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON";
constexpr char kOff[] = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF";
constexpr char kEncryption[] = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION";
const Change kEncrypted{'l', kEncryption, kOn};
const Change kDisabled{'c', "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"};
const Change kCacheArray{'a', "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"};
const Change kEncryptedDisk{'p', "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"};
const Change kFailedDisk{'p', "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"};
const Change k4KnDisk{'p', "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"};
constexpr char kUnsupportedType[] = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";
constexpr char kNotApplicable[] = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
constexpr char kNoEncryptedVolumes[] = "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES";

TEST(VolumeEncryptionFilters, EachRefusalWithItsReasonCommentAndAdvice) {
  using Encode = Operations::WriteSetEncryptionEncode;
  using Disable = Operations::WriteSetEncryptionDisableOnUnit;
  using Rekey = Operations::WriteSetEncryptionRekey;
  const std::vector<Case> cases = {
      {"backup half of a split mirror", Filter<Operations::FilterIsNotBackupSet>(), 'l',
       {{'l', "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
       {"ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET",
        "The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical drive is "
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
      {"array holding a backup half", Filter<Operations::FilterIsNotBackupSet>(), 'a',
       {{'l', "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
       {"ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET",
        "This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE set to "
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
      {"split-mirror primary", Filter<Operations::FilterIsNotBackupSet>(), 'l',
       {{'l', "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY"}}, {}},
      {"plaintext drive", OperationFilter<Encode>(), 'l', {}, {}},
      {"encrypted drive", OperationFilter<Encode>(), 'l', {kEncrypted},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT", "The volume is already encrypted"}},
      {"array with no plaintext drive", OperationFilter<Encode>(), 'a', {kEncrypted},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT", "All volumes are already encrypted or not applicable"}},
      {"array whose drive is not OK", OperationFilter<Encode>(), 'a',
       {{'l', "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT", "All volumes are already encrypted or not applicable"}},
      {"cache array under encryption off keeps the advice", OperationFilter<Encode>(), 'a', {kDisabled, kCacheArray},
       {kUnsupportedType,
        "Cannot encode this array type - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, "
        "SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN",
        "Initialize/Enable encryption on the controller"}},
      {"drive of a split-mirror array", OperationFilter<Encode>(), 'l',
       {{'a', "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"}},
       {kUnsupportedType,
        "Cannot encode an array type - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, "
        "SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN"}},
      {"drive of an erasing array", OperationFilter<Encode>(), 'l',
       {{'a', "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"}},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE", "An array has an erasing logical drive",
        "Wait for the erase to complete, or cancel the erase"}},
      {"plaintext drive has nothing to take off", OperationFilter<Disable>(), 'l', {{'l', kEncryption, kOff}},
       {kNotApplicable, "The volume is not encrypted"}},
      {"encrypted drive can have it taken off", OperationFilter<Disable>(), 'l', {kEncrypted}, {}},
      {"cache array under encryption off: the type is not looked at", OperationFilter<Disable>(), 'a',
       {kDisabled, kCacheArray},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED", "Encryption is not enabled on the controller",
        "Initialize/Enable encryption on the controller"}},
      {"physical drive without the encrypted mark", OperationFilter<Encode>(), 'p', {}, {}},
      {"encrypted physical drive", OperationFilter<Encode>(), 'p', {kEncryptedDisk},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT", "The physical drive is already encrypted"}},
      {"physical drive not OK", OperationFilter<Encode>(), 'p', {kFailedDisk},
       {kNotApplicable, "The physical drive status is not OK - ATTR_NAME_STATUS != OK"}},
      {"4Kn drive", OperationFilter<Encode>(), 'p', {k4KnDisk}, {kNotApplicable}},
      {"4Kn drive not OK: the status is told", OperationFilter<Encode>(), 'p', {k4KnDisk, kFailedDisk},
       {"ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK", "The volume status is not OK - ATTR_NAME_STATUS != OK"}},
      {"array with no encrypted drive", OperationFilter<Disable>(), 'a', {}, {kNotApplicable, "No volumes are encrypted"}},
      {"drive without the encryption attribute", OperationFilter<Disable>(), 'l', {{'l', kEncryption, nullptr}}, {}},
      {"physical drive without the encrypted mark has nothing to take off", OperationFilter<Disable>(), 'p', {},
       {kNotApplicable, "The physical drive is not encrypted"}},
      {"encrypted physical drive not OK", OperationFilter<Disable>(), 'p', {kEncryptedDisk, kFailedDisk},
       {kNotApplicable, "The physical drive status is not OK - ATTR_NAME_STATUS != OK"}},
      {"4Kn drive, whatever its status", OperationFilter<Disable>(), 'p', {k4KnDisk, kFailedDisk}, {kNotApplicable}},
      {"controller with an encrypted drive", OperationFilter<Rekey>(), 'c', {kEncrypted}, {}},
      {"controller without one", OperationFilter<Rekey>(), 'c', {},
       {kNoEncryptedVolumes, "No encrypted volumes exist on the controller"}},
      {"controller whose encrypted drive has volatile keys", OperationFilter<Rekey>(), 'c',
       {kEncrypted, {'l', "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                     "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}},
       {"ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE",
        "The encrypted volume have volatile keys enabled"}},
      {"plaintext drive", OperationFilter<Rekey>(), 'l', {}, {kNoEncryptedVolumes, "The logical drive is not encrypted"}},
      {"physical drive", OperationFilter<Rekey>(), 'p', {kEncrypted},
       {kNotApplicable, "Fix this when Pemrak supports pdrive transforms"}},
  };
  for (const Case& c : cases) {
    Tree tree;
    tree.Set('c', "ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");
    tree.Set('c', "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    tree.Set('c', "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    tree.Set('l', kEncryption, kOff);
    FilterTest::Apply(tree, c.changes);
    Expect(c.run(tree.At(c.target)), c.outcome, c.what);
  }
}

TEST(VolumeEncryptionFilters, ACachedDriveIsRefusedOnlyForACacheVolumeThatIsNotOK) {
  const struct {
    const char* what;
    const char* cacheStatus;  // nullptr: the cache LUN names no drive
    bool available;
  } cases[] = {{"cache volume OK", "ATTR_VALUE_STATUS_OK", true},
               {"cache volume failed", "ATTR_VALUE_STATUS_FAILED", false},
               {"no such cache volume", nullptr, true}};
  for (const auto& c : cases) {
    Tree tree;
    const DevicePtr cache = AddLogicalDrive(tree.array, 2);
    if (c.cacheStatus != nullptr) cache->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.cacheStatus));
    tree.Set('l', "ATTR_NAME_CACHE_LUN", c.cacheStatus != nullptr ? cache->GetValueFor("ATTR_NAME_DRIVE_NUMBER") : "77");
    const Core::FilterReturn result = Operations::FilterIsCacheVolumeStatusOK().Apply(tree.At('l'));
    if (c.available) {
      Expect(result, {}, c.what);
    } else {
      Expect(result, {"ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK",
                      "The ATTR_NAME_STATUS value of the cache volume is not OK"},
             c.what);
    }
  }
}

// A capability tree as one line: each class as its attribute name, its
// instances quoted (a default marked "*") and, where set, its largest count.
std::string Render(Core::Capability& root) {
  std::string text;
  for (auto it = root.Begin(); it != root.End(); ++it) {
    const std::string name = (*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
    text += (text.empty() ? "" : " ") + name + "[";
    std::string values;
    for (auto instance = (*it)->Begin(); instance != (*it)->End(); ++instance) {
      values += std::string(values.empty() ? "" : ",") + "'" + (*instance)->GetValueFor(name) + "'";
      if ((*instance)->HasAttribute("ATTR_NAME_DEFAULT_VALUE")) values += "*";
    }
    text += values + "]";
    if ((*it)->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"))
      text += (*it)->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") + ".." +
              (*it)->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
  }
  return text;
}

// Without a login, each tree holds the password class; the encode tree
// leads with the preserve-data class, whose keeping value a physical
// drive is not offered; an array's unit class lists its candidates.
TEST(VolumeEncryptionTrees, EachDeviceGetsItsClasses) {
  using Encode = Operations::WriteSetEncryptionEncode;
  using Disable = Operations::WriteSetEncryptionDisableOnUnit;
  const std::string preserve =
      "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA['ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE',"
      "'ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE'*] ";
  const std::string password = "ATTR_NAME_ENCRYPTION_PASSWORD['']";
  const struct {
    const char* what;
    bool encode;
    char target;
    std::vector<Change> changes;
    std::string tree;  // with "ID" for logical drive 1's unique id
  } cases[] = {
      {"encode, logical drive", true, 'l', {}, preserve + password},
      {"encode, physical drive", true, 'p', {},
       "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA['ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE'] " + password},
      {"encode, array of one plaintext drive", true, 'a', {}, preserve + password + " ATTR_NAME_UNIQUE_ID['ID']1..1"},
      {"encode, array of no plaintext drive", true, 'a', {kEncrypted}, preserve + password + " ATTR_NAME_UNIQUE_ID[]1..0"},
      {"disable, logical drive", false, 'l', {kEncrypted}, password},
      {"disable, array of one encrypted drive", false, 'a', {kEncrypted}, password + " ATTR_NAME_UNIQUE_ID['ID']1..1"},
      {"disable, array of no encrypted drive", false, 'a', {}, password + " ATTR_NAME_UNIQUE_ID[]1..0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    tree.Set('l', kEncryption, kOff);
    FilterTest::Apply(tree, c.changes);
    std::string expected = c.tree;
    const std::size_t at = expected.find("'ID'");
    if (at != std::string::npos) expected.replace(at + 1, 2, tree.drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    const Common::shared_ptr<Core::Capability> root =
        c.encode ? Encode().pCapabilities(tree.At(c.target)) : Disable().pCapabilities(tree.At(c.target));
    EXPECT_EQ(expected, Render(*root));
  }
}

}  // namespace
