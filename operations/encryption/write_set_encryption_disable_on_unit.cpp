#include "operations/encryption/write_set_encryption_disable_on_unit.h"

#include <vector>

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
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
using EncryptionDetail::GivenPassword;
using FilterSupport::Is;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint32_t kLogicalDriveUnit = 0;
constexpr std::uint32_t kPhysicalDriveUnit = 1;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kTypePhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char* const kTypePhysicalDrive4Kn = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

Core::FilterReturn ApplyToPhysicalDrive(const Handle& drive, const Handle& controller) {
  Core::FilterReturn result = FilterControllerStatus().Apply(drive);
  if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(controller);
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                          "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
  }
  if (result.IsAvailable() &&
      !Is(drive, V::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, V::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The physical drive is not encrypted");
  }
  if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
  return result;
}

// Every step runs only while the result is still available.
class WriteSetEncryptionDisableOnUnitFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    const Handle controller = FindParentArrayController(device);
    const std::string type = FilterSupport::TypeOf(device);
    Core::FilterReturn result;
    if (type == kTypePhysicalDrive4Kn) {
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (result.IsAvailable()) EncryptionDetail::RefuseEncryptionDisabled(controller, result);
    if (!result.IsAvailable()) return result;
    if (type == kTypePhysicalDrive) return ApplyToPhysicalDrive(device, controller);
    result = FilterTransformationCapable().Apply(device);
    if (result.IsAvailable()) result = FilterControllerStatus().Apply(device);
    if (result.IsAvailable()) result = FilterCacheStatus().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionStatus().Apply(controller);
    if (result.IsAvailable()) result = FilterIsNotBackupSet().Apply(device);
    if (!result.IsAvailable()) return result;

    if (type == kTypeArray) {
      if (EncryptionDetail::RefuseArrayType(device, true, result) ||
          EncryptionDetail::RefuseArrayStatus(device, true, result)) {
        return result;
      }
      if (EncryptionDetail::FindUnitCandidates(device, true).empty()) {
        FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "No volumes are encrypted");
        return result;
      }
      return FilterEncryptionCheckControllerLockout().Apply(controller);
    }

    if (!Is(device, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                            "The volume status is not OK - ATTR_NAME_STATUS != OK");
      return result;
    }
    if (Is(device, V::ATTR_NAME_CACHING_ASSOCIATION, V::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
      result = FilterIsCacheVolumeStatusOK().Apply(device);
      if (!result.IsAvailable()) return result;
    }
    const auto arrays = FindParentArrays(device);
    if (!arrays.empty() && (EncryptionDetail::RefuseArrayType(*arrays.begin(), false, result) ||
                            EncryptionDetail::RefuseArrayStatus(*arrays.begin(), false, result))) {
      return result;
    }
    if (Is(device, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "The volume is not encrypted");
      return result;
    }
    return FilterEncryptionCheckControllerLockout().Apply(controller);
  }
};

Schema::ArrayController* ControllerOf(Core::Device& device) {
  return dynamic_cast<Schema::ArrayController*>(FindParentArrayController(device.GetSelf()).get());
}

}  // namespace

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(drive));
  bool loggedInHere = false;
  EncryptionDetail::EnsureEncryptionLogin(*this, encryption, loggedInHere, result, GivenPassword::kOnlyWithoutLogin);
  if (result.IsSuccess())
    encryption.DisableOnUnit(kLogicalDriveUnit, Schema::LogicalDrive::GetDriveNumber(drive), result);
  if (loggedInHere) encryption.Logout();
  return result;
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(drive));
  bool loggedInHere = false;
  EncryptionDetail::EnsureEncryptionLogin(*this, encryption, loggedInHere, result, GivenPassword::kOnlyWithoutLogin);
  if (result.IsSuccess()) encryption.DisableOnUnit(kPhysicalDriveUnit, drive.GetDriveNumber(), result);
  if (loggedInHere) encryption.Logout();
  return result;
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(array));
  EncryptionDetail::SendToArrayUnits(*this, encryption, EncryptionDetail::FindUnitCandidates(array.GetSelf(), true),
                                     result, [&](std::uint32_t number, Core::OperationReturn& own) {
                                       encryption.DisableOnUnit(kLogicalDriveUnit, number, own);
                                     });
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionDisableOnUnit::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  EncryptionDetail::AddLoginClasses(*root, FindParentArrayController(device));
  if (FilterSupport::TypeOf(device) == kTypeArray)
    EncryptionDetail::AddUnitClass(*root, EncryptionDetail::FindUnitCandidates(device, true));
  return root;
}

std::string WriteSetEncryptionDisableOnUnit::nameImpl() const { return V::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionDisableOnUnit::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionDisableOnUnitFilter());
}

}  // namespace Operations
