#include "operations/framework/transformation_filters.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/structures/identify_controller.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/global_capability_mask.h"
#include "operations/framework/tests/filter_test_tree.h"
#include "schema/array_controller.h"

namespace {

using namespace FilterTest;
namespace C = Interface::ConfigMod::UnavailableOperationReason;
namespace N = Interface::NIMBMod::UnavailableOperationReason;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using Run = std::function<Core::FilterReturn(const DevicePtr&)>;

template <typename F>
Run With() {
  return [](const DevicePtr& device) {
    F filter;
    return filter.Apply(device);
  };
}

struct Case {
  const char* what;
  Run run;
  char target;
  std::vector<Change> changes;
  Outcome outcome;
  bool offline = false;
  bool scriptedSplitJoin = false;
};

class TransformationFilters : public ::testing::Test {
 protected:
  void TearDown() override {
    Mask::m_EnableOfflineSupport = false;
    Mask::m_EnableVLKScriptingSplitJoin = false;
  }
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Mask::m_EnableOfflineSupport = c.offline;
      Mask::m_EnableVLKScriptingSplitJoin = c.scriptedSplitJoin;
      Tree tree;
      FilterTest::Apply(tree, c.changes);
      Expect(c.run(tree.At(c.target)), c.outcome, c.what);
    }
  }
};

const Change kEncryptionSupported{'c', AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE};
const Change kEncryptedDrive{'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON};

TEST_F(TransformationFilters, TransformationCapable) {
  const Outcome encryptionNotOK{C::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
                                "The logical drive status is not OK"};
  RunCases({
      {"healthy drive", With<FilterTransformationCapable>(), 'l', {}, {}},
      {"transforming array", With<FilterTransformationCapable>(), 'l',
       {{'a', AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
        "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE", "Wait for the transformation to complete"}},
      {"encrypted drive waiting for its key", With<FilterTransformationCapable>(), 'a',
       {kEncryptionSupported, kEncryptedDrive,
        {'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE}},
       encryptionNotOK},
      {"encrypted drive being re-keyed", With<FilterTransformationCapable>(), 'l',
       {kEncryptionSupported, kEncryptedDrive, {'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING}},
       encryptionNotOK},
      {"key wait does not count without encryption support", With<FilterTransformationCapable>(), 'l',
       {kEncryptedDrive,
        {'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE}},
       {}},
      {"key wait of a drive without encryption", With<FilterTransformationCapable>(), 'l',
       {kEncryptionSupported,
        {'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE}},
       {}},
      {"encrypted drive under encryption off", With<FilterTransformationCapable>(), 'l',
       {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
        "The logical drive is encrypted but controller encryption is OFF", "Enable encryption on the controller"}},
      {"the array is not judged by its drive's status", With<FilterTransformationCapable>(), 'a',
       {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED}}, {}},
      {"drive left unconfigured", With<FilterTransformationCapable>(), 'l',
       {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED,
        "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
        "Can occur when a logical drive is deleted after an erase"}},
      {"no transformation memory but powerless transformation", With<FilterTransformationCapable>(), 'l',
       {{'c', AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0"},
        {'c', AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, AC::ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE}},
       {}},
      {"transformation memory not reported", With<FilterTransformationCapable>(), 'l',
       {{'c', AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, nullptr}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
        "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
        "Repair or add a cache board"}},
      {"no array above the device", With<FilterTransformationCapable>(), 'c', {},
       {N::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}},
  });
}

TEST_F(TransformationFilters, LogicalDriveStatesAndStripeSizes) {
  const Outcome lockout{C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                        "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or "
                        "ENCRYPTED_VOLUME_WITHOUT_KEY or ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or "
                        "PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN"};
  const Change tooLarge{'l', LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                        LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE};
  const char* stripe = C::ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM;
  RunCases({
      {"failed drive", With<FilterArrayLDStatus>(), 'l', {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE,
        "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED",
        "Replace the failed physical drives or perform Heal Array"}},
      {"encryption migration", With<FilterArrayLDStatus>(), 'a',
       {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION}}, lockout},
      {"unknown status", With<FilterArrayLDStatus>(), 'a', {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_UNKNOWN}},
       lockout},
      {"data-key backup running", With<FilterArrayLDStatus>(), 'a',
       {{'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS, "ATTR_VALUE_BACKUP"}},
       {N::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup/restore is in progress"}},
      {"data-key status idle", With<FilterArrayLDStatus>(), 'a',
       {{'l', LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
         LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP}},
       {}},
      {"stripe too large, volume comment", With<FilterArrayLDTransformStatus>(), 'a', {tooLarge},
       {stripe, "The volume full stripe size is larger than the controller transformation memory"}},
      {"stripe too large, array comment", With<FilterArrayTransformationCapable>(), 'a', {tooLarge},
       {stripe, "A logical drive in the array has a stripe size too large to transform"}},
      {"stripe fits", With<FilterArrayTransformationCapable>(), 'a', {}, {}},
  });
}

TEST_F(TransformationFilters, SplitMirrorSupport) {
  const Change supported{'c', AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE};
  const Change enabled{'c', AC::ATTR_NAME_SPLIT_MIRROR_ENABLED, AC::ATTR_VALUE_SPLIT_MIRROR_ENABLED_TRUE};
  const Change online{'c', AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED, AC::ATTR_VALUE_ONLINE_SPLIT_MIRROR_ENABLED_TRUE};
  const Change rollback{'c', AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED, AC::ATTR_VALUE_IS_ROLLBACK_SUPPORTED_TRUE};
  const Outcome joinSplit{C::ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED};
  const Outcome onlineNot{C::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED};
  RunCases({
      {"supported, enabled, online", With<FilterSplitMirrorSupported>(), 'a', {supported, enabled, online}, {}},
      {"supported but not enabled", With<FilterSplitMirrorSupported>(), 'a', {supported, online},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED}},
      {"not online on a live system", With<FilterSplitMirrorSupported>(), 'a', {supported, enabled}, onlineNot},
      {"offline needs no online support", With<FilterSplitMirrorSupported>(), 'a', {supported, enabled}, {}, true},
      {"not supported", With<FilterSplitMirrorSupported>(), 'c', {}, joinSplit},
      {"scripted split and join", With<FilterSplitMirrorSupported>(), 'c', {}, {}, false, true},
      {"rollback not supported", With<FilterMirrorBackupAndRollbackSupported>(), 'a', {supported, enabled, online},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ROLLBACK_NOT_SUPPORTED}},
      {"rollback with split mirrors", With<FilterMirrorBackupAndRollbackSupported>(), 'a',
       {rollback, supported, enabled, online}, {}},
      {"rollback without split mirrors", With<FilterMirrorBackupAndRollbackSupported>(), 'a', {rollback}, joinSplit},
  });
}

TEST_F(TransformationFilters, JoinAndSplitFromTheIdentifyData) {
  DevicePtr root = FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_MOD_ROOT", "root");
  Common::shared_ptr<Schema::ArrayController> controller(new Schema::ArrayController("qmra0", 32, 128, "K"));
  root->AddChild(controller);
  _IDENTIFY_CONTROLLER identify{};
  identify.bMoreControllerFlags = 0x10;
  controller->UpdateIdentifyFlags(identify);
  FilterSplitMirrorSupported filter;
  Expect(filter.Apply(controller), {C::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED}, "live");
  Mask::m_EnableOfflineSupport = true;
  Expect(filter.Apply(controller), {}, "offline");
}

}  // namespace
