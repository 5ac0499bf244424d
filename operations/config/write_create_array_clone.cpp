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
    const std::string status = drive->GetValueFor(PD::ATTR_NAME_STATUS);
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

// The first class for name at or below node, depth first.
CapHandle ClassBelow(const CapHandle& node, const char* name) {
  if (!node) return CapHandle();
  for (auto it = node->Begin(); it != node->End(); ++it) {
    if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == name) return *it;
    const CapHandle deeper = ClassBelow(*it, name);
    if (deeper) return deeper;
  }
  return CapHandle();
}

CapHandle InstanceOf(const CapHandle& parameter, const char* name, const std::string& value) {
  if (!parameter) return CapHandle();
  for (auto it = parameter->Begin(); it != parameter->End(); ++it)
    if ((*it)->GetValueFor(name) == value) return *it;
  return CapHandle();
}

// True when the create capabilities of the new array offer the copied
// values (kCopied order): the level, the strip below it, the sectors below
// that, a size within the range below those, and the accelerator setting
// where the tree has one.
bool IsCopyOffered(const CapHandle& root, const std::vector<std::string>& values) {
  CapHandle at = root;
  for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
    at = InstanceOf(ClassBelow(at, kCopied[i]), kCopied[i], values[i]);
    if (!at) return false;
  }
  const CapHandle size = ClassBelow(at, LD::ATTR_NAME_USEABLE_BLOCKS);
  std::uint64_t blocks = 0;
  if (!size || !Common::TryStringToNumberStrict(values[1], blocks)) return false;
  const std::uint64_t minimum = Common::StringToNumber<unsigned long long>(size->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
  const std::uint64_t maximum = Common::StringToNumber<unsigned long long>(size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
  if (blocks < minimum || blocks > maximum) return false;
  const CapHandle accelerator = ClassBelow(root, kCopied[4]);
  return !accelerator || values[4].empty() || InstanceOf(accelerator, kCopied[4], values[4]);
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
  const Handle controller = FindParentController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  if (!HasArgument(Clone::ATTR_NAME_PHYSICAL_DRIVE_ID))
    return Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Clone::ATTR_NAME_PHYSICAL_DRIVE_ID);
  if (!HasArgument(Clone::ATTR_NAME_ARRAY_ID))
    return Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Clone::ATTR_NAME_ARRAY_ID);

  std::string sourceId;
  std::vector<std::string> driveIds;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT) continue;
    if (it->second.first == Clone::ATTR_NAME_ARRAY_ID) sourceId = it->second.second.GetText();
    if (it->second.first == Clone::ATTR_NAME_PHYSICAL_DRIVE_ID) {
      const std::string id = it->second.second.GetText();
      if (std::find(driveIds.begin(), driveIds.end(), id) == driveIds.end()) driveIds.push_back(id);
    }
  }
  // Only what the tree offered is taken, with nothing made otherwise: the
  // source an array of this controller, the drives as many as its data
  // drives, each offered for its copy. Taken as given, a source id of no
  // array makes the new array and then fails with it left behind, and
  // three drives for a four-drive RAID 5 make an array its copies do not fit.
  const Handle source = FindArrayBy(controller, Dev::ATTR_NAME_UNIQUE_ID, sourceId);
  if (!source) return Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Clone::ATTR_NAME_ARRAY_ID);
  if (driveIds.size() != DataDriveCount(source))
    return Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Clone::ATTR_NAME_PHYSICAL_DRIVE_ID);
  const Candidates candidates = CandidatesOf(controller, source);
  for (const std::string& id : driveIds) {
    const bool offered = std::any_of(candidates.suitable.begin(), candidates.suitable.end(),
                                     [&](const Handle& d) { return d->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id; });
    if (!offered) return Refused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Clone::ATTR_NAME_PHYSICAL_DRIVE_ID);
  }

  const Common::shared_ptr<Core::DeviceOperation> createArray =
      self->GetOperation(Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY);
  if (!createArray) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  createArray->ClearArguments();
  for (const std::string& id : driveIds)
    Core::SetExplicitArgument(createArray, Dev::ATTR_NAME_UNIQUE_ID, id);
  Core::OperationReturn result = self->Perform(createArray);
  if (!result.IsSuccess()) return result;
  const std::string number = result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER);

  Reread(controller);
  const Handle copy = FindArrayBy(controller, A::ATTR_NAME_ARRAY_NUMBER, number);
  const Handle original = FindArrayBy(controller, Dev::ATTR_NAME_UNIQUE_ID, sourceId);
  if (!copy || !original || !copy->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE))
    result = Core::OperationReturn(Clone::ATTR_VALUE_STATUS_FAILED);
  // The source's logical drives as they are now, read before the copies
  // change the tree.
  std::vector<std::vector<std::string>> layouts;
  if (result.IsSuccess()) {
    for (const Handle& drive : FindLogicalDrives(original)) {
      std::vector<std::string> values;
      for (const char* name : kCopied) values.push_back(drive->GetValueFor(name));
      layouts.push_back(values);
    }
  }
  std::size_t made = 0;
  for (const std::vector<std::string>& values : layouts) {
    const Handle array = FindArrayBy(controller, A::ATTR_NAME_ARRAY_NUMBER, number);
    if (!array || !array->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) {
      result = Core::OperationReturn(Clone::ATTR_VALUE_STATUS_FAILED);
      break;
    }
    // A copy is the source's drive as it is, every block of it.
    WriteCreateLogicalDrive* const typed = new WriteCreateLogicalDrive();
    typed->KeepExactSize();
    const Common::shared_ptr<Core::DeviceOperation> create(typed);
    // Every copied attribute is passed, an empty text too (the source
    // lacks it): the create step decides about it.
    for (std::size_t i = 0; i < values.size(); ++i) Core::SetExplicitArgument(create, kCopied[i], values[i]);
    // A copy the new array cannot take as it is (a level, strip or size
    // it does not offer) is refused, not sent.
    if (!IsCopyOffered(create->GetCapabilities(array), values)) {
      create->ClearArguments();
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
      break;
    }
    result = array->Perform(create);
    if (!result.IsSuccess()) break;
    ++made;
    Reread(controller);
  }
  // An array that got no logical drive exists in the device tree only: it
  // goes, and its drives are unassigned again once the controller is read.
  if (made == 0 && !layouts.empty()) {
    const Handle array = FindArrayBy(controller, A::ATTR_NAME_ARRAY_NUMBER, number);
    if (array && FindLogicalDrives(array).empty() && array->HasParent()) array->GetParent()->RemoveChild(array);
    Reread(controller);
  }
  return result;
}

std::string WriteCreateArrayClone::nameImpl() const { return Interface::ConfigMod::Array::OPERATION_WRITE_CLONE_ARRAY; }

Common::shared_ptr<Core::Filter> WriteCreateArrayClone::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteCreateArrayCloneFilter());
}

}  // namespace Operations
