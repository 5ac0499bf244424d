#include "operations/encryption/write_set_encryption_drive_options.h"

#include <vector>

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/encryption/unit_encryption_parts.h"
#include "operations/encryption/volatile_key_checks.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"
#include "schema/array_controller.h"

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Config = Interface::ConfigMod::ArrayController;
using FilterSupport::Is;
using FilterSupport::Refuse;
using EncryptionDetail::FailureWithReason;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint16_t kLogicalDriveType = 0;
constexpr std::uint16_t kPhysicalDriveType = 1;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kTypeLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char* const kTypePhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

// The logical drives below device that may have volatile keys, in order.
DeviceList Candidates(const Handle& device) {
  DeviceList candidates;
  for (const auto& drive : FindLogicalDrives(device)) {
    Core::FilterReturn check;
    CheckVolatileKeyCandidate(drive, check);
    if (check.IsAvailable()) candidates.push_back(drive);
  }
  return candidates;
}

// Refuses result when the first array of device holds a volume that waits
// for its key: its keys cannot be changed then.
void RefuseMissingKey(const Handle& device, Core::FilterReturn& result) {
  if (!result.IsAvailable()) return;
  const auto arrays = FindParentArrays(device);
  if (arrays.empty() || !HasVolumeWithoutKey(*arrays.begin())) return;
  Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
         "Can't modify volatile keys when there is a volume in the array with a missing key");
}

class WriteSetEncryptionDriveOptionsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    const Handle controller = FindParentArrayController(device);
    Core::FilterReturn result;
    if (!Is(controller, V::ATTR_NAME_ENCRYPTION_ENABLED, V::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    if (result.IsAvailable())
      result = FilterEncryptionCheckPrivilege().Apply(controller, Config::kCapabilityCanSetVolatileKeys);
    if (result.IsAvailable()) result = FilterControllerStatus().Apply(controller);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
    if (!result.IsAvailable()) return result;

    const std::string type = FilterSupport::TypeOf(device);
    if (type == kTypePhysicalDrive) {
      result = CheckVolatileKeyPhysicalDrive(device, controller, PhysicalVolatility::kMustNotBeVolatile);
    } else if (type == kTypeLogicalDrive) {
      result = FilterIsNotBackupSet().Apply(device);
      CheckVolatileKeyCandidate(device, result);
      RefuseMissingKey(device, result);
    } else {
      if (Candidates(device).empty())
        Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "No logical drives are candidates for this command");
      RefuseMissingKey(device, result);
    }
    return result;
  }
};

Schema::ArrayController* ControllerOf(Core::Device& device) {
  return dynamic_cast<Schema::ArrayController*>(FindParentController(device.GetSelf()).get());
}

}  // namespace

bool WriteSetEncryptionDriveOptions::ReadLogicalDriveValues(std::uint16_t& feature, std::uint16_t& option,
                                                            Core::OperationReturn& result) const {
  const bool backup = HasArgumentAndIs(V::ATTR_NAME_VOLATILE_KEY_ACTION, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP);
  const std::string value = HasArgument(V::ATTR_NAME_VOLATILE_KEY) ? GetArgument(V::ATTR_NAME_VOLATILE_KEY) : "";
  if (value == V::ATTR_VALUE_VOLATILE_KEY_TRUE) {
    feature = backup ? 1 : 0;
    option = backup ? 3 : 1;
    return true;
  }
  if (value == V::ATTR_VALUE_VOLATILE_KEY_FALSE) {
    feature = 0;
    option = 0;
    return true;
  }
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, V::ATTR_NAME_VOLATILE_KEY, result);
  return false;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(drive));
  if (!encryption.IsLoginValid()) return FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  std::uint16_t feature = 0;
  std::uint16_t option = 0;
  if (!ReadLogicalDriveValues(feature, option, result)) return result;
  encryption.SetDriveFeatures(Schema::LogicalDrive::GetDriveNumber(drive), feature, option, kLogicalDriveType, result);
  return result;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(array));
  if (!encryption.IsLoginValid()) return FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  std::uint16_t feature = 0;
  std::uint16_t option = 0;
  if (!ReadLogicalDriveValues(feature, option, result)) return result;
  // Only the array's own candidates, every one checked before the first
  // request: an id of any other drive of the controller sends nothing.
  std::vector<std::uint32_t> numbers;
  if (!EncryptionDetail::CheckedUnitNumbers(*this, Candidates(array.GetSelf()), numbers, result)) return result;
  EncryptionDetail::SendToCheckedUnits(*this, numbers, result, [&](std::uint32_t number, Core::OperationReturn& own) {
    encryption.SetDriveFeatures(number, feature, option, kLogicalDriveType, own);
  });
  return result;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::PhysicalDrive& drive) {
  return SetPhysicalDriveVolatileKeys(*this, drive);
}

Core::OperationReturn SetPhysicalDriveVolatileKeys(const Core::DeviceOperation& operation, Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(drive));
  if (!encryption.IsLoginValid()) return FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  // No setting named: nothing to send, success.
  if (!operation.HasArgument(V::ATTR_NAME_VOLATILE_KEY)) return result;
  // Only the two values: read as any other value, a mistyped
  // "ATTR_VALUE_VOLATILE_KEY_ON" would turn the drive's volatile keys off.
  const std::string value = operation.GetArgument(V::ATTR_NAME_VOLATILE_KEY);
  if (value != V::ATTR_VALUE_VOLATILE_KEY_TRUE && value != V::ATTR_VALUE_VOLATILE_KEY_FALSE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, V::ATTR_NAME_VOLATILE_KEY, result);
    return result;
  }
  encryption.SetDriveFeatures(drive.GetDriveNumber(), 0, value == V::ATTR_VALUE_VOLATILE_KEY_TRUE ? 1 : 0,
                              kPhysicalDriveType, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionDriveOptions::pCapabilitiesImpl(Handle device) {
  const Handle controller = FindParentController(device);
  const std::string type = FilterSupport::TypeOf(device);
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  if (type == kTypeArray) {
    const Common::shared_ptr<Core::Capability> units(new Core::CapabilityClass(
        Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    for (const auto& drive : Candidates(device)) {
      EncryptionDetail::AddInstance(*units, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false,
                                    Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                                       V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE));
    }
    root->AddChild(units);
  }
  const bool logical = type == kTypeLogicalDrive;
  const bool keysVolatile = (logical && device->IsTrue(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE)) ||
                            (type == kTypePhysicalDrive && device->IsTrue(V::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE));
  const Common::shared_ptr<Core::Capability> keys = EncryptionDetail::StringClass(V::ATTR_NAME_VOLATILE_KEY, false);
  const Common::shared_ptr<Core::Capability> on(
      new Core::CapabilityInstance(Core::AttributeValue(V::ATTR_VALUE_VOLATILE_KEY_TRUE), false, keysVolatile));
  if (Is(controller, V::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, V::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE)) {
    const Common::shared_ptr<Core::Capability> action =
        EncryptionDetail::StringClass(V::ATTR_NAME_VOLATILE_KEY_ACTION, false);
    EncryptionDetail::AddInstance(*action, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, true, true);
    on->AddChild(action);
  }
  keys->AddChild(on);
  EncryptionDetail::AddInstance(*keys, V::ATTR_VALUE_VOLATILE_KEY_FALSE, true, logical && !keysVolatile);
  root->AddChild(keys);
  return root;
}

std::string WriteSetEncryptionDriveOptions::nameImpl() const { return V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionDriveOptions::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionDriveOptionsFilter());
}

}  // namespace Operations
