#include "operations/discovery/discover_physical_drive.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/physical_device_list.h"
#include "command/read_cache.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"
#include "core/read_failures.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "schema/array.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint32_t kMostBoxesAsked = 16;

// Whether enclosure discovery made an enclosure of box (box index, upper
// address byte 0) below controller: only such a box gets a drive cage
// that publishes its drives.
bool HasEnclosureForBox(const Common::shared_ptr<Core::Device>& controller, std::uint32_t box) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
  Core::DeviceFinder::DeviceList enclosures;
  finder.Find(enclosures, Core::DeviceFinder::kDepthFirst);
  for (auto it = enclosures.begin(); it != enclosures.end(); ++it) {
    Schema::StorageEnclosure* enclosure = dynamic_cast<Schema::StorageEnclosure*>(it->get());
    if (enclosure == nullptr) continue;
    Schema::StorageEnclosure::DriveCageList& cages = enclosure->GetDriveCageList();
    for (auto cage = cages.begin(); cage != cages.end(); ++cage) {
      if (cage->first == box && cage->second == 0) return true;
    }
  }
  return false;
}

// The drives on the controller's boxes that report bays, expanders or
// inquiry data: those drives belong below a drive cage. After enclosure
// discovery failed to read a box, a box without an enclosure keeps its
// drives on the controller, so that none is left without a parent that
// lists it.
PhysicalDriveMap BoxedDrives(BMICDevice& transport, const Common::shared_ptr<Core::Device>& controller,
                             std::uint8_t boxCount, std::uint32_t maxPhysical) {
  PhysicalDriveMap boxed(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxPhysical)));
  if (boxCount == 0) return boxed;
  // Only when enclosure discovery could not read a box may a box lack the
  // enclosure whose drive cage lists its drives.
  const bool enclosuresUnread =
      controller->HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCLOSURES);
  std::uint32_t found = 0;
  for (std::uint32_t box = 0; box < kMostBoxesAsked && found < boxCount; ++box) {
    SenseControllerCommand<SenseBusParametersTrait> bus(box);
    if (!bus.Execute(&transport)) continue;
    if (bus.GetBufferSize() < sizeof(_SENSE_BUS_PARAMETERS)) continue;
    const _SENSE_BUS_PARAMETERS& data = *bus.GetData();
    if (data.bInquiryValid == 0 && data.bBayCount == 0 && data.bExpanderCount == 0) continue;
    PhysicalDriveMap map;
    if ((!enclosuresUnread || HasEnclosureForBox(controller, box)) && BusMapView::Read(bus.GetBytes(), bus.GetBufferSize(), maxPhysical, map)) {
      boxed.Add(map);
    }
    ++found;
  }
  return boxed;
}

// The role code of drive i, or -1 for a number that is no drive.
struct Roles {
  PhysicalDriveMap data, original, spare, activeSpare, present, emptyArrayData, emptyArraySpare;
};

std::int32_t RoleOf(const Roles& maps, std::uint32_t i, bool hba, bool pendingHba) {
  if (maps.data.IsSet(i)) {
    return maps.emptyArrayData.IsSet(i) ? Schema::PhysicalDrive::kKindExposedData
                                        : Schema::PhysicalDrive::kKindData;
  }
  if (maps.emptyArrayData.IsSet(i)) return Schema::PhysicalDrive::kKindExposedData;
  if (maps.original.IsSet(i)) return Schema::PhysicalDrive::kKindData;
  if (maps.spare.IsSet(i)) {
    return maps.emptyArraySpare.IsSet(i) ? Schema::PhysicalDrive::kKindExposedSpare
                                         : Schema::PhysicalDrive::kKindSpare;
  }
  if (maps.emptyArraySpare.IsSet(i)) return Schema::PhysicalDrive::kKindExposedSpare;
  if (maps.present.IsSet(i)) {
    if (hba) return Schema::PhysicalDrive::kKindHbaMode;
    if (pendingHba) return Schema::PhysicalDrive::kKindHbaModePending;
    return Schema::PhysicalDrive::kKindUnassigned;
  }
  return -1;
}

// Adds the data and spare drives of every array without logical drives
// that no configuration write changed, in device's subtree (device
// included, deleted devices and what lies below them left out), to the
// maps of drives of such arrays. The walk holds no handle of its own: the
// tree does not change during a discovery.
void AddEmptyArrayDrives(Core::Device& device, Roles& maps) {
  if (!device.IsValid()) return;
  // The cast, cheaper than the type's lookup, tells most devices apart
  // first.
  Schema::Array* array = Common::DownCast<Schema::Array>(&device);
  if (array != nullptr && device.HasAttributeAndIs(ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY) &&
      array->GetLogicalDriveMap().IsEmpty() && !array->GetChangedFlag()) {
    maps.emptyArrayData.Add(array->GetDataDriveMap());
    maps.emptyArraySpare.Add(array->GetSpareDriveMap());
  }
  for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it) {
    if (*it) AddEmptyArrayDrives(**it, maps);
  }
}

// The controller's device list as the drive discovery of each of its
// cages reads it: while its answers are served from memory and no cached
// answer went stale (the generation), every cage of a pass gets the same
// list, indexed by drive number once, instead of a copy of its own. A
// number the list lacks is added to it (ResolveDeviceNumber), as it would
// be added to any fresh copy. Re-enumerations, the only users, run one at
// a time.
std::shared_ptr<PhysicalDeviceList> DeviceListOf(Schema::ArrayController& controller) {
  namespace Cache = Interface::CommandMod;
  struct Kept {
    std::uint64_t generation = 0;
    std::shared_ptr<PhysicalDeviceList> list;
  };
  static std::mutex mutex;
  static std::map<std::string, Kept> kept;
  const std::string address = controller.GetAddress();
  const std::uint64_t generation = Cache::CachedAnswersGeneration();
  const bool cached = Cache::AreControllerAnswersCached(address);
  if (cached) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = kept.find(address);
    if (found != kept.end() && found->second.generation == generation) return found->second.list;
  }
  auto list = std::make_shared<PhysicalDeviceList>(controller);
  if (cached && Cache::CachedAnswersGeneration() == generation && Cache::AreControllerAnswersCached(address)) {
    std::lock_guard<std::mutex> lock(mutex);
    kept[address] = Kept{generation, list};
  }
  return list;
}

}  // namespace

std::string DiscoverPhysicalDrive::nameImpl() const { return AC::OPERATION_DISCOVER_PHYSICAL_DRIVES; }

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller) {
  return Discover(controller, controller);
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage) {
  return Discover(cage, cage);
}

Core::OperationReturn DiscoverPhysicalDrive::Discover(Core::Device& parent, BMICDevice& transport) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint32_t maxPhysical = transport.GetMaxPhysicalDrivesSupported();
  const std::size_t mapBytes = PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxPhysical));

  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!ExecuteAndRecordCommand(identify, transport, result)) return result;
  if (identify.GetBufferSize() < sizeof(_IDENTIFY_CONTROLLER)) {
    return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
  }
  const _IDENTIFY_CONTROLLER& facts = *identify.GetData();

  const std::string parentType = parent.GetValueFor(ATTR_NAME_TYPE);
  const bool underCage = parentType == Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
  Schema::DriveCage* cage = underCage ? dynamic_cast<Schema::DriveCage*>(&parent) : nullptr;
  Common::shared_ptr<Core::Device> owner = FindParentArrayController(parent.GetSelf());
  Schema::ArrayController* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
  if (controller == nullptr) return result;
  const PhysicalDriveMap boxed = cage != nullptr ? cage->GetPhysicalDriveMap()
                                                 : BoxedDrives(transport, owner, facts.bEnclosureCount, maxPhysical);

  Roles maps;
  maps.emptyArrayData = PhysicalDriveMap(mapBytes);
  maps.emptyArraySpare = PhysicalDriveMap(mapBytes);
  AddEmptyArrayDrives(*owner, maps);

  const std::shared_ptr<const LogicalDriveWalk> keptWalk = ReadConfiguredLogicalDrivesOnce(
      transport, controller->GetAddress(), ConfiguredLogicalDriveCount(StructureBytes(identify.GetBuffer())), false,
      true);
  const LogicalDriveWalk& walk = *keptWalk;
  if (walk.failed) {
    // No drive is published from this run: the drives an earlier run listed
    // stay (a failed discovery keeps its children) with the roles it gave
    // them. The failure is also marked on the controller, so that the
    // command ends in an error and what relies on the drives' roles tells
    // the failed read.
    KeepFirstFailure(result, walk.failure);
    Core::MarkReadFailure(*controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES,
                          kUnreadLogicalDrives);
    return result;
  }
  maps.data = PhysicalDriveMap(mapBytes);
  maps.spare = PhysicalDriveMap(mapBytes);
  maps.activeSpare = PhysicalDriveMap(mapBytes);
  maps.original = PhysicalDriveMap(mapBytes);
  maps.data.Add(walk.allDataDrives);
  maps.spare.Add(walk.allSpareDrives);
  maps.activeSpare.Add(walk.allActiveSpareDrives);
  maps.original.Add(walk.allOriginalDataDrives);

  PhysicalDriveMap nonDisk;
  maps.present = PhysicalDriveMap(mapBytes);
  const bool presentRead = DrivePresentMapView::Read(identify.GetBytes(), identify.GetBufferSize(), maxPhysical,
                                                     maps.present) &&
                           NonDiskMapView::Read(identify.GetBytes(), identify.GetBufferSize(), maxPhysical, nonDisk);
  // Without the present map no drive without a known role is known: an
  // extended offset past the identify answer would be read beyond it.
  if (!presentRead) {
    KeepFirstFailure(result, Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE));
    maps.present = PhysicalDriveMap(mapBytes);
  }
  maps.present.Remove(nonDisk);
  maps.present.Remove(maps.data);
  maps.present.Remove(maps.emptyArrayData);
  maps.present.Remove(maps.spare);
  maps.present.Remove(maps.emptyArraySpare);
  maps.original.Remove(maps.data);
  maps.original.Remove(maps.emptyArrayData);
  maps.original.Remove(maps.spare);
  maps.original.Remove(maps.emptyArraySpare);
  maps.original.Remove(maps.activeSpare);

  const bool hba = controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)
                       ? controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)
                       : controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED,
                                                       AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
  const bool pendingHba =
      controller->HasAttribute(AC::ATTR_NAME_PENDING_CONTROLLER_MODE)
          ? controller->HasAttributeAndIs(AC::ATTR_NAME_PENDING_CONTROLLER_MODE,
                                          AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA)
          : controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);

  const std::shared_ptr<PhysicalDeviceList> kept = DeviceListOf(*controller);
  PhysicalDeviceList& devices = *kept;
  // A failed physical LUN report lists nothing, and every drive below is
  // then given the controller's own address (ResolveDeviceNumber): its
  // SCSI reads (inquiry, VPD pages) are answered by the controller. Taken
  // as an empty report, as the report's status is otherwise not looked
  // at, a "pd all show" after a report refused with CHECK CONDITION
  // (ILLEGAL REQUEST) lists those drives and ends with success; the mark
  // makes the show name the failed report and end non-zero.
  // The mark stays until the report is read again on the controller's own
  // discovery, which runs before its drive cages'.
  if (devices.ReportFailed()) {
    Core::MarkReadFailure(*controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES,
                          kUnreadPhysicalDevices);
  } else if (!underCage) {
    Core::ClearReadFailure(*controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES);
  }
  for (std::uint32_t i = 0; i < maps.data.GetCapacity() && i <= 0xFFFF; ++i) {
    // A cage's few drives are told from the rest first, before a role is
    // looked for.
    if (boxed.IsSet(i) != underCage) continue;
    const std::int32_t role = RoleOf(maps, i, hba, pendingHba);
    if (role < 0) continue;
    const std::uint16_t number = static_cast<std::uint16_t>(i);
    std::string address = devices.FindByNumber(number);
    if (address.empty()) {
      address = devices.ResolveDeviceNumber(*controller, number, Core::SysMod::kKindCodePhysicalDrive);
    }
    Common::shared_ptr<Core::Device> drive(new Schema::PhysicalDrive(address, number, role));
    const bool dataRole = maps.data.IsSet(i) || maps.emptyArrayData.IsSet(i) || maps.original.IsSet(i);
    if (dataRole) {
      if (maps.original.IsSet(i)) {
        drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE));
      }
    } else if (maps.spare.IsSet(i) || maps.emptyArraySpare.IsSet(i)) {
      PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_IS_ACTIVE_SPARE,
                                               maps.activeSpare.IsSet(i) ? PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE
                                                                         : PD::ATTR_VALUE_IS_ACTIVE_SPARE_FALSE));
    }
    parent.AddChild(drive);
  }
  return result;
}

}  // namespace Operations
