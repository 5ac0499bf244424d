#include "operations/config/write_delete_logical_drive.h"

#include <memory>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/command_manager.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/array_spare_release.h"
#include "operations/config/logical_drive_removal.h"
#include "operations/config/reapply_controller_settings.h"
#include "operations/config/recorded_array.h"
#include "operations/config/virtual_array.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/framework/delete_logical_drive_filter.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<Handle> Handles;

Handles LogicalDrivesBelow(const Handle& device) {
  return FindDevices(device, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)});
}

// The one device below the root whose unique id is id.
Handle FindById(const Handle& from, const std::string& id) {
  const Handles found = FindDevices(from, {Criterion(Dev::ATTR_NAME_UNIQUE_ID, id)}, Core::DeviceFinder::kDepthFirst);
  return found.size() == 1 ? found.front() : Handle();
}

// After a deletion, the array's spares are released unless a logical drive
// left on it is fault tolerant (or, with predictive spare rebuild, unless
// any logical drive is left); an array whose drive map is empty keeps them.
void ReleaseSpares(Schema::Array& array, const Handle& deleted, bool predictive) {
  if (array.GetLogicalDriveMap().IsEmpty()) return;
  for (auto it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it) {
    const Handle& child = *it;
    if (!child || child.get() == deleted.get() ||
        !child->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE))
      continue;
    if (predictive || !child->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0)) return;
  }
  ReleaseArraySpares(array);
}

}  // namespace

Core::OperationReturn WriteDeleteLogicalDrive::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = drive.GetSelf();
  const Handle controller = FindParentController(self);
  const bool predictive = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  const Handles all = LogicalDrivesBelow(controller);
  const Handles arrays = FindDevices(self, {Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)}, Core::DeviceFinder::kUpward);
  const Handle arrayHandle = arrays.empty() ? Handle() : arrays.front();
  Schema::Array* array = arrayHandle ? dynamic_cast<Schema::Array*>(arrayHandle.get()) : nullptr;
  // A drive with no controller or array above it (one taken out of the
  // tree) fails here: the steps below would reach through a null pointer.
  if (!controller || array == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  bool forced = true;
  if (HasArgument(Config::ATTR_NAME_CACHE_DESTROY_TYPE)) {
    const std::string type = GetArgument(Config::ATTR_NAME_CACHE_DESTROY_TYPE);
    if (type == Config::ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE) {
      forced = false;
    } else if (type != Config::ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_CACHE_DESTROY_TYPE, result);
      return result;
    }
  }
  const bool skipUndo = HasArgumentAndIs(Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);

  std::unique_ptr<WriteDeleteLogicalDrive> record(new WriteDeleteLogicalDrive());
  record->m_root = FindTreeRoot(self);
  record->m_controllerId = controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  record->m_number = Schema::LogicalDrive::GetDriveNumber(drive);
  record->m_arrayId = arrayHandle->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  record->m_arrayDrives = array->GetDataDriveMap();
  record->m_arrayOtherLogicalDrives = array->GetLogicalDriveMap();
  record->m_arrayOtherLogicalDrives.Clear(record->m_number);
  record->m_visibility = drive.HasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE)
                             ? Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE
                             : Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE;
  record->m_raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  record->m_stripeSize = drive.GetValueFor(LD::ATTR_NAME_STRIPE_SIZE);
  record->m_sectors = drive.GetValueFor(LD::ATTR_NAME_SECTORS);
  record->m_usableBlocks = drive.GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS);
  record->m_arrayAccelerator = drive.GetValueFor(LD::ATTR_NAME_ARRAY_ACCELERATOR);
  record->m_dataOffset = drive.GetValueFor(LD::ATTR_NAME_DATA_OFFSET);
  record->m_bootSignature = Schema::LogicalDrive::HasBootSignature(drive);

  if (all.size() == 1) result = ReapplyControllerSettings(controller, true);
  if (!result.IsSuccess()) return result;

  // The array's map (in memory only) is cleared before the controller is
  // asked: a deletion the controller refuses leaves it cleared.
  array->RemoveLogicalDrive(record->m_number);
  DeleteLogicalDrives(result, drive, forced, false);
  if (!result.IsSuccess()) return result;

  if (arrayHandle->GetValueFor(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) !=
      drive.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)) {
    VirtualArrayFactory::ScopedModel plan(arrayHandle);
    plan->DeleteLogicalDrive(record->m_number);
    const Core::OperationReturn moved = plan->Commit(false);
    if (!moved.IsSuccess()) {
      // The deletion stands and is said: with the move of drive 2 into drive 1's place refused, the
      // commit's failure alone would tell "ld 1 delete" as a change that never happened.
      result = moved;
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_EXTENDED_INFO,
                                          Core::AttributeValue(Config::ATTR_VALUE_OPERATION_EXTENDED_INFO_GAP_NOT_CLOSED)));
    }
  }
  ReleaseSpares(*array, self, predictive);
  if (result.IsSuccess() && !skipUndo) {
    const std::string controllerId = record->m_controllerId;
    ConfigMod::CommandManager.AddCommand(controllerId, record.release());
  }
  return result;
}

bool WriteDeleteLogicalDrive::Undo() {
  const Handle controller = FindById(m_root, m_controllerId);
  if (!controller) return false;
  // Only on an array on the drives the array had: after "ld 0 delete" of
  // array A's only drive, read again as the application reads after an
  // operation, the id of array A names the array that was B, and the undo
  // would make the drive on B's drives and tell it as done.
  const Handle array = FindRecordedArray(controller, m_arrayId, m_arrayDrives, m_arrayOtherLogicalDrives);
  if (!array) return false;
  // The drive is made again behind the array's last logical drive, which
  // is where it lay unless drives behind it were moved into its place.
  if (!array->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) return false;
  // The creation the array offers, as an object of its own: marked to keep
  // every block, the array's object would make later creations through it
  // unrounded too.
  WriteCreateLogicalDrive* const remake = new WriteCreateLogicalDrive();
  // Every block asked for: rounded down to whole cylinders, a 204800000-block
  // drive would come back smaller and lose the data of its last blocks.
  remake->KeepExactSize();
  const Common::shared_ptr<Core::DeviceOperation> create(remake);
  const Core::DeviceOperation::EnAction tag = Core::DeviceOperation::ACTION_EXPLICIT;
  Core::SetActionArgument(*create, tag, Config::ATTR_NAME_VOLUME_VISIBLE, m_visibility);
  Core::SetActionArgument(*create, tag, LD::ATTR_NAME_RAID, m_raid);
  Core::SetActionArgument(*create, tag, LD::ATTR_NAME_STRIPE_SIZE, m_stripeSize);
  Core::SetActionArgument(*create, tag, LD::ATTR_NAME_SECTORS, m_sectors);
  Core::SetActionArgument(*create, tag, LD::ATTR_NAME_USEABLE_BLOCKS, m_usableBlocks);
  Core::SetActionArgument(*create, tag, LD::ATTR_NAME_ARRAY_ACCELERATOR, m_arrayAccelerator);
  Core::SetActionArgument(*create, tag, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  const Core::OperationReturn made = array->Perform(create);
  if (!made.IsSuccess()) return false;
  // Redo deletes the drive made here, found by its own number and extent:
  // by the recorded number alone, after drive 0 was deleted and another
  // drive 0 made by a change the undo history does not record, the undo
  // makes drive 2 and the redo would delete the other drive 0 and its data.
  if (!remake->GetVolumes().empty()) {
    const WriteCreateLogicalDrive::Volume& volume = remake->GetVolumes().back();
    m_number = volume.number;
    m_dataOffset = std::to_string(volume.dataOffset);
    m_usableBlocks = std::to_string(volume.usableBlocks);
  }
  const std::vector<Core::Attribute> madeDrive = {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE),
                                                 Criterion(LD::ATTR_NAME_DRIVE_NUMBER, made.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER))};
  Handles drives = FindDevices(array, madeDrive, Core::DeviceFinder::kDepthFirst);
  // A drive made behind others is in the tree only once the controller is
  // read again: read here, or drive 3 of an array of three, deleted and
  // made again, keeps block 0 marked 0xDEAD and its boot signature is lost.
  if (drives.empty() && m_bootSignature) {
    (void)ReenumerateAll(controller);
    const Handle reread = FindById(controller, m_arrayId);
    if (reread) drives = FindDevices(reread, madeDrive, Core::DeviceFinder::kDepthFirst);
  }
  Schema::LogicalDrive* remade = drives.empty() ? nullptr : dynamic_cast<Schema::LogicalDrive*>(drives.front().get());
  if (remade == nullptr) return true;
  if (m_bootSignature) Schema::LogicalDrive::RestoreBootSignature(*remade);
  return true;
}

bool WriteDeleteLogicalDrive::Redo() {
  const Handle controller = FindById(m_root, m_controllerId);
  if (!controller) return false;
  const Handles drives =
      FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE),
                               Criterion(LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(m_number))},
                  Core::DeviceFinder::kDepthFirst);
  if (drives.size() != 1) return false;
  const Handle& drive = drives.front();
  // Only while it is still the drive recorded, on its array and extent: by
  // number alone, when a change the undo history does not record replaced
  // the drive 2 an undo made by another drive 2 of another size, the redo
  // would delete that drive and its data.
  const auto blocks = [](const std::string& text) { return Common::StringToNumber<unsigned long long>(text); };
  const Handles arrays = FindDevices(drive, {Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)}, Core::DeviceFinder::kUpward);
  if (arrays.empty() || arrays.front()->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) != m_arrayId ||
      blocks(drive->GetValueFor(LD::ATTR_NAME_DATA_OFFSET)) != blocks(m_dataOffset) ||
      blocks(drive->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS)) != blocks(m_usableBlocks))
    return false;
  if (!drive->HasOperation(Config::OPERATION_WRITE_DELETE_LOGICAL_DRIVE)) return false;
  const Common::shared_ptr<Core::DeviceOperation> remove = drive->GetOperation(Config::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
  if (!remove) return false;
  Core::SetExplicitArgument(remove, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  return drive->Perform(remove).IsSuccess();
}

std::string WriteDeleteLogicalDrive::nameImpl() const { return Config::OPERATION_WRITE_DELETE_LOGICAL_DRIVE; }

Common::shared_ptr<Core::Filter> WriteDeleteLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterDeleteableLogicalDrive());
}

}  // namespace Operations
