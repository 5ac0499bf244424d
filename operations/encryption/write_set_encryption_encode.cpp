#include "operations/encryption/write_set_encryption_encode.h"

#include <vector>

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/encryption/unit_encryption_parts.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/filter_support.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array_controller.h"

namespace A = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using EncryptionDetail::GivenPassword;
using FilterSupport::Is;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint32_t kLogicalDriveUnit = 0;
constexpr std::uint32_t kPhysicalDriveUnit = 1;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kTypePhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char* const kTypePhysicalDrive4Kn = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

// The physical-drive branch of the filter.
Core::FilterReturn ApplyToPhysicalDrive(const Handle& drive, const Handle& controller) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
  if (result.IsAvailable()) EncryptionDetail::RefuseEncryptionDisabled(controller, result);
  if (result.IsAvailable()) result = FilterControllerStatus().Apply(drive);
  if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(controller);
  if (!Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                          "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
  }
  if (result.IsAvailable() && Is(drive, V::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, V::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT,
                          "The physical drive is already encrypted");
  }
  if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
  return result;
}

class WriteSetEncryptionEncodeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    const Handle controller = FindParentArrayController(device);
    const std::string type = FilterSupport::TypeOf(device);
    if (type == kTypePhysicalDrive) return ApplyToPhysicalDrive(device, controller);

    Core::FilterReturn result;
    if (type == kTypePhysicalDrive4Kn) result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (result.IsAvailable()) EncryptionDetail::RefuseEncryptionDisabled(controller, result);
    if (result.IsAvailable()) result = FilterTransformationCapable().Apply(device);
    if (result.IsAvailable()) result = FilterControllerStatus().Apply(device);
    if (result.IsAvailable()) result = FilterCacheStatus().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(controller);
    if (result.IsAvailable()) result = FilterIsNotBackupSet().Apply(device);

    if (type == kTypeArray) {
      // The array's own type and state are reported even over an earlier
      // refusal.
      if (!EncryptionDetail::RefuseArrayType(device, true, result))
        EncryptionDetail::RefuseArrayStatus(device, true, result);
      if (result.IsAvailable() && EncryptionDetail::FindUnitCandidates(device, false).empty()) {
        FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT,
                              "All volumes are already encrypted or not applicable");
      }
      if (result.IsAvailable()) result = FilterArrayTransformationCapable().Apply(device);
      if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
      return result;
    }

    if (!Is(device, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                            "The volume status is not OK - ATTR_NAME_STATUS != OK");
    }
    if (result.IsAvailable() &&
        Is(device, V::ATTR_NAME_CACHING_ASSOCIATION, V::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
      result = FilterIsCacheVolumeStatusOK().Apply(device);
    }
    if (result.IsAvailable()) {
      const auto arrays = FindParentArrays(device);
      if (!arrays.empty()) {
        const Handle& array = *arrays.begin();
        if (!EncryptionDetail::RefuseArrayType(array, false, result))
          EncryptionDetail::RefuseArrayStatus(array, false, result);
        if (result.IsAvailable()) result = FilterArrayTransformationCapable().Apply(array);
      }
    }
    if (result.IsAvailable() &&
        Is(device, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT,
                            "The volume is already encrypted");
    }
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
    return result;
  }
};

Schema::ArrayController* ControllerOf(Core::Device& device) {
  return dynamic_cast<Schema::ArrayController*>(FindParentArrayController(device.GetSelf()).get());
}

}  // namespace

bool WriteSetEncryptionEncode::ReadPreserveFlag(bool& keepData, Core::OperationReturn& result) const {
  const std::string text = GetArgument(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA);
  keepData = text == V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE;
  // Only the one value discards the data: read as false, a mistyped text
  // ("FALSE", or "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_NO") would
  // throw the drive's data away; it is refused with nothing sent.
  if (keepData || text == V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE) return true;
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, result);
  return false;
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, result);
    return result;
  }
  bool keepData = false;
  if (!ReadPreserveFlag(keepData, result)) return result;
  Encryption encryption(ControllerOf(drive));
  bool loggedInHere = false;
  EncryptionDetail::EnsureEncryptionLogin(*this, encryption, loggedInHere, result, GivenPassword::kOnlyWithoutLogin);
  if (result.IsSuccess())
    encryption.EncodeUnit(kLogicalDriveUnit, Schema::LogicalDrive::GetDriveNumber(drive), keepData, result);
  if (loggedInHere) encryption.Logout();
  return result;
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  bool keepData = false;
  if (HasArgument(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA) && !ReadPreserveFlag(keepData, result)) return result;
  Encryption encryption(ControllerOf(drive));
  bool loggedInHere = false;
  EncryptionDetail::EnsureEncryptionLogin(*this, encryption, loggedInHere, result, GivenPassword::kOnlyWithoutLogin);
  if (result.IsSuccess()) encryption.EncodeUnit(kPhysicalDriveUnit, drive.GetDriveNumber(), keepData, result);
  if (loggedInHere) encryption.Logout();
  return result;
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, result);
    return result;
  }
  bool keepData = false;
  if (!ReadPreserveFlag(keepData, result)) return result;
  Encryption encryption(ControllerOf(array));
  EncryptionDetail::SendToArrayUnits(*this, encryption, EncryptionDetail::FindUnitCandidates(array.GetSelf(), false),
                                     result, [&](std::uint32_t number, Core::OperationReturn& own) {
                                       encryption.EncodeUnit(kLogicalDriveUnit, number, keepData, own);
                                     });
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionEncode::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const Common::shared_ptr<Core::Capability> preserve =
      EncryptionDetail::StringClass(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, false);
  EncryptionDetail::AddInstance(*preserve, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE, false, false);
  if (FilterSupport::TypeOf(device) != kTypePhysicalDrive)
    EncryptionDetail::AddInstance(*preserve, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE, true, false);
  root->AddChild(preserve);
  EncryptionDetail::AddLoginClasses(*root, FindParentArrayController(device));
  if (FilterSupport::TypeOf(device) == kTypeArray)
    EncryptionDetail::AddUnitClass(*root, EncryptionDetail::FindUnitCandidates(device, false));
  return root;
}

std::string WriteSetEncryptionEncode::nameImpl() const { return V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionEncode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEncodeFilter());
}

}  // namespace Operations
