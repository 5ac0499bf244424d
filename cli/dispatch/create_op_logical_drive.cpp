// CCreateOp::CreateLogicalDrive and the settings of the new logical drive:
// the words the create operation's capability tree does not carry, the
// validation of the others against that tree, the arguments (set only
// just before performing, on the array's operation object, and cleared on
// every way out), the array-letter warning, the result; then the SSD I/O
// bypass and the volatile encryption keys.
#include <cstdint>
#include <string>

#include "cli/dispatch/create_op.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/label_warnings.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/framework/device_lookup.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace Cap = Interface::NIMBMod::Capability;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace ConfigArray = Interface::ConfigMod::Array;
namespace Enc = Interface::ConfigMod::ArrayController;
typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::DeviceOperation> OperationHandle;
// One list element: the attribute name first, then its value, which starts as the word typed and
// is compared with attribute values once the list is validated.
typedef Common::pair<std::string, std::string> Entry;

const char kNotLoggedIn[] = "You must be logged in to perform this operation.";
const char kOverprovisioningInvalid[] =
    "Invalid parameters. ssdoverprovisioningoptimization\nAvailable options are:\n   on\n   off";

// Only the two SSD interface values count. Any other text gives false, so an array whose interface
// is unknown is answered as one without SSDs.
bool IsSsdInterface(const std::string& text) {
  return text == PD::ATTR_VALUE_INTERFACE_SAS_SSD || text == PD::ATTR_VALUE_INTERFACE_SATA_SSD;
}

// Clears the operation's arguments when the step ends, whichever way.
class ArgumentGuard {
 public:
  // The guard holds its own shared handle, so the operation still exists when the destructor
  // clears it. It sets and clears nothing at construction; a caller that needs a clean start calls
  // ClearArguments itself.
  explicit ArgumentGuard(const OperationHandle& operation) : m_operation(operation) {}
  ~ArgumentGuard() {
    if (m_operation) m_operation->ClearArguments();
  }
  // A copy would clear the arguments when it went out of scope, possibly while the first guard's
  // owner was still setting them or before the operation ran.
  ArgumentGuard(const ArgumentGuard&) = delete;
  ArgumentGuard& operator=(const ArgumentGuard&) = delete;

 private:
  OperationHandle m_operation;
};

// Gives the first entry of that name. An absent name and an entry with an empty value both come
// back as an empty string, so callers cannot tell them apart.
std::string ValueOf(const CMFacade::ParameterList& list, const char* name) {
  for (const auto& entry : list)
    if (entry.first == name) return entry.second;
  return std::string();
}

// Compares against attribute values, not typed words, so it has to run after ValidateParameters.
// Any method other than rapid is allowed at once, whatever the RAID level.
bool IsRapidParityAllowed(const CMFacade::ParameterList& list) {
  if (ValueOf(list, LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD) != LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID)
    return true;
  // All RAID entries are looked at, and one level from the set is enough. Rapid with RAID 5 gives
  // true; rapid with a value outside the five levels, or with no RAID entry, falls through to
  // false.
  for (const auto& entry : list) {
    if (entry.first != LD::ATTR_NAME_RAID) continue;
    for (const char* level : {LD::ATTR_VALUE_RAID_4, LD::ATTR_VALUE_RAID_5, LD::ATTR_VALUE_RAID_6, LD::ATTR_VALUE_RAID_50,
                              LD::ATTR_VALUE_RAID_60})
      if (entry.second == level) return true;
  }
  return false;
}

}  // namespace

// Works through plaintextvolume, ssdflintpath and caching without stopping at the first refusal,
// so one run tells the user about all three. Only plaintextvolume can add an entry to list; the
// other two are settings for after the creation and are merely checked here. It may also rewrite
// m_texts.caching, which later steps read.
bool CCreateOp::CheckOwnParameters(const Handle& array, const Handle& controller, CMFacade::ParameterList& list) {
  bool refused = false;
  const Core::Device& k = *controller;
  // True only when the controller reports the attribute with its true value. A missing attribute
  // counts as false here, which removes "yes" from the option listings.
  const bool mixedTrue = k.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                             AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE);
  // plaintextvolume: a plain text logical drive on an encrypting controller.
  const std::string& plaintext = m_texts.plaintextVolume;
  // A question prints its listing and stops the command, but leaves the error code alone, unlike
  // the refusals below.
  if (plaintext == "?") {
    m_printer.PrintLine(std::string("\nAvailable options are:") + (mixedTrue ? "\n   yes" : "") + "\n   no\n");
    refused = true;
  } else if (plaintext == "yes" || plaintext == "no") {
    // Prints the message with error code 1 and marks the refusal together, so no branch can do one
    // without the other.
    const auto fail = [&](const std::string& message) {
      CError::PrintError(m_printer, message, "", 1);
      refused = true;
    };
    // The order of this chain matters: support, then encryption enabled, then whether mixed
    // volumes are reported, then allowed, then the login. The first condition that applies gives
    // the message, and each later test relies on the earlier ones having passed.
    if (!k.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
      fail("Encryption not supported.");
    } else if (!k.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
      // With encryption off, "yes" is accepted without a list entry, so no argument is sent for
      // it. Only "no", which asks for an encrypted logical drive, is refused.
      if (plaintext == "no") fail("Encryption not enabled.");
    } else if (!k.HasAttribute(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED)) {
      // A missing attribute refuses both words, while one that is present and false refuses only
      // "yes" in the next branch.
      fail("Creating plain text volumes is not enabled on this controller.");
    } else if (k.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                   AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE)) {
      // Where mixed volumes are off, "no" passes and adds no entry to the list.
      if (plaintext == "yes") {
        std::string message = "Creating plain text volumes is not allowed on this controller.";
        if (k.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE))
          message.append(" ").append(MapString(Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE));
        fail(message);
      }
    } else if (!k.HasAttribute(Enc::ATTR_NAME_ENCRYPTION_LOGIN_STATUS) &&
               (m_texts.user.empty() || m_texts.password.empty())) {
      // Without any login status the command must bring both user and password. The "crypto"
      // default for the user is filled in only later, by CreateLogicalDrive, so it does not help
      // here.
      fail(kNotLoggedIn);
    } else if (mixedTrue && plaintext == "yes" &&
               k.HasAttributeAndIs(Enc::ATTR_NAME_ENCRYPTION_LOGIN_STATUS, Enc::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT) &&
               m_texts.password.empty()) {
      // After a login that timed out a password alone is enough, since CreateLogicalDrive supplies
      // the user name when a password is given without one.
      fail(kNotLoggedIn);
    } else {
      // The one place the choice enters the list. From here it is validated with the geometry
      // parameters and becomes an argument of the create operation.
      list.push_back(Entry(std::string(LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME), plaintext));
    }
  } else if (!plaintext.empty()) {
    // Reached only by a word that is neither "?", "yes" nor "no". An empty text means the
    // parameter was not given and is passed over in silence.
    CError::PrintError(m_printer,
                       mixedTrue ? "Invalid parameters. plaintextvolume Available options are:\n   yes\n   no"
                                 : "Invalid parameters. plaintextvolume Available options are:\n   no",
                       "", 1);
    refused = true;
  }
  // ssdflintpath: the SSD I/O bypass.
  const std::string& bypass = m_texts.ssdFlintpath;
  // A word that is no option is answered with the listing, and sets
  // error code 1 besides: with exit 0, "create ... ssdflintpath=bogus" or
  // "caching=bogus" would tell a script that the logical drive was made,
  // where nothing was. "?" is answered with the listing alone.
  if (bypass != "enable" && bypass != "disable" && bypass != "default" && bypass != "current") {
    // The interface is looked up only once the word has failed, because it decides nothing but
    // which listing is shown.
    const bool ssd = IsSsdInterface(GetArrayDriveInterface(array));
    const std::string options =
        ssd ? "Available options are:\n   disable\n   enable (default value)" : "There are no options currently available.";
    // The conditional covers the whole expression: the listing stands alone only for "?" on an SSD
    // array. On other drives "?" gets the "Invalid parameters" prefix as well, though still no
    // error code.
    m_printer.PrintLine(bypass == "?" && ssd ? options : "Invalid parameters. ssdflintpath\n" + options);
    if (bypass != "?") CError::SetErrorCode(1);
    refused = true;
  }
  // caching: the array accelerator; any other word is answered as "?" is.
  const std::string& caching = m_texts.caching;
  // "current" is no valid word here, although ssdflintpath above accepts it.
  if (caching != "enable" && caching != "disable" && caching != "default") {
    m_printer.PrintLine("\nAvailable options are:\n   enable (default value)\n   disable\n");
    if (caching != "?") CError::SetErrorCode(1);
    refused = true;
  }
  // With the I/O bypass disabled, caching left to its default is disabled.
  if (bypass == "disable" && m_texts.caching == "default") m_texts.caching = "disable";
  // False does not imply an error code, because an answered "?" also ends here. The caller
  // therefore has to keep this result as well as look at the error code.
  return !refused;
}

// Runs in two halves. Up to the fetch of the operation everything is only checked, so a return
// there leaves the operation's arguments untouched; after it the arguments are set, the creation
// is performed and its result is reported. number is written only from the creation's result, so
// on an earlier return it keeps what the caller passed in.
bool CCreateOp::CreateLogicalDrive(const Handle& array, std::string& number) {
  const Handle controller = GetControllerOfDevice(array);
  if (!array || !controller) return false;
  CMFacade::ParameterList list;
  bool ok = CheckOwnParameters(array, controller, list);
  // The geometry parameters, checked against the operation together below.
  list.push_back(Entry(std::string(LD::ATTR_NAME_RAID), m_texts.raid));
  // Words left at "default" join the list too, so they pass through the same validation. Entries
  // that still read "default" afterwards are dropped when the arguments are set.
  list.push_back(Entry(std::string(LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD), m_texts.parityInitializationMethod));
  list.push_back(Entry(std::string(LD::ATTR_NAME_PARITY_GROUP_COUNT), m_texts.numberParityGroups));
  list.push_back(Entry(std::string(LD::ATTR_NAME_STRIPE_SIZE), m_texts.stripSize));
  list.push_back(Entry(std::string(LD::ATTR_NAME_SECTORS), m_texts.sectors));
  list.push_back(Entry(std::string(LD::ATTR_NAME_USEABLE_BLOCKS), m_texts.size));
  // Overprovisioning: the argument is kept here and set with the
  // others just before the operation runs.
  std::string overprovisioning;
  const std::string& op = m_texts.ssdOverprovisioningOptimization;
  // Skipped after a refusal, so no second message follows it, and skipped when the array has no
  // create operation to ask about the value.
  if (ok && !op.empty() && array->HasOperation(ConfigArray::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) {
    // t is the translated value, used for the capability check and as the argument. op stays the
    // typed word, and the comparisons with "on" and "off" use that.
    const std::string t = CMFacade::TranslateParameterValue(LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED, op);
    const OperationHandle operation = array->GetOperation(ConfigArray::OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    // Three cases follow. If the value is offered, "on" and "off" are both kept. If it is not
    // offered and the array is not SSD, the parameter is refused. If it is not offered on an SSD
    // array, "off" is still sent, "on" goes on without an argument, and other words are refused.
    if (CMFacade::IsParameterValueOffered(array, operation, LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED, t)) {
      if (op == "on" || op == "off") {
        overprovisioning = t;
      } else {
        CError::PrintError(m_printer, kOverprovisioningInvalid, "", 1);
        ok = false;
      }
    } else if (!IsSsdInterface(array->GetValueFor(A::ATTR_NAME_INTERFACE))) {
      CError::PrintError(m_printer, "Overprovisioning optimization is only supported on solid state drives.", "", 1);
      ok = false;
    } else if (op == "off") {
      overprovisioning = t;
    } else if (op != "on") {
      CError::PrintError(m_printer, kOverprovisioningInvalid, "", 1);
      ok = false;
    }
  }
  // A refused parameter ends the creation; then the operation's own
  // capability tree checks the parameter list.
  if (!ok || CError::GetErrorCode() != 0) return false;
  // The later steps read list as this call leaves it: the rapid parity check and the arguments
  // both take their values from the entries after validation.
  if (!m_facade.ValidateParameters(array, ConfigArray::OPERATION_WRITE_CREATE_LOGICAL_DRIVE, list)) return false;
  // Rapid parity initialization only where the RAID level offers it.
  if (!IsRapidParityAllowed(list)) {
    // This combination is tested separately because it joins two parameters: the method and the
    // RAID level can each be acceptable alone. No argument has been set yet, so nothing needs
    // clearing.
    CError::PrintError(m_printer, "Rapid Parity Initialization is not supported for the specified RAID value", "", 1);
    return false;
  }
  // Everything is known: the arguments go on the operation now.
  const OperationHandle operation = array->GetOperation(ConfigArray::OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
  if (!operation) return false;
  // Placed before the first argument is set, so the password and the rest are cleared on any
  // return below. The ClearArguments that follows removes leftovers from earlier use of the same
  // operation object.
  ArgumentGuard guard(operation);
  operation->ClearArguments();
  // A value left at "default" is not sent as an explicit argument. With only raid and size given,
  // for example, the entries still reading "default" for stripe size, sectors and parity groups
  // are skipped.
  for (const auto& entry : list)
    if (entry.second != "default") SetExplicitArgument(operation, entry.first, entry.second);
  // Empty unless the check above accepted a value to send, so the parameter adds no argument when
  // it was not given.
  if (!overprovisioning.empty()) SetExplicitArgument(operation, LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED, overprovisioning);
  // A password without a user is taken as the crypto user's. The name is stored in m_texts, not
  // just used here, because the remaining-attempts message below and the login in
  // ApplyVolatileKeys read it again.
  if (!m_texts.password.empty()) {
    SetExplicitArgument(operation, LD::ATTR_NAME_ENCRYPTION_PASSWORD, m_texts.password);
    if (m_texts.user.empty()) m_texts.user = "crypto";
  }
  if (!m_texts.user.empty())
    SetExplicitArgument(operation, Enc::ATTR_NAME_ENCRYPTION_MYROLE,
                        CMFacade::TranslateParameterValue(Enc::ATTR_NAME_ENCRYPTION_MYROLE, m_texts.user));
  if (!m_texts.logicalDriveLabel.empty()) {
    // The label's limit comes from the capability node for the logical drive name. Either the tree
    // or the node may be missing, and then UINT64_MAX stands for no known limit.
    const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(array);
    Common::shared_ptr<Core::Capability> nameClass;
    if (root) {
      Core::CapabilityFinder finder(root);
      finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(LD::ATTR_NAME_LOGICAL_DRIVE_NAME)));
      nameClass = finder.FindFirst();
    }
    // These are warnings only: the label is set as typed on the next statement whatever they say.
    PrintLabelWarnings(m_printer, m_texts.logicalDriveLabel,
                       nameClass ? Common::StringToNumber<unsigned long long>(nameClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE))
                                 : UINT64_MAX);
    SetExplicitArgument(operation, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, m_texts.logicalDriveLabel);
  }
  // The creation itself.
  const std::uint16_t arrayNumber = Common::StringToNumber<unsigned short>(array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER));
  // The steps after this read the one result in turn: the number, the array-letter warning, the
  // refused setting, then the failure message. The number is taken even from a failed result,
  // since the controller may have made the logical drive and still refused one of its settings.
  const Core::OperationReturn result = array->Perform(operation);
  // The new logical drive's number, as the controller gave it.
  if (result.HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) number = result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
  // Array letters: a new logical drive numbered below all logical drives
  // of an earlier array renames the arrays, which the user is told.
  if (arrayNumber != 0 && result.HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER) && array->HasParent()) {
    const long n = Common::StringToNumber<long>(number);
    // b is a signed int so that the countdown can pass 0 and end. Example: the new logical drive
    // is 1 on array number 2, and array 1 holds logical drives 3 and 4. The first round has b = 1
    // and lowest = 3, and 1 < 3 prints the warning.
    for (int b = arrayNumber - 1; b >= 0; --b) {
      const Handle other = Operations::FindFirstDevice(
          array->GetParent(), {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(A::ATTR_VALUE_TYPE_ARRAY)),
                               Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(std::to_string(b)))});
      // Array numbers can have gaps, so a missing one is skipped and the search goes on downwards.
      if (!other) continue;
      // -1 means no logical drive seen yet. An array without any keeps it, and as a drive number
      // is not below -1, such an array causes no warning.
      long lowest = -1;
      for (Core::Device::ChildIterator it = other->ChildrenBegin(); it != other->ChildrenEnd(); ++it) {
        if (!(*it)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) continue;
        const long m = Common::StringToNumber<unsigned short>((*it)->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
        // The first logical drive replaces the -1, later ones only if smaller: 5, 2, 7 leaves 5,
        // then 2, then 2.
        if (lowest < 0 || m < lowest) lowest = m;
      }
      if (n < lowest) {
        m_printer.Print("\n" + WrapText("Creation of this logical drive has caused array letters to become renamed.",
                                        "Warning: ", 79) +
                        "\n\n");
        // One earlier array is enough, so the warning appears at most once.
        break;
      }
    }
  }
  // A failed creation keeps the setting the controller refused and prints
  // why it failed.
  if (!result.IsSuccess() && result.HasAttribute(Interface::NIMBMod::OperationReturn::ATTR_NAME_ARGUMENT_NAME)) {
    // The result names the refused argument by its attribute, while the user knows the command's
    // word. The label's word is given directly, the others come from GetParameterWord. The member
    // keeps it for the message about a logical drive that exists despite the failure.
    const std::string setting = result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_ARGUMENT_NAME);
    m_lastFailedSetting = setting == LD::ATTR_NAME_LOGICAL_DRIVE_NAME ? std::string("logicaldrivelabel")
                                                                      : CMFacade::GetParameterWord(setting);
  }
  if (!result.IsSuccess()) {
    // A wrong password gets its own message because the user also needs the number of attempts
    // left. Other failures go to the facade's general report.
    if (result.HasAttributeAndIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS,
                                 Enc::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD)) {
      CError::PrintError(m_printer, MapString(Enc::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD), "", 1);
      // Each role has its own counter: the typed or defaulted name "crypto" selects the crypto
      // one, any other name the user one. The value is read from the controller object as it
      // stands, with no new read in between.
      m_printer.PrintLine("You have " +
                          controller->GetValueFor(m_texts.user == "crypto"
                                                      ? AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO
                                                      : AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER) +
                          " login attempt(s) remaining");
    } else {
      m_facade.CheckOperationReturn(result);
    }
  }
  // The answer comes from the command's error code rather than from result. A failure therefore
  // counts only through the reports above, which is why they have to come before this return.
  return CError::GetErrorCode() == 0;
}

// Takes one of two ways, depending on whether the array offers the acceleration operation: change
// the mode through it, or at most print a line about why the word has no effect. The result is
// void, so a failure reaches the caller through the error code.
void CCreateOp::ApplyBypass(const Handle& controller, const Handle& array, bool& bypassChanged) {
  // Set before anything else because most ways out below return without touching it.
  bypassChanged = false;
  // The controller read again holds the new array's own acceleration mode.
  (void)Operations::ReenumerateAll(controller);
  const char* const kAccelerationOperation = ConfigArray::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION;
  // The two flags are not opposites: with no mode reported, or some other mode, both are false and
  // neither shortcut below applies.
  const bool bypassOn =
      array->HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
  const bool independent =
      array->HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
  if (array->HasOperation(kAccelerationOperation)) {
    // Already in the requested state, so no operation is run and bypassChanged stays false.
    if ((bypassOn && m_texts.ssdFlintpath == "enable") || (independent && m_texts.ssdFlintpath == "disable")) return;
    CMFacade::ParameterList list;
    list.push_back(Entry(std::string(A::ATTR_NAME_ACCELERATION_MODE), m_texts.ssdFlintpath));
    if (!m_facade.ValidateParameters(array, kAccelerationOperation, list)) return;
    // The mode is compared with the validated entry, not the typed word, since the array holds
    // attribute values. This also catches a request that only turns out after validation to equal
    // the current mode.
    if (m_texts.ssdFlintpath == "default" || array->GetValueFor(A::ATTR_NAME_ACCELERATION_MODE) == list[0].second)
      return;
    const OperationHandle operation = array->GetOperation(kAccelerationOperation);
    if (!operation) return;
    ArgumentGuard guard(operation);
    SetExplicitArgument(operation, A::ATTR_NAME_ACCELERATION_MODE, list[0].second);
    m_facade.CheckOperationReturn(array->Perform(operation));
    // Tells the caller that the operation was performed, whatever its result was; the result
    // itself is reported by CheckOperationReturn just above.
    bypassChanged = true;
    return;
  }
  // An array of a controller without the bypass reports no acceleration
  // mode: there the setting is passed over without a word.
  if (m_texts.ssdFlintpath != "disable" && m_texts.ssdFlintpath != "default" && independent) {
    // The array has no operation to change the mode and reports the independent one, so a word
    // such as "enable" cannot take effect. The line is information only: no error code is set and
    // the logical drive stays.
    m_printer.PrintLine("Invalid parameters. ssdflintpath - Ignoring");
    return;
  }
  // Looks at the typed words: only "disable" together with "rapid" gets this warning. Other
  // combinations end here silently.
  if (m_texts.ssdFlintpath == "disable" && m_texts.parityInitializationMethod == "rapid")
    m_printer.PrintLine(WrapText("The QMK SSD Flintpath could not be set. " + MapString("STR_MSG_LD_RPI_IN_PROGRESS"),
                                 "Warning: ", 79));
}

// Logs in if needed, finds the logical drive again after that login, then performs the key change.
// logicalDrive is passed by value because the login path points it at a new object. True means
// only that the login refusal was printed; success and all other failures return false and differ
// in the error code.
bool CCreateOp::ApplyVolatileKeys(const Handle& controller, Handle logicalDrive, const Handle& commandTarget) {
  namespace Accounts = Interface::ConfigMod::ArrayController;
  namespace VE = Interface::ConfigMod::VolumeEncryption;
  const char* const kDriveOptions = VE::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS;
  // Shared by the two ways a login can be lacking: no password given, or a login that failed. It
  // sets error code 1, and in one-button mode adds that the setting is not supported there.
  const auto refuse = [&]() {
    CError::PrintError(m_printer,
                       "Turning on/off volatile encryption keys require that the crypto user be logged in. Please "
                       "login and use the \"modify\" command to set the volatile encryption keys on your newly created "
                       "logical drive. For example \"ld 1 modify volatileencryptionkeys=on\" or \"ld 1 modify "
                       "volatileencryptionkeys=off\"",
                       "", 1);
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE))
      m_printer.PrintLine(WrapText(
          "Warning: Turning on/off volatile encryption keys is not supported in express local encryption mode.", "", 79));
  };
  const bool loggedIn = IsCryptoLoginInForce(controller);
  if (!loggedIn && m_texts.password.empty()) {
    refuse();
    return true;
  }
  // If the controller has no login operation this block is passed over, and the logical drive's
  // own operation below decides whether the change is possible.
  if (!loggedIn && controller->HasOperation(Accounts::OPERATION_WRITE_SET_ENCRYPTION_LOGIN)) {
    // The command's own user and password log in first; only the refusal
    // speaks for a login that failed.
    const OperationHandle login = controller->GetOperation(Accounts::OPERATION_WRITE_SET_ENCRYPTION_LOGIN);
    if (!login) return false;
    // Declared outside the block so that it outlives the guard. The password is thus already
    // cleared from the login operation before the result is looked at or the controller is read
    // again.
    Core::OperationReturn result;
    {
      ArgumentGuard guard(login);
      login->ClearArguments();
      // The user name is filled here even if only a password was typed, provided
      // CreateLogicalDrive ran first and put "crypto" in m_texts.
      SetExplicitArgument(login, Accounts::ATTR_NAME_ENCRYPTION_MYROLE,
                          CMFacade::TranslateParameterValue(Accounts::ATTR_NAME_ENCRYPTION_MYROLE, m_texts.user));
      SetExplicitArgument(login, Accounts::ATTR_NAME_CURRENT_PASSWORD, m_texts.password);
      result = controller->Perform(login);
    }
    if (!result.IsSuccess()) {
      refuse();
      return true;
    }
    // The number is saved before the controller is read again, as it is the key for finding the
    // same logical drive among the new objects.
    const std::string number = logicalDrive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
    (void)Operations::ReenumerateAll(controller);
    // The controller read again holds the new logical drive afresh.
    logicalDrive = Operations::FindFirstDevice(
        controller, {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)),
                     Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(number))});
    if (!logicalDrive) {
      // Without the logical drive there is nothing to set the keys on. The error code records the
      // failure, and false is returned because the login refusal was not printed.
      CError::PrintError(m_printer, CMFacade::kCommandFailedMessage, "", 1);
      return false;
    }
  }
  // Tested on the handle found after the login, as the operations offered may depend on the login
  // state.
  if (!logicalDrive->HasOperation(kDriveOptions)) {
    CError::PrintOperationNotSupported(m_printer, logicalDrive, kDriveOptions);
    return false;
  }
  const OperationHandle operation = logicalDrive->GetOperation(kDriveOptions);
  if (!operation) return false;
  ArgumentGuard guard(operation);
  operation->ClearArguments();
  // Only "on" looks for a backup action; "off" sends the key value alone.
  if (m_texts.volatileEncryptionKeys == "on") {
    // The key is backed up as it becomes volatile wherever that is offered.
    const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(commandTarget);
    Common::shared_ptr<Core::Capability> keys;
    if (root)
      for (Core::Capability::Iterator it = root->Begin(); it != root->End() && !keys; ++it)
        if ((*it)->HasAttributeAndIs(Cap::ATTR_NAME_ATTRIBUTE_NAME, VE::ATTR_NAME_VOLATILE_KEY)) keys = *it;
    // The search goes down the tree: the volatile key node, its instance for the value true, then
    // that instance's first child, which must offer the backup action. If any level is missing,
    // the key is still set, only without an action.
    const Common::shared_ptr<Core::Capability> on =
        keys ? CMFacade::FindCapabilityInstanceForValue(keys, VE::ATTR_NAME_VOLATILE_KEY, VE::ATTR_VALUE_VOLATILE_KEY_TRUE)
             : keys;
    if (on && on->Begin() != on->End() &&
        AnyCapabilityInstanceHasAttribute(*on->Begin(), VE::ATTR_NAME_VOLATILE_KEY_ACTION,
                                          VE::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP))
      SetExplicitArgument(operation, VE::ATTR_NAME_VOLATILE_KEY_ACTION, VE::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP);
  }
  // Sent for both words, after the optional action, so the operation carries the key value in
  // either case.
  SetExplicitArgument(operation, VE::ATTR_NAME_VOLATILE_KEY,
                      CMFacade::TranslateParameterValue(VE::ATTR_NAME_VOLATILE_KEY, m_texts.volatileEncryptionKeys));
  m_facade.CheckOperationReturn(logicalDrive->Perform(operation));
  // False here covers success and failure alike; CheckOperationReturn has already reported the
  // result.
  return false;
}
