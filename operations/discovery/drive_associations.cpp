#include "operations/discovery/drive_associations.h"

#include <initializer_list>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/down_cast.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Status = Interface::NIMBMod::OperationReturn;
using Core::DeviceAssociationOperation;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;
constexpr std::uint32_t kBothSides = Predicate::SOURCE_LISTS_TARGET | Predicate::TARGET_LISTS_SOURCE;

Core::OperationReturn Success() { return Core::OperationReturn(Status::ATTR_VALUE_STATUS_SUCCESS); }

// The 16-bit drive number of a DEVICE_NUMBER text, read leniently.
std::uint16_t DeviceNumberOf(const Core::Device& device) {
  return static_cast<std::uint16_t>(Common::StringToNumber(device.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER)));
}

// The controller lists its unassigned drives.
class ArrayControllerUnassignedDrivePredicate : public Predicate {
 public:
  ArrayControllerUnassignedDrivePredicate()
      : Predicate(Interface::StorageMod::ArrayController::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE,
                  SOURCE_LISTS_TARGET) {}
  bool Test(Common::shared_ptr<Core::Device>, Common::shared_ptr<Core::Device> candidate) override {
    return candidate->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
  }
};

// Whether the candidate's drive number is in one of the array's maps:
// `DataDrivePredicate`, `SpareDrivePredicate` and
// `TransientDataDrivePredicate`, by the map each is given.
class ArrayMapPredicate : public Predicate {
 public:
  typedef PhysicalDriveMap& (Schema::Array::*MapOf)();
  ArrayMapPredicate(const std::string& name, MapOf map) : Predicate(name, kBothSides), m_map(map) {}
  bool Test(Common::shared_ptr<Core::Device> source, Common::shared_ptr<Core::Device> candidate) override {
    Schema::Array* array = Common::DownCast<Schema::Array>(source.get());
    return array != nullptr && Lists(*array, candidate.get());
  }
  // The array's map holds the candidate, a physical drive.
  bool Lists(Schema::Array& array, Core::Device* candidate) const {
    Schema::PhysicalDrive* drive = Common::DownCast<Schema::PhysicalDrive>(candidate);
    return drive != nullptr && (array.*m_map)().IsSet(drive->GetDriveNumber());
  }

 private:
  MapOf m_map;
};

// A group's data drives: `DataDriveMirrorGroupPredicate` over mirror groups,
// `DataDriveParityGroupPredicate` over parity groups.
template <typename Group>
class GroupMemberPredicate : public Predicate {
 public:
  explicit GroupMemberPredicate(const std::string& name) : Predicate(name, SOURCE_LISTS_TARGET) {}
  bool Test(Common::shared_ptr<Core::Device> source, Common::shared_ptr<Core::Device> candidate) override {
    Group* group = Common::DownCast<Group>(source.get());
    Schema::PhysicalDrive* drive = Common::DownCast<Schema::PhysicalDrive>(candidate.get());
    if (group == nullptr || drive == nullptr) return false;
    const auto& members = group->GetDriveNumbers();
    for (auto it = members.begin(); it != members.end(); ++it) {
      if (*it == drive->GetDriveNumber()) return true;
    }
    return false;
  }
};

class ActiveSparePredicate : public Predicate {
 public:
  ActiveSparePredicate() : Predicate(PD::ASSOCIATION_ACTIVE_SPARE, kBothSides) {}
  bool Test(Common::shared_ptr<Core::Device> spare, Common::shared_ptr<Core::Device> candidate) override {
    if (spare.get() == candidate.get()) return false;
    if (!spare->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE) ||
        !candidate->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA)) {
      return false;
    }
    if (!spare->HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) || !candidate->HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER)) {
      return false;
    }
    const std::uint16_t s = DeviceNumberOf(*spare);
    const std::uint16_t d = DeviceNumberOf(*candidate);
    DeviceList logicalDrives = FindLogicalDrives(FindParentController(spare));
    for (auto it = logicalDrives.begin(); it != logicalDrives.end(); ++it) {
      const auto map = AssociationPhysicalDrivePhysicalDrive::ReadActiveSpareMap(*it);
      const auto found = map.find(s);
      if (found != map.end() && found->second == d) return true;
    }
    return false;
  }
};

// Available on a plain spare drive of a controller with logical drives; a
// 4K-native drive is not visited.
class AssociationPhysicalDrivePhysicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    namespace Reason = Interface::NIMBMod::UnavailableOperationReason;
    Core::FilterReturn result;
    Common::shared_ptr<Core::Device> controller = FindParentController(device);
    const char* count = Interface::StorageMod::ArrayController::ATTR_NAME_LOGICAL_DRIVE_COUNT;
    if (!controller || !controller->HasAttribute(count) ||
        Common::StringToNumber(controller->GetValueFor(count)) == 0) {
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
      return result;
    }
    if (device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) != PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
      return result;
    }
    if (!device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE");
    }
    return result;
  }
};

// The drives, in their order, that one of the predicates' maps of the
// array holds: no other drive can pass any of them.
DeviceList ListedInAMap(const DeviceList& drives, Schema::Array& array,
                        std::initializer_list<const ArrayMapPredicate*> predicates) {
  DeviceList listed;
  for (const Common::shared_ptr<Core::Device>& drive : drives) {
    for (const ArrayMapPredicate* predicate : predicates) {
      if (predicate->Lists(array, drive.get())) {
        listed.push_back(drive);
        break;
      }
    }
  }
  return listed;
}

// The predicate over the drives under root whose type is the plain
// physical drive's: a 4K-native drive is no candidate.
unsigned int RunOverPlainDrives(DeviceAssociationOperation& operation, Common::shared_ptr<Core::Device> source,
                                Predicate& predicate, Common::shared_ptr<Core::Device> root) {
  DeviceList scratch;
  const DeviceList& drives =
      DeviceAssociationOperation::Candidates(source, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, root, scratch);
  return operation.AssociateAmong(source, predicate, drives);
}

}  // namespace

AssociationArrayControllerPhysicalDrive::AssociationArrayControllerPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

std::string AssociationArrayControllerPhysicalDrive::nameImpl() const {
  return Interface::StorageMod::ArrayController::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> AssociationArrayControllerPhysicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterControllerStatusNoEncryptionLockoutCheck());
}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  ArrayControllerUnassignedDrivePredicate predicate;
  RunOverPlainDrives(*this, self, predicate, self);
  return Success();
}

AssociationArrayPhysicalDrive::AssociationArrayPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

std::string AssociationArrayPhysicalDrive::nameImpl() const {
  return Interface::StorageMod::Array::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device& device) {
  namespace A = Interface::StorageMod::Array;
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  ArrayMapPredicate data(A::ASSOCIATION_DATA_DRIVE, &Schema::Array::GetDataDriveMap);
  ArrayMapPredicate spare(A::ASSOCIATION_SPARE_DRIVE, &Schema::Array::GetSpareDriveMap);
  ArrayMapPredicate transient(A::ASSOCIATION_TRANSIENT_DATA_DRIVE, &Schema::Array::GetTransientDataDriveMap);
  PredicateList predicates;
  predicates.push_back(&data);
  predicates.push_back(&spare);
  predicates.push_back(&transient);
  Schema::Array* array = Common::DownCast<Schema::Array>(self.get());
  if (array == nullptr) return Success();  // no map: no drive passes
  // Each predicate is offered only the drives that a map of the array
  // holds, rather than every drive of the controller: the links and their
  // order stay those of the walk over every drive.
  const Common::shared_ptr<Core::Device> root = FindParentController(self);
  DeviceList scratch;
  const DeviceList drives =
      ListedInAMap(Candidates(self, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, root, scratch), *array, {&data, &spare, &transient});
  for (auto it = predicates.begin(); it != predicates.end(); ++it) AssociateAmong(self, **it, drives);
  return Success();
}

AssociationMirrorGroupPhysicalDrive::AssociationMirrorGroupPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

std::string AssociationMirrorGroupPhysicalDrive::nameImpl() const {
  return Interface::StorageMod::MirrorGroup::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  GroupMemberPredicate<Schema::MirrorGroup> members(Interface::StorageMod::MirrorGroup::ASSOCIATION_DATA_DRIVE);
  RunOverPlainDrives(*this, self, members, FindParentController(self));
  return Success();
}

AssociationParityGroupPhysicalDrive::AssociationParityGroupPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

std::string AssociationParityGroupPhysicalDrive::nameImpl() const {
  return Interface::StorageMod::ParityGroup::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  GroupMemberPredicate<Schema::ParityGroup> members(Interface::StorageMod::ParityGroup::ASSOCIATION_DATA_DRIVE);
  RunOverPlainDrives(*this, self, members, FindParentController(self));
  return Success();
}

AssociationPhysicalDrivePhysicalDrive::AssociationPhysicalDrivePhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

std::string AssociationPhysicalDrivePhysicalDrive::nameImpl() const {
  return PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> AssociationPhysicalDrivePhysicalDrive::pFilterImpl() const {
  return Core::SharedFilter<AssociationPhysicalDrivePhysicalDriveFilter>();
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  ActiveSparePredicate predicate;
  RunOverPlainDrives(*this, self, predicate, FindParentController(self));
  return Success();
}

std::map<std::uint16_t, std::uint16_t> AssociationPhysicalDrivePhysicalDrive::ReadActiveSpareMap(
    Common::shared_ptr<Core::Device> logicalDrive) {
  std::map<std::uint16_t, std::uint16_t> spares;
  Schema::LogicalDrive* drive = dynamic_cast<Schema::LogicalDrive*>(logicalDrive.get());
  if (drive == nullptr) return spares;
  SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(Schema::LogicalDrive::GetDriveNumber(*drive));
  Core::OperationReturn outcome = Success();
  if (!ExecuteAndRecordCommand(status, *drive, outcome)) return spares;
  const std::uint32_t limit = drive->GetMaxPhysicalDrivesSupported();
  PhysicalDriveMap active;
  std::vector<std::uint16_t> standsInFor;
  if (!LogicalDriveActiveSpareMapView::Read(status.GetBytes(), status.GetBufferSize(), limit, active) ||
      !LogicalDriveSpareToReplaceTableView::Read(status.GetBytes(), status.GetBufferSize(), limit, standsInFor)) {
    return spares;
  }
  // A set bit at or beyond the controller's drive count has no entry in the
  // replaced-drive table, which holds one entry per drive: entry n of such a
  // bit lies past the table and, when the controller places the table at
  // the end of its 1536-byte answer, past the answer (a limit of 130 drives,
  // the table at 1276 and bit 131 set read bytes 1538-1539). Such a bit is
  // passed over.
  for (std::uint32_t n = 0; n < active.GetCapacity() && n < standsInFor.size(); ++n) {
    if (active.IsSet(n)) spares[static_cast<std::uint16_t>(n)] = standsInFor[n];
  }
  return spares;
}

}  // namespace Operations
