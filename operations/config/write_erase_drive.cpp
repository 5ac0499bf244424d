/*
 * Decides whether a logical or physical drive may be erased, lists the patterns it can be given,
 * and starts the erase. The filter tests the controller first, then feature support, then the
 * drive's own state, and stops at the first refusal. Both visit methods lead to DoErase, which
 * turns the pattern text into a 16-bit code and either lets a physical drive sanitize itself or
 * sends the code to the controller. A logical drive first has its configuration record rewritten,
 * and the record sensed before that is kept so that it can be written back when the erase request
 * fails.
 */
#include "operations/config/write_erase_drive.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_rebuild.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_association.h"
#include "operations/config/logical_drive_erase_mark.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/delete_logical_drive_filter.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/sanitize.h"
#include "schema/logical_drive_geometry.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Erase = Interface::ConfigMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

// These two bits are ORed into the erase code when the request goes to the controller. Pattern 3
// (0x40) becomes 0x0041 for a physical drive and 0x8041 for a logical one.
constexpr std::uint16_t kStartErase = 0x0001;
constexpr std::uint16_t kLogicalDriveBit = 0x8000;
// The base carries the completion mode and the method is added to it. The low five bits of both
// bases are clear, so adding 0x08 or 0x10 never carries, and bit 0 stays free for kStartErase.
constexpr std::uint16_t kRestrictedBase = 0x80;
constexpr std::uint16_t kUnrestrictedBase = 0xA0;
constexpr std::uint16_t kBlockEraseMethod = 0x08;
constexpr std::uint16_t kOverwriteMethod = 0x10;

const char kNotSupportedComment[] =
    "The controller does not support this feature - (pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)";

// Goes by the type attribute, not by the C++ class, so code that needs members of a Schema class
// still has to cast and test the pointer.
bool IsType(const Core::Device& device, const char* type) { return device.HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type); }

// Returns false in every case, so that a check can record its reason and leave in one return
// statement. A null comment leaves the result's comment unset.
bool Refuse(Core::FilterReturn& result, const char* reason, const char* comment) {
  result.SetUnavailableReason(reason);
  if (comment != nullptr) result.SetComment(comment);
  return false;
}

// The array controller at or below the device's controller, itself first.
Handle FindArrayControllerFrom(const Handle& device) {
  // An empty handle gives an empty handle back, so the result of a failed parent lookup can be
  // passed in directly.
  if (!device) return Handle();
  if (IsType(*device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return device;
  // The search goes depth first and stops at the first array controller found, so with several
  // below the device the order of the children decides.
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
    const Handle found = FindArrayControllerFrom(*it);
    if (found) return found;
  }
  return Handle();
}

// A drive without an erase status passes. Once there is one, any value but aborted or failed
// blocks a new erase, a completed erase included. Physical drives are tested through the same
// logical drive attribute.
bool HasEraseStatusOtherThanAbortedOrFailed(const Core::Device& drive) {
  return drive.HasAttribute(LD::ATTR_NAME_ERASE_STATUS) &&
         !drive.HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_ABORTED) &&
         !drive.HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_FAILED);
}

// The checks run in order and the first that fails supplies the reason shown to the user, so
// moving one changes which reason is reported when several apply.
bool CheckLogicalDrive(Core::FilterReturn& result, const Handle& device) {
  FilterIsNotCaching caching;
  if (!TakeFilterResult(result, caching, device)) return false;
  if (HasEraseStatusOtherThanAbortedOrFailed(*device))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                  "The logical drive erase status is not ATTR_VALUE_ERASE_STATUS_ABORTED or "
                  "ATTR_VALUE_ERASE_STATUS_FAILED");
  // The cast only tests the class: a device that is not a Schema::LogicalDrive object skips the
  // in-use test and goes on to the status checks.
  if (dynamic_cast<Schema::LogicalDrive*>(device.get()) != nullptr && Schema::LogicalDrive::IsVolumeInUse(*device))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS, "The logical drive is mounted (Linux only)");
  // Both values also differ from OK, so this test has to stay ahead of the general status test
  // below, which would otherwise report the less specific reason.
  if (device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS) ||
      device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_QUEUED))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING,
                  "The array status is Initializing - STATUS = ATTR_VALUE_STATUS_RPI_IN_PROGRESS or "
                  "ATTR_VALUE_STATUS_RPI_QUEUED");
  if (!device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                  "The array status is not OK - ATTR_NAME_STATUS != OK");
  // The parent may be empty, so each later use tests the handle before reading from it.
  const Handle parent = device->HasParent() ? device->GetParent() : Handle();
  if (parent && IsType(*parent, A::ATTR_VALUE_TYPE_ARRAY) &&
      parent->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                  "The array status is not OK - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE");
  FilterIsNotBackupLogicalDevice backup;
  if (!TakeFilterResult(result, backup, device)) return false;
  if (device->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "Erase is not supported on cache drives - ATTR_NAME_LOGICAL_DRIVE_TYPE = CACHE");
  // Only the array's last logical drive can go; whether the deletion
  // filter would refuse it for another reason does not matter.
  FilterDeleteableLogicalDrive deleteable;
  const bool last = ApplyFilter(deleteable, device).IsAvailable() && parent && IsType(*parent, A::ATTR_VALUE_TYPE_ARRAY) &&
                    parent->HasAttribute(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) &&
                    parent->GetValueFor(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) ==
                        device->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
  if (!last) return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY, nullptr);
  if (device->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
    return Refuse(result, NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "Erase is not supported on encrypted drives - ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = ON");
  return true;
}

// The filter gets here only for drives that are unassigned or in HBA mode. As with logical drives,
// the first failing check supplies the reason.
bool CheckPhysicalDrive(Core::FilterReturn& result, const Handle& device) {
  if (HasEraseStatusOtherThanAbortedOrFailed(*device))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                  "The physical drive erase status is bad - ATTR_NAME_ERASE_STATUS != ATTR_VALUE_ERASE_STATUS_ABORTED "
                  "or ATTR_VALUE_ERASE_STATUS_FAILED");
  // Any one of the three statuses is enough. A drive that reports no status matches none of them
  // and is refused.
  if (!device->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK) &&
      !device->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE) &&
      !device->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_REBUILDING))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS,
                  "The physical drive status is bad - ATTR_NAME_STATUS != OK or PREDICTIVE_FAILURE or REBUILDING");
  // A drive without this association skips the array checks altogether.
  if (device->HasAssociation(PD::ASSOCIATION_DATA_DRIVE)) {
    const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
    for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
      // Empty entries and devices that are not arrays are passed over. Of the arrays that remain,
      // a single unsuitable one is enough to refuse the drive.
      if (!*it || !IsType(**it, A::ATTR_VALUE_TYPE_ARRAY)) continue;
      const Core::Device& array = **it;
      if (array.HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) ||
          array.HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP) ||
          array.HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE))
        return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                      "The array type is not erasable - ATTR_NAME_ARRAY_TYPE = CACHE or SPLIT_MIRROR_SET_BACKUP_ORPHAN "
                      "or SPLIT_MIRROR_SET_BACKUP or REBUILDING");
      if (array.HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE))
        return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                      "The array has initializing drives- ATTR_NAME_STATUS = "
                      "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE");
      if (array.HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE))
        return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                      "The array has erasing drives- ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE");
    }
  }
  if (device->HasAssociation(PD::ASSOCIATION_ACTIVE_SPARE))
    return Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "The physical drive is not erasable because it's a spare - ASSOCIATION_ACTIVE_SPARE");
  if (device->HasAttributeAndIs(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE))
    return Refuse(result, NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                  "The encrypted physical drive is not erasable - ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = TRUE");
  return true;
}

// Refusals travel in the FilterReturn, which starts out without a reason. The device must not be
// null, since it is dereferenced before the first check.
class WriteEraseDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const bool logical = IsType(*device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    // Matters for physical drives only: the branch for logical drives does not look at it.
    const bool free = device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
                      device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
    // The feature attributes are read from an array controller, which may be the parent controller
    // itself or a device below it, hence the search downwards.
    const Handle controller = FindArrayControllerFrom(FindParentController(device));
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    // With no array controller found, each feature counts as unsupported, so the drive is refused
    // and no empty handle is dereferenced.
    const auto supports = [&controller](const char* name, const char* value) {
      return controller && controller->HasAttributeAndIs(name, value);
    };
    // Logical and physical drives depend on different feature attributes, so a controller may
    // allow one kind of erase and not the other. A configured physical drive is refused before
    // support is looked at, and so gets that reason even where the feature is missing.
    if (logical) {
      if (!supports(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE)) {
        Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED, kNotSupportedComment);
        return result;
      }
    } else if (!free) {
      Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED, "The physical drive is configured");
      return result;
    } else if (!supports(AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE)) {
      Refuse(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED, kNotSupportedComment);
      return result;
    }
    // The return values can be dropped because a failed check has already written its reason into
    // result.
    if (logical)
      CheckLogicalDrive(result, device);
    else if (IsType(*device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
      CheckPhysicalDrive(result, device);
    return result;
  }
};

// The erase code of a pattern; false, with code and sanitize untouched, for
// a text that names none.
bool EraseCodeOf(const std::string& pattern, std::uint16_t base, std::uint16_t& code, bool& sanitize) {
  // For the plain patterns the code column is the whole code; for the sanitize patterns it is only
  // the method part. Crypto scramble has method 0x00, so its code equals the base.
  const struct {
    const char* pattern;
    bool sanitize;
    std::uint16_t code;  // added to the base for the sanitize patterns
  } kCodes[] = {
      {PD::ATTR_VALUE_ERASE_PATTERN_1, false, 0x00},
      {PD::ATTR_VALUE_ERASE_PATTERN_2, false, 0x20},
      {PD::ATTR_VALUE_ERASE_PATTERN_3, false, 0x40},
      {PD::ATTR_VALUE_ERASE_PATTERN_4, false, 0x60},
      {PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, true, 0x00},
      {PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, true, kBlockEraseMethod},
      {PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, true, kOverwriteMethod},
  };
  for (const auto& row : kCodes) {
    // The text must match exactly; there is no trimming or case folding.
    if (pattern != row.pattern) continue;
    sanitize = row.sanitize;
    // Block erase with the restricted base gives 0x80 + 0x08 = 0x88, and overwrite with the
    // unrestricted base gives 0xA0 + 0x10 = 0xB0. Pattern 3 stays 0x40 whatever the base. The sum
    // is an int, hence the cast back to 16 bits.
    code = static_cast<std::uint16_t>(row.sanitize ? base + row.code : row.code);
    return true;
  }
  return false;
}

// Does nothing when bus rescans are switched off, when the handle is empty or when the controller
// is not a SCSIDevice. It reports no outcome, so a rescan cannot change the operation's result.
void RescanHostOf(const Handle& controller) {
  if (!WriteBusRescanType::IsBusRescanEnabled()) return;
  SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
  if (scsi != nullptr) scsi->Rescan();
}

}  // namespace

// Both parameters are the same object seen through two interfaces: drive supplies attributes and
// relations, device carries the commands. The failures that decide the outcome are collected in
// result.
Core::OperationReturn WriteEraseDrive::DoErase(Core::Device& drive, BMICDevice& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Tested before anything is sent, so a missing pattern leaves the drive and its configuration
  // untouched.
  if (!HasArgument(PD::ATTR_NAME_ERASE_PATTERN)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, PD::ATTR_NAME_ERASE_PATTERN, result);
    return result;
  }
  const bool modeGiven = HasArgument(Erase::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE);
  const std::string mode = modeGiven ? GetArgument(Erase::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE) : std::string();
  const bool unrestricted = mode == Erase::ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED;
  // A text that names no pattern is erased as pattern 2 and is no sanitize
  // pattern; a completion mode other than unrestricted is restricted.
  std::uint16_t code = 0x20;
  bool sanitize = false;
  // The return value is not needed: for an unknown text code and sanitize keep the values set
  // above. The base is passed for every pattern but enters the code of the sanitize ones only.
  EraseCodeOf(GetArgument(PD::ATTR_NAME_ERASE_PATTERN), unrestricted ? kUnrestrictedBase : kRestrictedBase, code,
              sanitize);
  const Handle controller = FindParentArrayController(drive.GetSelf());
  const bool physical = IsType(drive, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  // Without a parent array controller this is false, and a physical drive given a sanitize pattern
  // then takes the path on which it erases itself.
  const bool controllerErases =
      controller &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_VESPRA_SUPPORTED_TRUE);
  // `Operations::WriteEraseDrive::SanitizeErase`: the drive erases itself.
  if (sanitize && !controllerErases && physical) {
    Sanitize engine(drive.GetSelf());
    Core::OperationReturn started(Ret::ATTR_VALUE_STATUS_SUCCESS);
    // The code goes over without kStartErase, which belongs to the controller's erase word. This
    // path returns its own result and neither touches a configuration record nor rescans the host.
    engine.StartErase(started, code);
    return started;
  }

  if (physical) {
    // The type attribute does not guarantee the class, and the drive number is needed to address
    // the request. If the cast fails, the operation fails before any command is sent.
    Schema::PhysicalDrive* target = dynamic_cast<Schema::PhysicalDrive*>(&drive);
    if (target == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    // Pattern 4 is sent as 0x60 | 0x01 = 0x61. Sanitize codes come this way too when the
    // controller does the erasing: restricted block erase is sent as 0x88 | 0x01 = 0x89.
    ChangeDriveEraseWord(device, EraseTarget::Physical(target->GetDriveNumber()), code | kStartErase, result);
    return result;
  }

  // A logical drive: marked and unspared first, then the request.
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  // The whole record is read first because it is also written back whole; fields not changed below
  // have to keep their sensed values.
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed;
  bool written = false;
  if (ExecuteAndRecordCommand(sense, device, result)) {
    sensed = sense.GetBuffer();
    // The edits go to marked alone. sensed has to keep the record as it was read, since it is what
    // gets written back if the erase request fails.
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> marked = sensed;
    std::uint8_t* bytes = marked.bytes();
    // ORing sets the mark and leaves the other bits of this byte as they were sensed.
    bytes[kBiosDisableFlagOffset] = static_cast<std::uint8_t>(bytes[kBiosDisableFlagOffset] | kEraseMarkBit);
    if (controller) Schema::LogicalDrive::SetConfigurationTypeCode(controller, device, marked);
    const Handle array = FindArrayOfLogicalDrive(drive.GetSelf());
    // The size of the drive maps is taken from the array's own transport when there is one,
    // otherwise from the logical drive's. It tells ClearSpareAssignmentMaps how many drives to
    // reckon with, while marked.size() gives the length of the record.
    BMICDevice* arrayTransport = array ? dynamic_cast<BMICDevice*>(array.get()) : nullptr;
    ClearSpareAssignmentMaps(bytes, marked.size(),
                             (arrayTransport != nullptr ? *arrayTransport : device).GetMaxPhysicalDrivesSupported());
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
    set.SetBuffer(marked);
    // written becomes true only when both the sense and the set succeed. After a failed sense
    // nothing has been written, so nothing has to be undone.
    written = ExecuteAndRecordCommand(set, device, result);
  }
  // The host is rescanned whatever became of the configuration change.
  RescanHostOf(controller);
  if (!written) {
    // The erase state is read all the same, its outcome not recorded; no
    // erase request follows a failed configuration step.
    SenseControllerCommand<SenseDriveEraseProgressTrait> state;
    (void)state.Execute(&device);
    // The result returned here is the one recorded by the failed sense or set command.
    return result;
  }
  // The request must come after the record is written, since the record carries the erase mark and
  // the cleared spare maps. Pattern 4 is sent as 0x60 | 0x0001 | 0x8000 = 0x8061. On success the
  // changed record stays in place.
  if (ChangeDriveEraseWord(device, EraseTarget::Logical(number), code | kStartErase | kLogicalDriveBit, result))
    return result;
  // No erase will run: the drive gets its record back, and the erase's
  // failure stays the result. Kept: left as written, a refused request
  // would leave the logical drive marked erased and unspared with no
  // erase to clear the mark.
  Core::OperationReturn restore(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The outcome of this write goes into restore, which is then dropped, so a successful write-back
  // cannot make the failed erase look like a success.
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> back(number);
  back.SetBuffer(sensed);
  ExecuteAndRecordCommand(back, device, restore);
  // The first rescan took place while the changed record was in force, so the host is rescanned
  // once more after the old one has been sent.
  RescanHostOf(controller);
  return result;
}

Core::OperationReturn WriteEraseDrive::visit(Schema::LogicalDrive& drive) { return DoErase(drive, drive); }

Core::OperationReturn WriteEraseDrive::visit(Schema::PhysicalDrive& drive) { return DoErase(drive, drive); }

// Builds a tree: the root holds the pattern list, the list holds the patterns, and each sanitize
// pattern holds the completion modes as its child. Plain patterns carry no modes.
Common::shared_ptr<Core::Capability> WriteEraseDrive::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  namespace P = ParameterCapabilities;
  CapabilityHandle root(new Core::Capability());
  CapabilityHandle patterns = P::ListParameter(PD::ATTR_NAME_ERASE_PATTERN);
  if (IsType(*device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
      device->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE)) {
    // The completion mode belongs to the sanitize patterns alone.
    CapabilityHandle modes = P::ListParameter(Erase::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE);
    P::AddValue(modes, Erase::ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED, true, false);
    // The unrestricted mode is listed only if the drive reports support for it; the restricted
    // mode comes with sanitize support itself.
    if (device->IsTrue(PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED))
      P::AddValue(modes, Erase::ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED, false, false);
    const struct {
      const char* supported;
      const char* pattern;
    } kMethods[] = {
        {PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE},
        {PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE},
        {PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED, PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE},
    };
    for (const auto& method : kMethods) {
      // Each method has its own support attribute, so a drive that can sanitize may still offer
      // only some of the three patterns, or none.
      if (!device->IsTrue(method.supported)) continue;
      CapabilityHandle instance(new Core::CapabilityInstance(Core::AttributeValue(method.pattern), false, false));
      // The same list of modes is attached to every sanitize pattern, so a change to it would show
      // under all of them.
      instance->AddChild(modes);
      patterns->AddChild(instance);
    }
  }
  // These three are offered whatever the drive supports. Pattern 1 is not listed, although
  // EraseCodeOf accepts it and gives it code 0x00.
  P::AddValue(patterns, PD::ATTR_VALUE_ERASE_PATTERN_4, true, false);
  P::AddValue(patterns, PD::ATTR_VALUE_ERASE_PATTERN_3, false, false);
  P::AddValue(patterns, PD::ATTR_VALUE_ERASE_PATTERN_2, false, false);
  root->AddChild(patterns);
  return root;
}

std::string WriteEraseDrive::nameImpl() const { return Erase::OPERATION_WRITE_ERASE_DRIVE; }

// The filter has no members, so nothing is carried over from one device to the next.
Common::shared_ptr<Core::Filter> WriteEraseDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteEraseDriveFilter());
}

}  // namespace Operations
