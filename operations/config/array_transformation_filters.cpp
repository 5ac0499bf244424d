/*
 * Holds the filters that decide whether an array can be expanded, moved, shrunk, replaced or
 * mirrored. Each one starts from an available result and sets a reason when it finds an obstacle.
 * The move, shrink and replace filters first take the verdict of ACERequirementFilter for the
 * controller above the array. The others go by drive counts, logical drive states, or the options
 * and candidate lists computed elsewhere, and nothing on the array is changed.
 */
#include "operations/config/array_transformation_filters.h"

#include <map>
#include <string>

#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/transformation_candidates.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;

const char* const kNoDrives = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;
const char kMaximumReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES";
const char kStripeReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED";
const char kTooFewForGroups[] = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS";
const char kMinimumReached[] = "ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED";
const char kNotRaid0[] = "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0";

// A device that is not a Schema::Array counts as having no data drives.
std::uint32_t DataDrives(const Handle& array) {
  Schema::Array* schema = dynamic_cast<Schema::Array*>(array.get());
  return schema != nullptr ? schema->GetDataDriveMap().CountDrives() : 0;
}

// Gives 0 when there is no controller, which leaves no room for any drive.
std::uint16_t MaximumDrivesPerArray(const Handle& controller) {
  return controller ? static_cast<std::uint16_t>(
                          ArrayDriveChange::NumberOf(*controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY))
                    : 0;
}

}  // namespace

Core::FilterReturn ACERequirementFilter::Apply(Handle device) {
  Core::FilterReturn result;
  const Handle controller = device ? FindParentArrayController(device) : Handle();
  // A null device or one without a controller above it is refused with the same reason as a
  // controller that lacks ACE.
  if (!controller || !controller->HasAttributeAndIs(AC::ATTR_NAME_ACE_SUPPORTED, AC::ATTR_VALUE_ACE_SUPPORTED_TRUE))
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED);
  return result;
}

Core::FilterReturn AllowExpandArrayFilter::Apply(Handle device) {
  Core::FilterReturn result;
  // Spares that are too small rule out an expansion, although PassArrayMoveFilters accepts that
  // status for a move.
  if (device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
    return result;
  }
  const Handle controller = FindParentArrayController(device);
  const std::uint16_t maximum = MaximumDrivesPerArray(controller);
  const std::uint32_t n = DataDrives(device);
  // Equality only: a count above the maximum is caught by the last test.
  if (n == maximum) {
    result.SetUnavailableReason(kMaximumReached);
    return result;
  }
  const ExpandOptions options = ComputeExpandOptions(device, controller, maximum);
  // The smallest number of drives the expansion would add. The first form has precedence, so its
  // step is used even when the second form is allowed too.
  std::uint32_t least = 0;
  if (options.firstFormAllowed) {
    least = options.firstFormStep;
  } else if (options.secondFormAllowed) {
    least = options.secondFormStep;
  } else {
    // Neither form is possible, and the first condition that holds names the reason. A stripe
    // limit goes before too few drives for the parity groups, that before the reached maximum, and
    // a plain lack of drives is what remains.
    if (options.firstFormStripeLimited || options.secondFormStripeLimited)
      result.SetUnavailableReason(kStripeReached);
    else if (options.firstFormMaximum < options.firstFormStep || options.secondFormMaximum < options.secondFormStep)
      result.SetUnavailableReason(kTooFewForGroups);
    else if (options.maximumReached)
      result.SetUnavailableReason(kMaximumReached);
    else
      result.SetUnavailableReason(kNoDrives);
    return result;
  }
  // One whole step must still fit. With a maximum of 16 and a step of 4, an array of 12 drives
  // passes with exactly 16, while one of 14 would need 18 and is refused.
  if (n + least > maximum) result.SetUnavailableReason(kMaximumReached);
  return result;
}

Core::FilterReturn AllowMoveArrayFilter::Apply(Handle device) {
  Core::FilterReturn result;
  ACERequirementFilter ace;
  if (!TakeFilterResult(result, ace, device)) return result;
  // One drive is enough here; the move takes as many as the array has.
  CandidateList unassigned;
  if (FindUnassignedCandidateDrives(device, unassigned, true, true) == 0) result.SetUnavailableReason(kNoDrives);
  return result;
}

Core::FilterReturn AllowShrinkArrayFilter::Apply(Handle device) {
  Core::FilterReturn result;
  ACERequirementFilter ace;
  if (!TakeFilterResult(result, ace, device)) return result;
  if (device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                                A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES);
    return result;
  }
  std::uint16_t n = 0;
  const ShrinkOptions options = ComputeShrinkOptions(device, n);
  // One possible form is enough; the array is at its minimum only when both are ruled out.
  if (!options.firstFormAllowed && !options.secondFormAllowed) result.SetUnavailableReason(kMinimumReached);
  return result;
}

// Without ACE the search still runs: a controller that lacks both ACE and
// a replacement set is told the missing drives.
Core::FilterReturn AllowReplaceArrayFilter::Apply(Handle device) {
  Core::FilterReturn result;
  ACERequirementFilter ace;
  TakeFilterResult(result, ace, device);
  CandidateList candidates;
  FindUnassignedCandidateDrives(device, candidates, true, false);
  const std::uint32_t n = DataDrives(device);
  // With no data drives there is nothing to match, and the counting below could never equal 0
  // because it starts at 1. The ACE verdict stands as it is.
  if (n == 0) return result;
  std::map<std::string, std::uint32_t> groups;
  // The replacement set must share one interface, so candidates are counted per interface and the
  // search ends when one count reaches n. For n = 3, two drives of one interface and two of
  // another are not enough; a third of either is. The result returned here still carries an ACE
  // refusal if there was one.
  for (const Handle& drive : candidates)
    if (++groups[drive->GetValueFor(PD::ATTR_NAME_INTERFACE)] == n) return result;
  result.SetUnavailableReason(kNoDrives);
  return result;
}

Core::FilterReturn AllowMirrorArrayFilter::Apply(Handle device) {
  Core::FilterReturn result;
  // The first logical drive that is not OK or not RAID 0 decides the reason; status is tested
  // before the level.
  for (const Handle& drive : FindLogicalDrives(device)) {
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
      return result;
    }
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0)) {
      result.SetUnavailableReason(kNotRaid0);
      return result;
    }
  }
  CandidateList unassigned;
  // Mirroring needs as many unassigned drives as the array has data drives: 4 data drives pass
  // with 4 candidates and are refused with 3.
  if (DataDrives(device) > FindUnassignedCandidateDrives(device, unassigned, false, true))
    result.SetUnavailableReason(kNoDrives);
  return result;
}

}  // namespace Operations
