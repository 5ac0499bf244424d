/*
 * Takes chosen data drives out of an array by planning the array without them and committing that
 * plan. The filter refuses an array with no data drives, the capabilities list the drives that can
 * be named, and visit gets the choice back as unique id arguments. Both sides use the same id
 * attribute, which is what ties an offered drive to a removed one. Spares pass through unchanged,
 * and an id that matches no device ends the operation before a plan is made.
 */
#include "operations/config/write_delete_array_drive.h"

#include <cstdint>

#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/virtual_array.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/device_lookup.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Device> Handle;

// A drive's block count as its text reads: blanks before it skipped, a
// sign ignored, the digits up to the first other character; none is 0.
std::uint64_t TotalBlocksOf(const Core::Device& drive) {
  const std::string text = drive.GetValueFor(Interface::StorageMod::PhysicalDrive::ATTR_NAME_TOTAL_BLOCKS);
  std::size_t at = text.find_first_not_of(" \t");
  // The npos test comes first because text[npos] is out of range and stepping past npos would wrap
  // to 0. Left at npos, the loop below does not run and the total stays 0.
  if (at != std::string::npos && (text[at] == '+' || text[at] == '-')) ++at;
  std::uint64_t total = 0;
  // " +1200 blocks" gives 1200, "-5" gives 5 and "n/a" gives 0. The sum is unsigned, so a longer
  // number wraps instead of being undefined.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) total = total * 10 + (text[at] - '0');
  return total;
}

class WriteDeleteArrayDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> array) override {
    Core::FilterReturn result;
    // A null array and an array without the association both end as a null pointer, so one test
    // below covers them along with the empty list.
    const Common::shared_ptr<Core::DeviceAssociation> drives =
        array && array->HasAssociation(A::ASSOCIATION_DATA_DRIVE) ? array->GetAssociation(A::ASSOCIATION_DATA_DRIVE)
                                                                  : Common::shared_ptr<Core::DeviceAssociation>();
    if (!drives || drives->Begin() == drives->End()) {
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("No physical drives found");
    }
    // Left untouched, the result means available; only the branch above marks it otherwise.
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteDeleteArrayDrive::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A copy: clearing a drive in it leaves the array's own map as it was until the plan is
  // committed.
  PhysicalDriveMap newData = array.GetDataDriveMap();
  const PhysicalDriveMap newSpare = array.GetSpareDriveMap();
  // The search starts at the controller, not the array, so the id of a drive elsewhere on it is
  // found and then passed over, while only an id unknown to the controller is an error.
  const Handle controller = FindParentArrayController(array.GetSelf());
  for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    // Other arguments are ignored. Naming the same drive twice does no more than naming it once,
    // as its number is simply cleared again.
    if (it->first != ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(it->second);
    const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    // One unknown id refuses the whole request; drives already handled were cleared only in the
    // copy.
    if (!found) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      return result;
    }
    // A drive that is no data drive of this array (a spare, another array's
    // drive), a number beyond the map, or a device that is no physical
    // drive leaves the data drives as they are.
    const Schema::PhysicalDrive* drive = dynamic_cast<const Schema::PhysicalDrive*>(found.get());
    // Numbers run from 0, so with a capacity of 128 the number 127 is cleared and 128 is passed
    // over.
    if (drive != nullptr && drive->GetDriveNumber() < newData.GetCapacity()) newData.Clear(drive->GetDriveNumber());
  }
  // Opened only after all arguments were resolved, and alive until visit returns, so it outlasts
  // the Commit call.
  VirtualArrayFactory::ScopedModel plan(array.GetSelf());
  plan->SetArrayDrives(newData, newSpare);
  // Heal mode, with the RAID rule checked for the drives left.
  return plan->Commit(true);
}

// Builds a root with one device class under it, and in that class one instance per data drive,
// from which one or more are to be chosen.
Common::shared_ptr<Core::Capability> WriteDeleteArrayDrive::pCapabilitiesImpl(Common::shared_ptr<Core::Device> array) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> drives(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  const Common::shared_ptr<Core::DeviceAssociation> data =
      array && array->HasAssociation(A::ASSOCIATION_DATA_DRIVE) ? array->GetAssociation(A::ASSOCIATION_DATA_DRIVE)
                                                                : Common::shared_ptr<Core::DeviceAssociation>();
  std::uint64_t count = 0;
  if (data)
    for (auto it = data->Begin(); it != data->End(); ++it) ++count;
  // Six entries in the association give a maximum of 6, so the limit itself would let every data
  // drive be named; whether the remaining array is acceptable is left to Commit.
  drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM,
                                       Core::AttributeValue(std::to_string(count))));
  drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue("1")));
  if (data) {
    for (auto it = data->Begin(); it != data->End(); ++it) {
      const Handle drive = *it;
      if (!drive) continue;
      // A drive that reports no capacity is the one to take out.
      const bool empty = TotalBlocksOf(*drive) == 0;
      // The instance carries the unique id, the value visit searches for. Both flags are true for
      // a drive whose block count reads as 0 and false for the others.
      drives->AddChild(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
          Core::AttributeValue(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), empty, empty)));
    }
  }
  root->AddChild(drives);
  return root;
}

std::string WriteDeleteArrayDrive::nameImpl() const { return Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY_DRIVE; }

// The filter keeps no state, so a new one for each call behaves the same.
Common::shared_ptr<Core::Filter> WriteDeleteArrayDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteDeleteArrayDriveFilter());
}

}  // namespace Operations
