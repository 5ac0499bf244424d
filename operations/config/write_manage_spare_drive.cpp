#include "operations/config/write_manage_spare_drive.h"

#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_spare_drive.h"
#include "core/attributes/configmod_spare_mode.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_rebuild.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/drive_status_rules.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::Array;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::Capability> CapabilityHandle;

constexpr std::uint8_t kRoamingBit = 0x01;  // bMoreUnitFlags bit 0

// Drive states that never make a spare.
const char* const kUnfitStates[] = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,   PD::ATTR_VALUE_STATUS_FAILED,          PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA,
    PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,    PD::ATTR_VALUE_STATUS_ERASE_ABORTED,   PD::ATTR_VALUE_STATUS_REBUILDING};

bool IsPredictive(Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

bool RoamingSupported(Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED,
                                      AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE);
}

std::uint64_t NumberOf(Core::Device& device, const char* name) {
  return device.HasAttribute(name) ? Common::StringToNumber<unsigned long long>(device.GetValueFor(name)) : 0;
}

bool IsRaid0(Core::Device& drive) { return drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0); }

DeviceList FindDrivesOfType(const Handle& controller, const char* driveType) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, driveType));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  DeviceList drives;
  for (const Handle& drive : found) drives.push_back(drive);
  return drives;
}

std::size_t AssociationSize(Core::Device& device, const char* name) {
  if (!device.HasAssociation(name)) return 0;
  const Common::shared_ptr<Core::DeviceAssociation> association = device.GetAssociation(name);
  std::size_t count = 0;
  if (association)
    for (auto it = association->Begin(); it != association->End(); ++it) ++count;
  return count;
}

Handle FirstOfAssociation(Core::Device& device, const char* name) {
  if (!device.HasAssociation(name)) return Handle();
  const Common::shared_ptr<Core::DeviceAssociation> association = device.GetAssociation(name);
  if (!association || association->Begin() == association->End()) return Handle();
  return *association->Begin();
}

CapabilityHandle DriveClass() {
  return CapabilityHandle(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void Fail(Core::OperationReturn& result, const char* reason) {
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, reason));
}

class WriteManageSpareDriveFilter : public Core::Filter {
 public:
  explicit WriteManageSpareDriveFilter(WriteManageSpareDrive* operation) : m_operation(operation) {}

  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
    if (array == nullptr) {
      result.SetAvailable(false);
      return result;
    }
    const Handle controller = FindParentArrayController(device);
    const bool predictive = controller && IsPredictive(*controller);
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    if (!device->HasAttribute(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)) {
      result.SetAvailable(false);
      return result;
    }
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (device->HasAttributeAndIs(A::ATTR_NAME_IS_ARRAY_TRANSFORMING, A::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE))
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    if (array->GetDataDriveMap().CountDrives() <= 1) {
      bool configured = false;
      if (predictive && controller) {
        FilterConfiguredController check;
        configured = ApplyFilter(check, controller).IsAvailable();
      }
      if (!configured) return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ONE_PHYSICAL_DRIVE);
    }
    if (!array->GetLogicalDriveMap().IsEmpty() &&
        !device->HasAttributeAndIs(A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, A::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE) &&
        !predictive)
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE);
    if (HasFailedDataDrive(*array))
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE);
    if (device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE))
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE);
    if (device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE))
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
    FilterArrayLDStatus logical;
    if (!TakeFilterResult(result, logical, device)) return result;
    const CapabilityHandle root = m_operation->pCapabilitiesImpl(device);
    if (!root || root->Begin() == root->End())
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE);
    if (!array->GetActiveSpareDriveMap().IsEmpty())
      return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE);
    if (controller) {
      FilterEncryptionCheckControllerLockout lockout;
      TakeFilterResult(result, lockout, controller);
    }
    return result;
  }

 private:
  static Core::FilterReturn& Unavailable(Core::FilterReturn& result, const char* reason) {
    result.SetUnavailableReason(reason);
    return result;
  }

  static bool HasFailedDataDrive(Schema::Array& array) {
    const PhysicalDriveMap& data = array.GetDataDriveMap();
    const PhysicalDriveMap& failed = array.GetFailedDriveMap();
    const std::size_t bytes = std::min(data.GetByteCount(), failed.GetByteCount());
    for (std::size_t i = 0; i < bytes; ++i)
      if ((data.GetBytes()[i] & failed.GetBytes()[i]) != 0) return true;
    return false;
  }

  WriteManageSpareDrive* m_operation;
};

// Sets record for logical drive number; the failure, if
// any, recorded in result.
bool SetRecord(BMICDevice& transport, std::uint16_t number, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record,
               Core::OperationReturn& result) {
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  return ExecuteAndRecordCommand(set, transport, result) && result.IsSuccess();
}

}  // namespace

std::uint16_t WriteManageSpareDrive::AddSpareCandidates(const Common::list<Handle>& candidates,
                                                        Core::Capability& cls, const PhysicalDriveMap& spareMap,
                                                        bool excludePredictiveFailure, bool checkRoamingOwner,
                                                        std::uint64_t blocksNeeded, const std::string& interface,
                                                        bool allowShared) {
  std::uint16_t count = 0;
  for (const Handle& candidate : candidates) {
    if (!candidate) continue;
    Core::Device& drive = *candidate;
    const std::string status = WeighedDriveStatus(drive);
    bool unfit = excludePredictiveFailure && status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    for (const char* state : kUnfitStates) unfit = unfit || (drive.HasAttribute(PD::ATTR_NAME_STATUS) && status == state);
    if (unfit) continue;
    const std::uint64_t total = NumberOf(drive, PD::ATTR_NAME_TOTAL_BLOCKS);
    const std::string id = drive.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    const std::string type = drive.GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    const Schema::PhysicalDrive* physical = dynamic_cast<const Schema::PhysicalDrive*>(&drive);
    const std::uint32_t n = physical != nullptr ? physical->GetDriveNumber() : spareMap.GetCapacity();
    if (n < spareMap.GetCapacity() && spareMap.IsSet(n)) {
      if (total != 0 && blocksNeeded > total) continue;
      if (!allowShared && AssociationSize(drive, PD::ASSOCIATION_SPARE_DRIVE) > 1) continue;
      cls.AddChild(CapabilityHandle(new Core::CapabilityInstance(Core::AttributeValue(id), true, true)));
      ++count;
      continue;
    }
    if (total < blocksNeeded) continue;
    if (drive.GetValueFor(PD::ATTR_NAME_INTERFACE) != interface) continue;
    const bool spare = type == PD::ATTR_VALUE_DRIVE_TYPE_SPARE;
    if (!allowShared && spare) continue;
    if (checkRoamingOwner && allowShared && spare) {
      const Handle owner = FirstOfAssociation(drive, PD::ASSOCIATION_SPARE_DRIVE);
      if (owner && owner->HasAttributeAndIs(A::ATTR_NAME_SPARE_REBUILD_MODE, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING))
        continue;
    }
    cls.AddChild(CapabilityHandle(new Core::CapabilityInstance(Core::AttributeValue(id), false, false)));
    ++count;
  }
  if (count != 0) {
    PublishAttribute(cls, Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, std::to_string(count)));
    PublishAttribute(cls, Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, "0"));
  }
  return count;
}

Common::shared_ptr<Core::Capability> WriteManageSpareDrive::pCapabilitiesImpl(Handle device) {
  CapabilityHandle root(new Core::Capability());
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  const Handle controller = device ? FindParentArrayController(device) : Handle();
  if (array == nullptr || !controller) return root;
  DeviceList candidates = FindDrivesOfType(controller, PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
  const DeviceList unassigned = FindDrivesOfType(controller, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
  for (const Handle& drive : unassigned) candidates.push_back(drive);
  const std::uint64_t blocksNeeded = NumberOf(*device, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const std::string interface = device->GetValueFor(A::ATTR_NAME_INTERFACE);
  const PhysicalDriveMap spareMap = array->GetSpareDriveMap();
  const bool predictive = IsPredictive(*controller);
  if (!RoamingSupported(*controller)) {
    const CapabilityHandle drives = DriveClass();
    if (AddSpareCandidates(candidates, *drives, spareMap, predictive, false, blocksNeeded, interface, true) != 0)
      root->AddChild(drives);
    return root;
  }
  const CapabilityHandle mode(new Core::CapabilityClass(
      Core::AttributeValue(A::ATTR_NAME_SPARE_REBUILD_MODE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  const bool roaming = device->HasAttributeAndIs(A::ATTR_NAME_SPARE_REBUILD_MODE, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
  const CapabilityHandle dedicated(
      new Core::CapabilityInstance(Core::AttributeValue(A::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED), true, !roaming));
  const CapabilityHandle roamingMode(
      new Core::CapabilityInstance(Core::AttributeValue(A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING), false, roaming));
  const CapabilityHandle dedicatedDrives = DriveClass();
  const std::uint16_t dedicatedCount =
      AddSpareCandidates(candidates, *dedicatedDrives, spareMap, predictive, true, blocksNeeded, interface, true);
  if (dedicatedCount != 0) {
    dedicated->AddChild(dedicatedDrives);
    mode->AddChild(dedicated);
  }
  bool anyRaid0 = false;
  for (const Handle& drive : FindLogicalDrives(device)) anyRaid0 = anyRaid0 || IsRaid0(*drive);
  std::uint16_t roamingCount = 0;
  if (predictive || array->GetLogicalDriveMap().IsEmpty() || !anyRaid0) {
    const CapabilityHandle roamingDrives = DriveClass();
    roamingCount =
        AddSpareCandidates(candidates, *roamingDrives, spareMap, predictive, true, blocksNeeded, interface, false);
    if (roamingCount != 0) {
      roamingMode->AddChild(roamingDrives);
      mode->AddChild(roamingMode);
    }
  }
  if (dedicatedCount != 0 || roamingCount != 0) root->AddChild(mode);
  return root;
}

Core::OperationReturn WriteManageSpareDrive::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = array.GetSelf();
  const Handle controller = FindParentArrayController(self);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) {
    Common::DebugLog::Printf("The array has no controller that takes controller commands");
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  const std::uint16_t maxDrives = transport->GetMaxPhysicalDrivesSupported();
  PhysicalDriveMap newMap(PhysicalDriveMap::ByteCountFor(maxDrives));
  const std::uint64_t blocksNeeded = NumberOf(array, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const std::string interface = array.GetValueFor(A::ATTR_NAME_INTERFACE);
  const bool predictive = IsPredictive(*controller);
  const bool roamingSupported = RoamingSupported(*controller);
  std::uint32_t mode = array.GetSpareRebuildMode();
  for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT || it->second.first != A::ATTR_NAME_SPARE_REBUILD_MODE) continue;
    const std::string value = it->second.second.GetText();
    if (value == A::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED) mode = 0;
    else if (value == A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING) mode = 1;
  }

  DeviceList selected;
  for (auto it = ArgumentsBegin(); it != ArgumentsEnd() && result.IsSuccess(); ++it) {
    if (it->first != ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(it->second);
    const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (!found) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      break;
    }
    Schema::PhysicalDrive* drive = dynamic_cast<Schema::PhysicalDrive*>(found.get());
    const std::string type = found->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    // Only an unassigned drive or a spare may become a spare: a data drive
    // of any array named here by its unique id would go into the spare map
    // and be overwritten by the next rebuild; a device that is no physical
    // drive (a logical drive's id) fails the same way.
    if (drive == nullptr || !IsPhysicalDrive(*found) ||
        (type != PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED && type != PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
      Fail(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_ASSIGNABLE_AS_SPARE);
      break;
    }
    const std::string status = found->GetValueFor(PD::ATTR_NAME_STATUS);
    const bool usable = found->HasAttribute(PD::ATTR_NAME_STATUS) &&
                        (status == PD::ATTR_VALUE_STATUS_OK ||
                         (status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE && !predictive));
    if (!usable) {
      Fail(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK);
      break;
    }
    // Only a known size below the need fails: the tree offers a current
    // spare whose size is not known as default and current, so keeping it
    // must not fail.
    if (found->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS) && NumberOf(*found, PD::ATTR_NAME_TOTAL_BLOCKS) < blocksNeeded)
      Fail(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL);
    if (found->GetValueFor(PD::ATTR_NAME_INTERFACE) != interface)
      Fail(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    selected.push_back(found);
    if (drive->GetDriveNumber() < newMap.GetCapacity()) newMap.Set(drive->GetDriveNumber());
  }
  if (!result.IsSuccess()) return result;
  for (const Handle& drive : selected)
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE));
  if (newMap.IsEmpty()) mode = 0;

  if (array.GetLogicalDriveMap().IsEmpty()) {
    array.SetSpareDriveMap(newMap);
    array.SetSpareRebuildMode(mode);
  } else {
    // A set that fails midway leaves the logical drives written before it
    // with the new spare map; the result names them.
    ChangeRecord change;
    for (const Handle& logical : FindLogicalDrives(self))
      if (!IsRaid0(*logical) || predictive) change.Plan(logical->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    for (const Handle& logical : FindLogicalDrives(self)) {
      if (IsRaid0(*logical) && !predictive) continue;
      const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(*logical);
      SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
      if (!ExecuteAndRecordCommand(sense, *transport, result) || !result.IsSuccess()) break;
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
      std::uint8_t* bytes = record.bytes();
      const std::size_t size = record.size();
      PhysicalDriveMap data;
      // The map writers clear the legacy 32-drive pieces. A record whose
      // extended-map offset word (bytes 250 or 252, on a controller of more
      // than 128 drives) points past its end is refused, not written: the
      // map would be copied outside the buffer.
      const bool placed =
          bytes != nullptr && size >= sizeof(_LOGICAL_DRIVE_CONFIG) &&
          LogicalDriveDataDriveMapView::Read(bytes, size, maxDrives, data) &&
          LogicalDriveDataDriveMapView::Write(data, maxDrives, bytes, size) &&
          LogicalDriveSpareDriveMapView::Write(newMap, maxDrives, bytes, size);
      if (!placed) {
        Common::DebugLog::Printf("A drive map of logical drive %u lies outside its record", number);
        result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
        break;
      }
      if (roamingSupported) {
        std::uint8_t& flags = bytes[offsetof(_LOGICAL_DRIVE_CONFIG, bMoreUnitFlags)];
        flags = static_cast<std::uint8_t>((flags & ~kRoamingBit) | (mode & kRoamingBit));
      }
      Schema::LogicalDrive::SetConfigurationTypeCode(controller, *transport, record);
      if (!SetRecord(*transport, number, record, result)) break;
      change.Changed(logical->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    }
    if (!result.IsSuccess()) {
      change.Fail(result);
      return result;
    }
  }
  Schema::ArrayController* owner = dynamic_cast<Schema::ArrayController*>(controller.get());
  if (owner != nullptr &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED) &&
      WriteBusRescanType::IsBusRescanEnabled() && WriteBusRescanType::IsDiscoveryRescanEnabled())
    owner->Rescan();
  return result;
}

std::string WriteManageSpareDrive::nameImpl() const { return Config::OPERATION_WRITE_MANAGE_SPARE_DRIVE; }

Common::shared_ptr<Core::Filter> WriteManageSpareDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(
      new WriteManageSpareDriveFilter(const_cast<WriteManageSpareDrive*>(this)));
}

}  // namespace Operations
