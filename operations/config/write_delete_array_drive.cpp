#include "operations/config/write_delete_array_drive.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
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
typedef Common::shared_ptr<Core::Device> Handle;

class WriteDeleteArrayDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> array) override {
    Core::FilterReturn result;
    const Common::shared_ptr<Core::DeviceAssociation> drives =
        array && array->HasAssociation(A::ASSOCIATION_DATA_DRIVE) ? array->GetAssociation(A::ASSOCIATION_DATA_DRIVE)
                                                                  : Common::shared_ptr<Core::DeviceAssociation>();
    if (!drives || drives->Begin() == drives->End()) {
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("No physical drives found");
    }
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteDeleteArrayDrive::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  PhysicalDriveMap newData = array.GetDataDriveMap();
  const PhysicalDriveMap newSpare = array.GetSpareDriveMap();
  const Handle controller = FindParentArrayController(array.GetSelf());
  for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(it->second);
    const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    const Schema::PhysicalDrive* drive = found ? dynamic_cast<const Schema::PhysicalDrive*>(found.get()) : nullptr;
    // Only a data drive of this array leaves it: a spare or another
    // array's drive is no drive of its data, and taking it from the plan
    // would lay the array out over drives it does not have.
    if (drive == nullptr || drive->GetDriveNumber() >= newData.GetCapacity() ||
        !newData.IsSet(drive->GetDriveNumber())) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      return result;
    }
    newData.Clear(drive->GetDriveNumber());
  }
  VirtualArrayFactory::ScopedModel plan(array.GetSelf());
  plan->SetArrayDrives(newData, newSpare);
  // Heal mode, with the fit and the RAID rule checked for the drives left.
  return plan->Commit(true);
}

std::string WriteDeleteArrayDrive::nameImpl() const { return Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY_DRIVE; }

Common::shared_ptr<Core::Filter> WriteDeleteArrayDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteDeleteArrayDriveFilter());
}

}  // namespace Operations
