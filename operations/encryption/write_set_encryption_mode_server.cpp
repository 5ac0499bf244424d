/*
 * Sets up encryption on several controllers in one run, one after another, with the same password,
 * key name and mode. EligibleControllers picks the controllers that count, and both the filter and
 * the published id list draw on it, so availability and offer agree. The visit method gathers the
 * arguments, resolves each id to a controller, tests its state again and hands it to
 * SetUpController, which sends the commands through a single Encryption object. One
 * OperationReturn gates the steps: after a failure the remaining ones are skipped, the rollback
 * runs and the walk over the ids ends.
 */
#include "operations/encryption/write_set_encryption_mode_server.h"

#include <vector>

#include "common/interruption.h"
#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using EncryptionDetail::AddInstance;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::KeyNameFits;
using EncryptionDetail::kRemoteKeyNameMaximum;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StringClass;

// One name serves as argument name, search criterion and capability class. The ids that
// pCapabilitiesImpl offers are therefore the same values that visit reads back and looks up.
const char* const kUniqueIdName = Dev::ATTR_NAME_UNIQUE_ID;
constexpr std::size_t kKeyNameMinimum = 8;

using DeviceList = Core::DeviceFinder::DeviceList;

// The controllers below root without a crypto-officer password, depth first.
DeviceList EligibleControllers(const Common::shared_ptr<Core::Device>& root) {
  DeviceList found;
  // A null root yields an empty list, which the filter turns into "not applicable" and the
  // capability code into an id class without instances.
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  finder.AddCriterion(Core::Attribute(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                      AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

class WriteSetEncryptionModeServerFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // One eligible controller is enough to leave the result available; which ones may be chosen is
    // told by the id class, not here.
    if (EligibleControllers(device).empty())
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

// One controller's set-up; the outcome of its commands, or of the first
// that failed followed by the return to factory state.
Core::OperationReturn SetUpController(Schema::ArrayController& controller, const std::string& newPassword,
                                      const std::string& keyName, bool standalone, bool mixed, bool enabled) {
  // Starts as success because every step below runs only while this still reads success. The first
  // failure thus survives unchanged to the end, and the later commands are passed over.
  Core::OperationReturn outcome(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  // The controller writes taken before this controller's first send.
  const unsigned writesBefore = Common::Interruption::WritesTaken();
  if (Encryption::IsValidPassword(newPassword)) {
    // SetPassword gets a working copy, since newPassword is const here and is needed unchanged for
    // the next controller. The copy is wiped right after the call, whatever its outcome.
    std::string password = newPassword;
    encryption.SetPassword(Encryption::kRoleCrypto, Encryption::kRoleCrypto, password, true, outcome);
    Common::SecureClear(password);
  } else {
    outcome = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
  }
  // Only remote key management depends on a key manager, so a local set-up skips this check. It
  // comes before the key name is sent: a key manager that fails it stops the run with the password
  // set but no key name or mode sent.
  if (outcome.IsSuccess() && !standalone) encryption.CheckKeyManagerStatus(outcome);
  // The limit depends on the mode, so the same name may fit under remote management and be refused
  // under local. The refusal takes the same path as a failed command, including the rollback.
  if (outcome.IsSuccess() && !KeyNameFits(keyName, standalone))
    outcome = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
  if (outcome.IsSuccess()) encryption.SetKEK(keyName, standalone, outcome);
  // The key name goes out before the mode. The arguments are adjacent bools in the order mixed,
  // standalone, enabled; swapping two of them would still compile and set the wrong mode.
  if (outcome.IsSuccess()) encryption.SetMode(false, mixed, standalone, enabled, outcome);
  if (!outcome.IsSuccess()) {
    // Compared before ReturnToFactory is called, so that nothing the rollback sends can count as
    // part of the set-up. If the count was 5 at the start and is 6 here, one write was taken and a
    // refused rollback gets reported.
    const bool tookSome = Common::Interruption::WritesTaken() != writesBefore;
    // The rollback has its own result, so the caller still sees the failure that caused it. A
    // rollback failure only adds an attribute to that outcome.
    Core::OperationReturn rollback(Ret::ATTR_VALUE_STATUS_SUCCESS);
    encryption.ReturnToFactory(std::string(), rollback);
    // A refused return is said where the controller took part of the
    // set-up: it keeps that part (the password it took before its mode
    // command failed), which a bare failure would hide. Where it took
    // nothing, there is nothing left to tell.
    if (!rollback.IsSuccess() && tookSome)
      outcome.SetAttribute(Core::Attribute(Config::ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED,
                                           Config::ATTR_VALUE_ENCRYPTION_ROLLBACK_FAILED_TRUE));
  }
  // Reached on success and on failure alike, as no step above returns early. A new return placed
  // before this line would leave the session logged in.
  encryption.Logout();
  return outcome;
}

}  // namespace

Core::OperationReturn WriteSetEncryptionModeServer::visit(Schema::ModRoot& root) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const char* const kRequired[] = {Config::ATTR_NAME_NEW_PASSWORD, Config::ATTR_NAME_KEK_NAME,
                                   AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                   AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, AC::ATTR_NAME_ENCRYPTION_ENABLED};
  bool missing = false;
  // The loop goes on after a missing name, so each absent argument is passed to SetReturnStatus
  // before the run ends. The unique ids are not in this list; they are collected further down.
  for (const char* name : kRequired) {
    if (HasArgument(name)) continue;
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
    missing = true;
  }
  if (missing) return result;

  // Any text other than a mode's TRUE value counts as false.
  const bool standalone = GetArgument(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) ==
                          AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
  const bool mixed =
      GetArgument(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED) == AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE;
  const bool enabled = GetArgument(AC::ATTR_NAME_ENCRYPTION_ENABLED) == AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;

  std::string password = GetArgument(Config::ATTR_NAME_NEW_PASSWORD);
  std::string keyName = GetArgument(Config::ATTR_NAME_KEK_NAME);
  // Wipes both secrets on each way out of visit, including an early break or an exception. It
  // holds references and is declared after the two strings, so it is destroyed first, while they
  // still exist. Declaring it ahead of them would not work.
  struct Wipe {
    std::string& a;
    std::string& b;
    ~Wipe() {
      Common::SecureClear(a);
      Common::SecureClear(b);
    }
  } wipe{password, keyName};
  std::vector<std::string> ids;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    // Only explicit arguments with the unique-id name count. Several may carry that name, so they
    // are gathered into a list that keeps the order of the arguments.
    if (it->first == ACTION_EXPLICIT && it->second.first == kUniqueIdName) ids.push_back(it->second.second.GetText());
  }

  for (const std::string& id : ids) {
    // With ids A, B and C and a failure on B, C is never looked up, A keeps its set-up and the
    // result returned is that of B.
    if (!result.IsSuccess()) break;
    Core::DeviceFinder finder(root.GetSelf());
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    finder.AddCriterion(Core::Attribute(kUniqueIdName, id));
    // Keeps the shared pointer in a local for the whole pass, because the raw controller pointer
    // below is borrowed from it.
    const Common::shared_ptr<Core::Device> found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    // A dynamic_cast of a null pointer gives null, so an id without a match and a device of
    // another class both end in the check below.
    auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
    // An id that names no controller is skipped.
    if (controller == nullptr) continue;
    // An id of a controller that already has a crypto-officer password is
    // refused, and the walk ends: set up, its password change would fail
    // without that password and the return to factory state that follows
    // would drop the master key of its encrypted volumes (the id of an
    // enabled controller given among those offered).
    if (!controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                       AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueIdName, result);
      break;
    }
    // Overwrites the previous result, which can only have been a success, as the loop would have
    // ended otherwise.
    result = SetUpController(*controller, password, keyName, standalone, mixed, enabled);
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeServer::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> ids(new Core::CapabilityClass(
      Core::AttributeValue(kUniqueIdName), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  for (const auto& controller : EligibleControllers(device))
    AddInstance(*ids, controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), true, false);
  root->AddChild(ids);

  Common::shared_ptr<Core::Capability> password = StringClass(Config::ATTR_NAME_NEW_PASSWORD, true);
  SetLengthLimits(*password, 8, 16);
  AddInstance(*password, std::string(), false, false);
  root->AddChild(password);
  // Each row pairs a setting with its two texts and says which is the default. By default
  // encryption is on, mixed volumes are off and key management is local.
  const struct {
    const char* name;
    const char* trueText;
    const char* falseText;
    bool trueIsDefault;
  } kModes[] = {{AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE,
                 AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE, true},
                {AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE,
                 AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE, false},
                {AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,
                 AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE, true}};
  for (const auto& row : kModes) {
    Common::shared_ptr<Core::Capability> mode = StringClass(row.name, false);
    AddInstance(*mode, row.trueText, row.trueIsDefault, false);
    // The negation makes exactly one of the two texts the default. Neither is marked as current,
    // since the choice covers several controllers that may differ.
    AddInstance(*mode, row.falseText, !row.trueIsDefault, false);
    root->AddChild(mode);
  }
  Common::shared_ptr<Core::Capability> key = StringClass(Config::ATTR_NAME_KEK_NAME, true);
  // The class is published before local or remote management is chosen, so it carries the remote
  // maximum. SetUpController applies the limit of the chosen mode through KeyNameFits.
  SetLengthLimits(*key, static_cast<int>(kKeyNameMinimum), kRemoteKeyNameMaximum);
  AddInstance(*key, std::string(), false, false);
  root->AddChild(key);
  return root;
}

std::string WriteSetEncryptionModeServer::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeServer::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeServerFilter());
}

}  // namespace Operations
