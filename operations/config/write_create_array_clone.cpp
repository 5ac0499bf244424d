#include "operations/config/write_create_array_clone.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_clone.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_undo.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/operation_arguments.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
namespace Clone = Interface::ConfigMod::ArrayController;

// The source attributes each copied logical drive takes, in the order
// they are set.
const char* const kCopied[] = {LD::ATTR_NAME_RAID, LD::ATTR_NAME_USEABLE_BLOCKS, LD::ATTR_NAME_STRIPE_SIZE,
                               LD::ATTR_NAME_SECTORS, LD::ATTR_NAME_ARRAY_ACCELERATOR};

std::uint16_t DataDriveCount(const Handle& array) {
  Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
  return typed == nullptr ? 0 : static_cast<std::uint16_t>(typed->GetDataDriveMap().CountDrives());
}

Handle FindFirst(const Handle& from, const std::vector<Core::Attribute>& criteria) {
  if (!from) return Handle();
  Core::DeviceFinder finder(from);
  for (const Core::Attribute& criterion : criteria) finder.AddCriterion(criterion);
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

Handle FindArrayBy(const Handle& controller, const char* name, const std::string& value) {
  return FindFirst(controller, {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(A::ATTR_VALUE_TYPE_ARRAY)),
                                Core::Attribute(name, Core::AttributeValue(value))});
}

void Reread(const Handle& controller) {
  Core::Device::ReenumeratePredicate all;
  const Core::Device::ResultList results = controller->Reenumerate(all);
  (void)results;
}

// An array's unassigned drives of its interface, and which of them may
// take a place in its copy.
struct Candidates {
  std::vector<Handle> all;
  std::vector<Handle> suitable;
};

Candidates CandidatesOf(const Handle& controller, const Handle& array) {
  Candidates found;
  const bool predictive =
      controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_INTERFACE, Core::AttributeValue(array->GetValueFor(A::ATTR_NAME_INTERFACE))));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  for (const Handle& drive : drives) {
    found.all.push_back(drive);
    const std::string status = WeighedDriveStatus(*drive);
    if (!IsPhysicalDriveStatusUsable(status)) continue;
    if (predictive && status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE) continue;
    if (!IsDriveCapacitySuitable(drive, controller)) continue;
    found.suitable.push_back(drive);
  }
  return found;
}

bool IsCloneable(const Candidates& candidates, std::uint16_t dataDrives) {
  return !candidates.all.empty() && candidates.suitable.size() >= dataDrives;
}

Core::OperationReturn Refused(const char* status, const char* argument) {
  Core::OperationReturn result(status);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(argument)));
  return result;
}

// Serves as `WriteCreateArrayClone::pFilterImpl() const::WriteSetEncryptionRecoverPasswordFilter`.
class WriteCreateArrayCloneFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterCreateArray create;
    if (!TakeFilterResult(result, create, device)) return result;
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (!WriteCreateArrayClone::HasCloneableArray(device))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS);
    return result;
  }
};

}  // namespace

bool WriteCreateArrayClone::HasCloneableArray(const Handle& controller) {
  if (!controller) return false;
  for (const Handle& array : FindArrays(controller))
    if (IsCloneable(CandidatesOf(controller, array), DataDriveCount(array))) return true;
  return false;
}

CapHandle WriteCreateArrayClone::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle controller = device ? FindParentController(device) : Handle();
  if (!controller) return root;
  const CapHandle sources(new Core::CapabilityClass(
      Core::AttributeValue(Clone::ATTR_NAME_ARRAY_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  std::size_t cloneable = 0;
  for (const Handle& array : FindArrays(device)) {
    const Candidates candidates = CandidatesOf(controller, array);
    if (candidates.all.empty()) continue;
    const CapHandle instance(
        new Core::CapabilityInstance(Core::AttributeValue(array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), false, false));
    sources->AddChild(instance);
    const std::uint16_t dataDrives = DataDriveCount(array);
    if (!IsCloneable(candidates, dataDrives)) continue;
    const CapHandle drives(new Core::CapabilityClass(
        Core::AttributeValue(Clone::ATTR_NAME_PHYSICAL_DRIVE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    for (const Handle& drive : candidates.suitable)
      drives->AddChild(CapHandle(
          new Core::CapabilityInstance(Core::AttributeValue(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), false, false)));
    const std::string count = std::to_string(dataDrives);
    drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue(count)));
    drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, Core::AttributeValue(count)));
    instance->AddChild(drives);
    ++cloneable;
  }
  if (cloneable == 0) return root;
  (*sources->Begin())
      ->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
  root->AddChild(sources);
  return root;
}

Core::OperationReturn WriteCreateArrayClone::visit(Schema::ArrayController& visited) {
  const Handle self = visited.GetSelf();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::DeviceOperation> createArray =
      self->GetOperation(Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY);
  const bool hasSource = HasArgument(Clone::ATTR_NAME_ARRAY_ID);
  const bool hasDrives = HasArgument(Clone::ATTR_NAME_PHYSICAL_DRIVE_ID);
  if (!hasSource) result = Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Clone::ATTR_NAME_ARRAY_ID);
  if (!hasDrives) result = Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Clone::ATTR_NAME_PHYSICAL_DRIVE_ID);
  if (!hasSource || !hasDrives) return result;
  if (!createArray) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  // The drives are passed on as they were set, in their order; the visit does
  // not compare their number with the source's (only the capability tree
  // limits it): the create-array rules decide about them.
  std::string sourceId;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT) continue;
    if (it->second.first == Clone::ATTR_NAME_ARRAY_ID) sourceId = it->second.second.GetText();
    if (it->second.first == Clone::ATTR_NAME_PHYSICAL_DRIVE_ID)
      Core::SetExplicitArgument(createArray, Dev::ATTR_NAME_UNIQUE_ID, it->second.second.GetText());
  }
  result = self->Perform(createArray);
  if (!result.IsSuccess()) return result;
  const std::string number = result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER);

  // Nothing is undone below: the new array, and the copies made before a
  // failure, stay.
  Reread(self);
  const Handle copy = FindArrayBy(self, A::ATTR_NAME_ARRAY_NUMBER, number);
  const Handle original = FindArrayBy(self, Dev::ATTR_NAME_UNIQUE_ID, sourceId);
  const Common::shared_ptr<Core::DeviceOperation> create =
      copy ? copy->GetOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)
           : Common::shared_ptr<Core::DeviceOperation>();
  if (!copy || !original || !create) return Core::OperationReturn(Clone::ATTR_VALUE_STATUS_FAILED);
  for (const Handle& drive : FindLogicalDrives(original)) {
    if (!result.IsSuccess()) break;
    // A copy is the source's drive as it is, every block of it. The array's
    // own create operation is the one asked for above; each copy runs a fresh
    // one of its class, so that the exact size stays with the copy and never
    // reaches a later creation on the array.
    WriteCreateLogicalDrive* const typed = new WriteCreateLogicalDrive();
    typed->KeepExactSize();
    const Common::shared_ptr<Core::DeviceOperation> copyDrive(typed);
    // Every copied attribute is passed, an empty text too (the source
    // lacks it): the create step decides about it.
    for (const char* name : kCopied) Core::SetExplicitArgument(copyDrive, name, drive->GetValueFor(name));
    result = copy->Perform(copyDrive);
    if (result.IsSuccess()) Reread(self);
  }
  return result;
}

std::string WriteCreateArrayClone::nameImpl() const { return Interface::ConfigMod::Array::OPERATION_WRITE_CLONE_ARRAY; }

Common::shared_ptr<Core::Filter> WriteCreateArrayClone::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteCreateArrayCloneFilter());
}

}  // namespace Operations
