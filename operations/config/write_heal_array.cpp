/*
 * Replaces the failed data drives of an array with unassigned ones in a single planned change. The
 * filter decides whether healing is possible; it consults the capability tree late, after its own
 * checks of the controller and the array. The tree counts the failed drives and offers suitable
 * replacements, smallest first. The visit builds that tree again and takes no drive that is not in
 * it. It then edits the array's drive maps, hands them to a virtual array model and commits the
 * model, so a refusal before the commit leaves the array's layout as it was.
 */
#include "operations/config/write_heal_array.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/sort_devices_by_attribute.h"
#include "schema/logical_drive_texts.h"
#include "schema/physical_drive.h"

namespace CA = Interface::ConfigMod::Array;
namespace Controller = Interface::StorageMod::ArrayController;
namespace LogicalDrive = Interface::StorageMod::LogicalDrive;
namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

namespace Operations {

namespace {

using namespace ArrayChangeFrame;

char const* const kOperation = Interface::ConfigMod::Array::OPERATION_WRITE_HEAL_ARRAY;
const char kNoFailedDrives[] = "ATTR_VALUE_UNAVAILABLE_REASON_NO_FAILED_DRIVES";
const char* const kErasing = V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE;
const char* const kNoDrives = Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;
const char* const kTooSmall = CA::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL;
const char* const kWrongCount = CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS;

// Both failure statuses count. A predictive failure does not, so such a drive keeps its place in
// the array and needs no replacement.
bool IsFailed(const Core::Device& drive) {
  const std::string status = drive.GetValueFor(PD::ATTR_NAME_STATUS);
  return status == PD::ATTR_VALUE_STATUS_FAILED || status == PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA;
}

// A null array, a missing association and an empty one all give an empty list. Null members are
// left out, so callers may dereference each handle without a test.
std::vector<Handle> Associated(const Handle& array, const char* association) {
  std::vector<Handle> drives;
  if (!array || !array->HasAssociation(association)) return drives;
  const Common::shared_ptr<Core::DeviceAssociation> members = array->GetAssociation(association);
  if (!members) return drives;
  for (auto it = members->Begin(); it != members->End(); ++it)
    if (*it) drives.push_back(*it);
  return drives;
}

// A null comment or advice is left unset in the result; the reason is required.
void Unavailable(Core::FilterReturn& result, const char* reason, const char* comment, const char* advice) {
  result.SetUnavailableReason(reason);
  if (comment != nullptr) result.SetComment(comment);
  if (advice != nullptr) result.SetFixAdvice(advice);
}

// The encryption states of the array's logical drives that keep heal away.
void CheckEncryption(Core::FilterReturn& result, const Handle& array, const Handle& controller) {
  // Two flags instead of one, because the attribute may be absent or hold another value. Both are
  // false then, and neither the plaintext tests nor the test for disabled encryption applies.
  const bool on = controller->HasAttributeAndIs(Controller::ATTR_NAME_ENCRYPTION_ENABLED, Controller::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
  const bool off = controller->HasAttributeAndIs(Controller::ATTR_NAME_ENCRYPTION_ENABLED, Controller::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE);
  const char kMissingKeysAdvice[] = "Import the volume with the correct keys";
  for (const Handle& drive : FindLogicalDrives(array)) {
    const bool failed = drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED);
    if (on && drive->HasAttributeAndIs(LogicalDrive::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF)) {
      // The login matters for a failed plaintext drive, which healing lays out anew; a plaintext
      // drive that still works is not held to it. An expired login is told apart from none at all,
      // since the second test is reached only when a user is logged in.
      if (failed) {
        Encryption encryption(controller);
        if (!encryption.IsLoggedIn())
          Unavailable(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN,
                      "There is no encryption user logged in on this controller", "Log in to the controller");
        else if (!encryption.IsLoginValid())
          Unavailable(result, Why::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT,
                      "There is an encryption user logged in on this controller but the login has timed out",
                      "Log in to the controller");
      }
      if (controller->HasAttributeAndIs(Controller::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                        Controller::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE))
        Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_PLAINTEXT_VOLUMES_NOT_ENABLED",
                    "One or more failed volumes are plaintext but the encryption is enabled and the controller mode "
                    "does not allow plaintext volumes",
                    "Enabled plaintext volumes in the encryption configuration");
    }
    // From here on each test first asks whether the result is still available, so a reason already
    // set for this drive is not replaced by a later one.
    if (result.IsAvailable() && off &&
        drive->HasAttributeAndIs(LogicalDrive::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LogicalDrive::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
      Unavailable(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
                  "There is an encrypted volume in this array but encryption is disabled", "Enable encryption");
    if (result.IsAvailable() &&
        drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LogicalDrive::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY))
      Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS",
                  "There is an encrypted volume in this array with missing keys - "
                  "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY",
                  kMissingKeysAdvice);
    // Waiting for a key does not keep heal away when the logical drive has failed; for a drive in
    // any other status it does.
    if (result.IsAvailable() && !failed &&
        drive->HasAttributeAndIs(LogicalDrive::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,
                                 V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE))
      Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS",
                  "There is an encrypted volume in this array with missing keys - "
                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE",
                  kMissingKeysAdvice);
    // Leaves at the first logical drive that gives a reason; going on could replace it with the
    // reason of a later drive.
    if (!result.IsAvailable()) return;
  }
}

// The tests run in a fixed order and the first refusal ends them, so the user sees the reason of
// the earliest test that fails. The checks for cache memory, an OK array and an array without
// logical drives come before the transformation test, which sends a command for each logical
// drive. The capability tree is consulted after that, and the encryption states are looked at
// last.
class WriteHealArrayFilter : public TreeFilter<WriteHealArray> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
    Handle controller = array != nullptr ? FindParentController(device) : Handle();
    // The parent that was found is searched depth first for a device of the array controller type.
    // If there is none, the handle becomes null and the operation is unavailable with no reason
    // given.
    if (controller) {
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
      controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
    if (array == nullptr || !controller) {
      result.SetAvailable(false);
      return result;
    }
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    // The lockout is a matter of the controller, so this filter is given the controller, while the
    // filters around it are given the array.
    FilterEncryptionCheckControllerLockout lockout;
    if (!TakeFilterResult(result, lockout, controller)) return result;
    if (!controller->HasAttribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) ||
        controller->GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) == "0") {
      Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
                  "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
                  "Repair or add a cache board");
      return result;
    }
    // Only the exact OK status ends here. An array with any other status, or with none, goes on to
    // the tests below.
    if (device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK,
                  "There are no failed or degraded arrays to heal", nullptr);
      return result;
    }
    // Without logical drives there is nothing to lay out again, so the operation is withdrawn
    // without a reason.
    if (array->GetLogicalDriveMap().IsEmpty()) {
      result.SetAvailable(false);
      return result;
    }
    if (!WriteHealArray::IsArrayFreeOfTransformations(device)) {
      Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
                  "The array has a transformation in progress", "Wait for the transformation to complete");
      return result;
    }
    FilterIsNotBackupLogicalDevice notBackup;
    if (!TakeFilterResult(result, notBackup, device)) return result;
    // On the primary half of a split mirror set every logical drive has to be RAID 1 or RAID 10.
    // One RAID 5 drive beside a RAID 1 drive is enough to refuse the whole array.
    if (device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY)) {
      for (const Handle& drive : FindLogicalDrives(device)) {
        const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
        if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) continue;
        Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                    "Heal Array only supports RAID1 or RAID10 on array type  SPLIT_MIRROR_SET_PRIMARY", nullptr);
        return result;
      }
    }
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    FilterCacheStatus cache;
    if (!TakeFilterResult(result, cache, device)) return result;
    // The tree states its own refusals on its root: no failed drives, a drive being erased or too
    // few replacements. Asking it here keeps those rules in one place, shared with the visit.
    if (!PassTreeReason(result, operation(), device)) return result;
    CheckEncryption(result, device, controller);
    return result;
  }
};

}  // namespace

bool WriteHealArray::IsArrayFreeOfTransformations(const Handle& array) {
  Schema::Array* device = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  // A null handle or a device that is not an array counts as free of transformations, so this
  // answer alone does not show that there is an array to heal.
  if (device == nullptr) return true;
  const LogicalDriveMap& drives = device->GetLogicalDriveMap();
  static const char* const kTransforming[] = {
      LD::ATTR_VALUE_STATUS_RECOVERING,           LD::ATTR_VALUE_STATUS_EXPANDING,
      LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS,      LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
      LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
      LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
  };
  // The map is indexed by logical drive number. The loop runs over its whole capacity and skips
  // the clear bits, because the numbers of an array's drives need not be consecutive.
  for (std::uint32_t number = 0; number < drives.GetCapacity(); ++number) {
    if (!drives.IsSet(number)) continue;
    // A fresh result for each drive keeps a failed sense from affecting the next drive, and
    // nothing of it reaches the caller. The status is sensed from the controller here and not
    // taken from the drive's attributes.
    Core::OperationReturn scratch(Ret::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(static_cast<std::uint16_t>(number));
    if (!ExecuteAndRecordCommand(status, *device, scratch) || !scratch.IsSuccess()) continue;
    // The sensed status is turned into the same text that the attributes use and compared with the
    // list as a whole. A status outside the list, such as failed, does not stand in the way of
    // healing.
    const std::string text = Schema::LogicalDriveTexts::GetStatusText(*status.GetBuffer());
    for (const char* transforming : kTransforming)
      if (text == transforming) return false;
  }
  return true;
}

// Counts the failed data drives, collects the drives that match the array, sorts them by size and
// offers those that pass the status, capacity and assignment tests. The visit relies on the same
// tests through this tree, so a rule changed here changes what the visit accepts too.
CapHandle WriteHealArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  // A refusal is a root without children that carries the reason as an attribute, never a null
  // handle, so callers can read the root in either case.
  const auto unavailable = [&root](const char* reason) {
    root->SetAttribute(Core::Attribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(reason)));
    return root;
  };
  // A drive is counted once: a failed one is never also counted as erasing. Spares are not looked
  // at, so an array whose only failed drives are spares ends with a count of 0 and is not offered
  // healing.
  unsigned failed = 0;
  unsigned erasing = 0;
  for (const Handle& drive : Associated(device, A::ASSOCIATION_DATA_DRIVE)) {
    if (IsFailed(*drive)) ++failed;
    else if (drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS)) ++erasing;
  }
  if (failed == 0) return unavailable(kNoFailedDrives);
  // A single data drive under erase withholds the whole offer, even when enough replacements
  // exist.
  if (erasing != 0) return unavailable(kErasing);
  const Handle controller = FindParentController(device);
  if (!controller) return unavailable(kNoDrives);
  const std::string interface = device->GetValueFor(A::ATTR_NAME_INTERFACE);
  const std::string recording = device->GetValueFor(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  // Replacements have to match the array in both interface and recording support. Drives that
  // differ in either are dropped before the sort.
  std::vector<Handle> candidates;
  for (const Handle& drive : FindPhysicalDrives(controller))
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, interface) &&
        drive->HasAttributeAndIs(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording))
      candidates.push_back(drive);
  // Smallest first, drives of one size in the order the neighbour-exchange
  // passes leave them.
  SortDevicesByAttribute<unsigned long long>(candidates.begin(), candidates.end(), SortKey(PD::ATTR_NAME_TOTAL_BLOCKS, false));
  // These two sizes bound the search: a replacement has to hold what the array needs on each
  // drive, and the smallest spare has to remain able to stand in for it.
  const std::uint64_t needed = GetRequiredBlocksPerDrive(device);
  const std::uint64_t smallestSpare = GetMinimumSpareDriveBlocks(device);
  // With predictive spare rebuild enabled, a drive that predicts its own failure is no
  // replacement. With it disabled, such a drive stays a candidate as long as the general status
  // rule calls it usable.
  const bool psr = controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                 AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  // The count is exactly the number of failed drives, so there is no step between permitted counts
  // and the increment attribute is taken off again.
  const CapHandle drives = Change::DriveClass(failed, failed, 1);
  drives->RemoveAttribute(Interface::NIMBMod::Capability::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  unsigned offered = 0;
  for (const Handle& drive : candidates) {
    const std::string status = WeighedDriveStatus(*drive);
    if (!IsPhysicalDriveStatusUsable(status)) continue;
    if (status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE && psr) continue;
    if (!IsDriveCapacitySuitable(drive, needed, smallestSpare)) continue;
    if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) continue;
    // The candidates come smallest first, so the defaults are the smallest suitable drives. With 2
    // failed drives and 5 suitable ones, the first two are offered as defaults, while offered is 0
    // and 1, and the other three as plain choices.
    Change::OfferDrive(drives, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), offered < failed);
    ++offered;
  }
  // A partial heal is not offered: with 3 failed drives and 2 suitable ones the tree is refused,
  // although two places could be filled.
  if (offered < failed) return unavailable(kNoDrives);
  root->AddChild(drives);
  return root;
}

// Takes the failed drives out of the maps, puts the named replacements in and commits the result
// as one plan. Arguments are checked in full before the model is created, so a bad id late in the
// list leaves nothing half done.
Core::OperationReturn WriteHealArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controller = FindParentController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  // These maps hold the new drive set. They are edited below and take effect only once they are
  // given to the plan and committed.
  PhysicalDriveMap data = array.GetDataDriveMap();
  PhysicalDriveMap spares = array.GetSpareDriveMap();
  unsigned failed = 0;
  unsigned failedSpares = 0;
  // The drives the array is laid over once healed.
  std::vector<Handle> members;
  for (const Handle& drive : Associated(self, A::ASSOCIATION_DATA_DRIVE)) {
    const Schema::PhysicalDrive* member = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    if (member == nullptr) continue;
    if (!IsFailed(*drive)) {
      // A working drive stays set in the data map and is also remembered as a member, because its
      // size counts when the healed array is measured below.
      members.push_back(drive);
      continue;
    }
    data.Clear(member->GetDriveNumber());
    ++failed;
  }
  // Failed spares are dropped and not replaced. Their number plays no part in how many
  // replacements have to be named; it only decides whether the result mentions the removal.
  for (const Handle& drive : Associated(self, A::ASSOCIATION_SPARE_DRIVE)) {
    const Schema::PhysicalDrive* member = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
    if (member == nullptr || !IsFailed(*drive)) continue;
    spares.Clear(member->GetDriveNumber());
    ++failedSpares;
  }
  // The tree is built anew at this point, so the names are judged by the drives' present state and
  // not by the tree the caller chose from.
  const CapHandle offered = Change::ChildClass(pCapabilitiesImpl(self), Dev::ATTR_NAME_UNIQUE_ID);
  const std::uint64_t needed = GetRequiredBlocksPerDrive(self);
  std::vector<std::string> taken;
  for (const std::string& id : Change::NamedDriveIds(*this)) {
    const Handle found = Change::FindDrive(controller, id);
    const Schema::PhysicalDrive* drive = found ? dynamic_cast<const Schema::PhysicalDrive*>(found.get()) : nullptr;
    // Only a drive the tree offers may take a failed drive's place, and
    // each only once: a drive named twice would count twice against the
    // failed drives while taking one place.
    if (drive == nullptr || !Change::Offers(offered, id) ||
        std::find(taken.begin(), taken.end(), id) != taken.end())
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    // The size test needs both counts: a drive lacking either has a usable
    // size of 0 here, which is never refused as too small.
    const std::uint64_t usable =
        found->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS) && found->HasAttribute(PD::ATTR_NAME_RIS_BLOCKS)
            ? Common::StringToNumber<unsigned long long>(found->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS)) -
                  Common::StringToNumber<unsigned long long>(found->GetValueFor(PD::ATTR_NAME_RIS_BLOCKS))
            : 0;
    // With 1000 blocks needed, a drive of 1100 total and 200 reserved blocks has 900 usable and is
    // refused with a reason of its own, not as an invalid argument.
    if (usable != 0 && needed > usable) return Change::Failure(kTooSmall);
    // Unreached: discovery makes drives only for numbers within the controller's map, this map's size.
    if (!data.Set(drive->GetDriveNumber()))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
    taken.push_back(id);
    members.push_back(found);
  }
  // Too many names fail here as well as too few. Naming no drive for an array with 2 failed ones
  // gives 0 against 2 and fails in the same way.
  if (taken.size() != failed) return Change::Failure(kWrongCount);

  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  {
    // The model lives only within this block, so it is gone before the result is completed below.
    // An invalid model returns the failure that the result was set to.
    VirtualArrayFactory::ScopedModel plan(self);
    if (!plan->IsValid()) return result;
    // Both maps go in together: the data map with the replacements in the failed drives' places,
    // and the spare map without its failed drives.
    plan->SetArrayDrives(data, spares);
    // A failed member leaves the array without a drive size of its own,
    // and the commit checks the fit in heal mode too (a removal of array
    // drives would otherwise be laid past the drives left): the healed
    // array has the size of the smallest drive it is laid over, so that
    // the fit is judged on the drives it will hold.
    std::uint64_t smallest = ~std::uint64_t{0};
    std::uint64_t reserved = 0;
    for (const Handle& member : members) {
      smallest = std::min<std::uint64_t>(
          smallest, Common::StringToNumber<unsigned long long>(member->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS)));
      reserved = std::max<std::uint64_t>(
          reserved, Common::StringToNumber<std::uint32_t>(member->GetValueFor(PD::ATTR_NAME_RIS_BLOCKS)));
    }
    // A size the plan already has is kept. The test for members matters because without any the
    // smallest size would still be its starting value, far beyond any real drive.
    if (!members.empty() && plan->m_plannedTotalBlocksPerDrive == 0) {
      plan->m_plannedTotalBlocksPerDrive = smallest;
      // The reserve is filled in only together with the size, and only where the plan has none.
      if (plan->m_reservedBlocksPerDrive == 0) plan->m_reservedBlocksPerDrive = static_cast<std::uint32_t>(reserved);
    }
    // The argument selects heal mode, in which failed logical drives are laid out anew.
    result = plan->Commit(true);
  }
  // The removal of spares is reported only after a successful commit, since a failed one gives no
  // ground to say that they were dropped.
  if (result.IsSuccess() && failedSpares != 0)
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_EXTENDED_INFO,
                                        Core::AttributeValue(Ret::ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED)));
  return result;
}

std::string WriteHealArray::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteHealArray::pFilterImpl() const {
  return MakeTreeFilter<WriteHealArrayFilter>(this);
}

}  // namespace Operations
