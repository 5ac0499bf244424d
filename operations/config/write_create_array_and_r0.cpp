#include "operations/config/write_create_array_and_r0.h"

#include <algorithm>
#include <set>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/new_array_drive_offer.h"
#include "operations/config/write_create_array.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/logical_reenumerate_predicate.h"
#include "operations/framework/operation_helpers.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::Capability> CapHandle;

const char kArraysCreatedCount[] = "ATTR_NAME_ARRAYS_CREATED_COUNT";

// The kinds in the order the capability tree lists them; the first one
// offered is the default.
const char* const kKindOrder[] = {
    PD::ATTR_VALUE_INTERFACE_SAS_SSD,      PD::ATTR_VALUE_INTERFACE_SAS,          PD::ATTR_VALUE_INTERFACE_SATA_SSD,
    PD::ATTR_VALUE_INTERFACE_SATA,         PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL,
    PD::ATTR_VALUE_INTERFACE_PARALLEL,
};

std::vector<Handle> UnassignedDrives(const Handle& controller) {
  std::vector<Handle> out;
  if (!controller) return out;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
  finder.AddCriterion(
      Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  out.assign(found.begin(), found.end());
  return out;
}

}  // namespace

std::vector<Handle> WriteCreateArrayAndR0::OfferedDrives(const Handle& controller) {
  std::vector<Handle> out;
  if (!controller) return out;
  const bool predictiveSpareRebuild =
      controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  for (const Handle& drive : UnassignedDrives(controller)) {
    // The new-array rules less one: a failed drive is offered here.
    const std::string status = WeighedDriveStatus(*drive);
    if (status != PD::ATTR_VALUE_STATUS_FAILED && IsUnofferedDriveStatus(status, predictiveSpareRebuild)) continue;
    const std::string kind = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    if (std::find_if(std::begin(kKindOrder), std::end(kKindOrder), [&](const char* k) { return kind == k; }) ==
        std::end(kKindOrder))
      continue;
    out.push_back(drive);
  }
  return out;
}

namespace {

Handle FindFirst(const Handle& from, const std::vector<Core::Attribute>& criteria) {
  if (!from) return Handle();
  Core::DeviceFinder finder(from);
  for (const Core::Attribute& criterion : criteria) finder.AddCriterion(criterion);
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

// The array whose only data drive is the drive numbered driveNumber: the
// one this run made of that drive, whatever number the re-read gave it.
Handle FindArrayOfDrive(const Handle& controller, const std::string& driveNumber) {
  std::uint32_t number = 0;
  if (!Common::TryStringToNumberStrict(driveNumber, number)) return Handle();
  for (const Handle& array : FindArrays(controller)) {
    Schema::Array* made = dynamic_cast<Schema::Array*>(array.get());
    if (made != nullptr && made->GetDataDriveMap().CountDrives() == 1 && made->GetDataDriveMap().IsSet(number))
      return array;
  }
  return Handle();
}

// The arrays and logical drives read again, as the previous step left them.
void RereadLogical(const Handle& controller) {
  LogicalReenumeratePredicate logical;
  const Core::Device::ResultList results = controller->Reenumerate(logical);
  (void)results;
}

Core::OperationReturn InvalidDrive() {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID)));
  return result;
}

}  // namespace

std::uint32_t WriteCreateArrayAndR0::ArrayBudget(std::uint32_t limit, std::uint32_t logicalDrives,
                                                 std::uint32_t unassignedDrives) {
  // The unsigned difference: the logical drives are read by their numbers
  // below the limit, so their count never passes it; a count above the
  // limit wraps, and the unassigned drives are then the budget.
  const std::uint32_t left = limit - logicalDrives;
  return std::min(left, unassignedDrives);
}

CapHandle WriteCreateArrayAndR0::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle controller = FindParentController(device);
  if (!controller) return root;
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(controller.get());
  const std::uint32_t limit = bmic ? bmic->GetMaxLogicalDrivesSupported() : 0;
  const DeviceList logicalDrives = FindLogicalDrives(device);
  const auto existing = static_cast<std::uint32_t>(std::distance(logicalDrives.begin(), logicalDrives.end()));
  const std::string budget = std::to_string(
      ArrayBudget(limit, existing, static_cast<std::uint32_t>(UnassignedDrives(controller).size())));
  const std::vector<Handle> offered = OfferedDrives(controller);
  KindedDrives kinded;
  for (const Handle& drive : offered) kinded.emplace_back(drive, drive->GetValueFor(PD::ATTR_NAME_INTERFACE));
  AddDrivesByInterface(root, std::vector<const char*>(std::begin(kKindOrder), std::end(kKindOrder)), kinded, budget);
  return root;
}

Core::OperationReturn WriteCreateArrayAndR0::visit(Schema::ArrayController& visited) {
  m_ArrayNumbers.clear();
  const Handle self = visited.GetSelf();
  const Handle controller = FindParentController(self);
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Every id is looked up below the controller before anything is made:
  // the run acts only on drives its tree offered, so an id that names no
  // device there ("PD:no such drive" beside drive 0's id) refuses the whole
  // run, nothing made and no array counted; passed over, drive 0 alone
  // would become an array on a request that named a drive never offered.
  std::vector<Handle> chosen;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    const Handle drive =
        FindFirst(self, {Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(it->second.second.GetText()))});
    if (!drive) {
      result = InvalidDrive();
      chosen.clear();
      break;
    }
    if (std::find(chosen.begin(), chosen.end(), drive) == chosen.end()) chosen.push_back(drive);
  }

  // The drive number of each array's drive, beside its number.
  std::vector<std::string> madeOf;
  // The arrays first, one drive each.
  for (const Handle& drive : chosen) {
    const Common::shared_ptr<Core::DeviceOperation> create = self->GetOperation(Config::OPERATION_WRITE_CREATE_ARRAY);
    if (!create) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    create->ClearArguments();
    Core::SetExplicitArgument(create, Dev::ATTR_NAME_UNIQUE_ID, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    // The drive is taken as this operation's tree offered it: the
    // create-array's own tree leaves out a failed drive that this one offers.
    if (WriteCreateArray* createArray = dynamic_cast<WriteCreateArray*>(create.get()))
      createArray->TakeOfferForNextRun(OfferedDrives(controller));
    result = self->Perform(create);
    if (!result.IsSuccess()) break;
    m_ArrayNumbers.push_back(result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER));
    madeOf.push_back(drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER));
  }

  // Then one logical drive on each, its settings all at their defaults.
  // Nothing made is undone: an array left without its logical drive stays
  // in the device tree, and the count names every array made.
  for (std::size_t i = 0; result.IsSuccess() && i < m_ArrayNumbers.size(); ++i) {
    RereadLogical(controller);
    // Each array is found by its drive, not by the number it was made
    // with: a re-read numbers the arrays afresh. On extend-lab.json with
    // logical drive 2's configuration read refused before the run, array B
    // (its only logical drive) is not in the tree, arrays A and C keep 0
    // and 2, and the new arrays of 1I:1:13 and 1I:1:14 take 1 and 3; the
    // re-read finds B again as 1, so array 1 was B: a RAID 5 logical drive
    // went onto 1I:1:5-7, an array no one named, the run ended in success,
    // and 1I:1:14 got nothing.
    const Handle array = FindArrayOfDrive(controller, madeOf[i]);
    // An array that cannot take its logical drive fails the run: passed
    // over, the run would report success for an array that exists in the
    // device tree only and never reaches the controller.
    if (!array || !array->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    const Common::shared_ptr<Core::DeviceOperation> create =
        array->GetOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    if (!create) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    create->ClearArguments();
    (void)create->ValidateArguments(array);
    result = array->Perform(create);
  }

  PublishAttribute(result, Core::Attribute(kArraysCreatedCount, Core::AttributeValue::Of<unsigned int>(
                                                                    static_cast<unsigned int>(m_ArrayNumbers.size()))));
  return result;
}

std::string WriteCreateArrayAndR0::nameImpl() const { return Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0; }

Common::shared_ptr<Core::Filter> WriteCreateArrayAndR0::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterCreateArray());
}

}  // namespace Operations
