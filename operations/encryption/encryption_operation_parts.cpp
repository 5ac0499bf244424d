/*
 * Builds the capability trees that offer encryption choices, and judges key lengths, command
 * failures and the encryption state of logical drives. In a tree a class names an attribute and
 * its child instances are the values on offer; an instance can hold a further class that applies
 * only when that value is chosen. StandaloneModeClass uses this to hang a key name class under
 * each mode. The functions share no changing state, so they can be called in any order.
 */
#include "operations/encryption/encryption_operation_parts.h"

#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/device_lookup.h"

namespace Operations::EncryptionDetail {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// The controller's "invalid command" completion.
constexpr char kInvalidCommandStatus[] = "4";

}  // namespace

// An open range is used for free text such as a key name, a closed one where the listed instances
// are the choices, as for the standalone mode.
Common::shared_ptr<Core::Capability> StringClass(const char* attributeName, bool open) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(attributeName), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(open ? Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN : Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void SetLengthLimits(Core::Capability& capabilityClass, int minimum, int maximum) {
  // Limits are stored as decimal text, so a maximum of 32 becomes "32".
  capabilityClass.SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, std::to_string(maximum)));
  capabilityClass.SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, std::to_string(minimum)));
}

void AddInstance(Core::Capability& capabilityClass, const std::string& value, bool isDefault, bool isCurrent) {
  capabilityClass.AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent)));
}

// standalone only marks which of the two modes is current, so exactly one is; the default is the
// enabled mode either way.
Common::shared_ptr<Core::Capability> StandaloneModeClass(bool standalone, bool emptyNameIsDefault) {
  Common::shared_ptr<Core::Capability> mode = StringClass(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, false);
  // The shortest key name differs by mode, 10 with standalone on and 1 with it off, which is why
  // each mode gets a key class of its own instead of sharing one.
  const struct {
    const char* value;
    bool isDefault, isCurrent;
    int minimum, maximum;
  } kModes[] = {{AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE, true, standalone, 10, kKeyNameListedMaximum},
                {AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE, false, !standalone, 1, kKeyNameListedMaximum}};
  for (const auto& row : kModes) {
    Common::shared_ptr<Core::Capability> instance(
        new Core::CapabilityInstance(Core::AttributeValue(row.value), row.isDefault, row.isCurrent));
    Common::shared_ptr<Core::Capability> key = StringClass(Config::ATTR_NAME_KEK_NAME, true);
    SetLengthLimits(*key, row.minimum, row.maximum);
    AddInstance(*key, std::string(), emptyNameIsDefault, false);
    instance->AddChild(key);
    mode->AddChild(instance);
  }
  return mode;
}

// A master key longer than its field (32 bytes local, 64 remote) is refused, never cut: a 40-character local key
// would be held as its first 32, a weaker key than the one printed to record, opened by any text sharing them.
bool KeyNameFits(const std::string& keyName, bool local) {
  // The limit itself still fits: a local name of 32 bytes passes and one of 33 does not. size()
  // counts bytes, so a character that takes several bytes in UTF-8 uses up more than one.
  const std::size_t maximum = local ? Encryption::kLocalKeyWidth : static_cast<std::size_t>(kRemoteKeyNameMaximum);
  return keyName.size() <= maximum;
}

Core::OperationReturn FailureWithReason(const char* reason) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, reason));
  return result;
}

// Tells a command the controller turned down from one that failed in another way. The SCSI status
// must be "4" and no low-level status may be present; a result carrying both is not taken as a
// refusal.
bool ControllerRefused(const Core::OperationReturn& commandResult) {
  return !commandResult.IsSuccess() && !commandResult.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS) &&
         commandResult.HasAttributeAndIs(Ret::ATTR_NAME_SCSI_COMMAND_STATUS, kInvalidCommandStatus);
}

DriveFacts ReadDriveFacts(const Common::shared_ptr<Core::Device>& controller) {
  namespace LD = Interface::StorageMod::LogicalDrive;
  DriveFacts facts;
  // One matching drive is enough to set a fact, and no later drive clears it. Without logical
  // drives the facts stay as constructed.
  for (const auto& drive : FindLogicalDrives(controller)) {
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
      facts.encrypted = true;
    if (drive->HasAttributeAndIs(Ret::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY))
      facts.withoutKey = true;
    // Waiting counts as well as running, so a rekey or encode that is queued but not yet started
    // is already reported as transforming.
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                                 LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE) ||
        drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                                 LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_TRUE) ||
        drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
                                 LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE) ||
        drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                                 LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING_TRUE))
      facts.transforming = true;
  }
  return facts;
}

}  // namespace Operations::EncryptionDetail
