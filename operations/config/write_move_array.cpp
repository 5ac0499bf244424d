#include "operations/config/write_move_array.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/attributes/configmod_array_move.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/filter.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_move_support.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/new_array_drive_offer.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
namespace Move = ArrayMove;

class WriteMoveArrayFilter : public TreeFilter<WriteMoveArray> {
 public:
  using TreeFilter::TreeFilter;

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!Move::PassArrayMoveFilters(result, device)) return result;
    if (!PassTreeReason(result, operation(), device)) return result;
    TakeControllerLockout(result, device);
    return result;
  }
};

}  // namespace

// The array's present data drives are offered whatever their size (they
// hold the logical drives now); another drive only when it is unassigned,
// of the array's interface and recording kind, in a usable state and of a
// known size with room for what the logical drives use on each drive.
CapHandle WriteMoveArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle controller = device ? FindParentController(device) : Handle();
  const std::uint16_t count = Move::DataDriveCount(device);
  std::size_t unassigned = 0;
  // An array without data drives has nothing to move.
  if (controller && count != 0) {
    const CapHandle drives = Change::DriveClass(count, count, 1);
    drives->RemoveAttribute(Interface::NIMBMod::Capability::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
    const std::uint64_t used = GetRequiredBlocksPerDrive(device);
    const bool predictive = controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                          AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    const std::string interface = device->GetValueFor(A::ATTR_NAME_INTERFACE);
    const std::string recording = device->GetValueFor(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
    for (const Handle& drive : FindPhysicalDrives(controller)) {
      if (drive->GetValueFor(PD::ATTR_NAME_INTERFACE) != interface ||
          drive->GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT) != recording)
        continue;
      // A failed drive, or one of no valid size, is never offered: the data laid onto it would be lost.
      if (IsUnofferedDriveStatus(WeighedDriveStatus(*drive), predictive)) continue;
      const std::string id = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
      if (Move::IsDataDriveOf(*drive, device)) {
        Change::OfferDrive(drives, id, true);
        continue;
      }
      if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
          !Move::HoldsBlocks(*drive, used))
        continue;
      Change::OfferDrive(drives, id, false);
      ++unassigned;
    }
    if (unassigned != 0) root->AddChild(drives);
  }
  if (unassigned == 0)
    root->SetAttribute(Core::Attribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON,
                                       Core::AttributeValue(Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE)));
  return root;
}

// Every named drive is checked before anything is sent: it must be a
// physical drive of this controller, of one recording kind with the others,
// with room for the logical drives (unless it is one of the array's own),
// offered by this operation's tree, and have a device number the drive map
// holds. Then the array's plan takes the new drive set (and no spares) for
// every logical drive and is committed, and released on every path.
Core::OperationReturn WriteMoveArray::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = array.GetSelf();
  const Handle controller = self ? FindParentController(self) : Handle();
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const CapHandle offered = Change::ChildClass(pCapabilitiesImpl(self), Dev::ATTR_NAME_UNIQUE_ID);
  const std::uint64_t used = GetRequiredBlocksPerDrive(self);
  PhysicalDriveMap data = Change::EmptyMapFor(controller);
  const PhysicalDriveMap spares = Change::EmptyMapFor(controller);
  const auto invalid = [] { return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID); };
  bool recordingKnown = false;
  std::string recording;
  std::vector<std::string> taken;
  for (const std::string& id : Change::NamedDriveIds(*this)) {
    const Handle drive = Change::FindDrive(controller, id);
    if (!drive || !IsPhysicalDrive(*drive)) return invalid();
    const std::string kind = drive->GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
    if (recordingKnown && kind != recording) {
      result = invalid();
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                          Core::AttributeValue(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH)));
      return result;
    }
    if (!kind.empty()) {
      recording = kind;
      recordingKnown = true;
    }
    const bool own = Move::IsDataDriveOf(*drive, self);
    if (!own && !GetUsableDriveBlocks(*drive)) return invalid();
    if (!own && !Move::HoldsBlocks(*drive, used))
      return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL);
    if (!Change::Offers(offered, id)) return invalid();
    // The same drive named twice sets its one bit again and counts once.
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
    if (!Move::AddDriveNumber(*drive, data)) return invalid();
    taken.push_back(id);
  }
  if (data.CountDrives() != array.GetDataDriveMap().CountDrives())
    return Change::Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS);

  VirtualArrayFactory::ScopedModel plan(self);
  if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  plan->SetArrayDrives(data, spares);
  return plan->Commit(false);
}

std::string WriteMoveArray::nameImpl() const { return Config::OPERATION_WRITE_MOVE_ARRAY; }

Common::shared_ptr<Core::Filter> WriteMoveArray::pFilterImpl() const {
  return MakeTreeFilter<WriteMoveArrayFilter>(this);
}

}  // namespace Operations
