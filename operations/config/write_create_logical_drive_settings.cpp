// The settings WriteCreateLogicalDrive gives a new logical drive once the
// controller took it: its controller cache (the array accelerator), its
// label, and the release of boot volumes that became data drives.

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/config/cache_config_status.h"
#include "operations/config/logical_drive_label.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Tested in the sensed record to choose how the map is written back: set, the map holds the new
// drive's number alone; clear, it holds the whole set of enabled drives.
constexpr std::uint32_t kSingleDriveForm = 0x04;  // dwCacheFlags

// Replaces result as a whole, so an earlier status in it is lost. The text goes through "%s",
// which keeps a percent sign in it from being read as a format.
void Fail(Core::OperationReturn& result, const char* why) {
  Common::DebugLog::Printf("%s", why);
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
}

}  // namespace

// Reads the controller's cache configuration, changes the map in it and sends the same record
// back, so fields not touched here return as they were sensed. The outcome, good or bad, is left
// in result.
void WriteCreateLogicalDrive::SetArrayAccelerator(Schema::Array& array, std::uint16_t number,
                                                  Core::OperationReturn& result) {
  // The array accelerator argument, when present, overrides this first answer: with controller
  // cache chosen here but the array accelerator disabled, on ends up false. A caching drive is off
  // whatever the arguments say, and with neither argument given the answer is off too.
  bool on = HasArgumentAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
  if (HasArgument(LD::ATTR_NAME_ARRAY_ACCELERATOR) || m_isCaching)
    on = !m_isCaching && GetArgument(LD::ATTR_NAME_ARRAY_ACCELERATOR) != LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED;
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  // A failed sense stops here, its failure in the result.
  if (!ExecuteAndRecordCommand(sense, array, result)) return;
  Common::copy_ptr<_CACHE_CONFIG_STATUS> record = sense.GetBuffer();
  // Points into record, so what the map writers store through it is part of the block handed to
  // SetBuffer below.
  unsigned char* bytes = record.bytes();
  const std::size_t size = record.size();
  // The same limit goes to the read and to both writes, which keeps them agreed on the map they
  // address.
  const std::uint32_t limit = array.GetMaxLogicalDrivesSupported();
  DriveMap disabled(0);
  // A map past the record fails the creation, nothing sent: trusted, an
  // extended-map offset of 508 on a 64-drive controller would write past
  // the 512-byte record.
  if (!CacheDisabledMapView::Read(bytes, size, limit, disabled))
    return Fail(result, "The cache configuration's logical-drive map lies outside its record");
  bool stored = false;
  if ((record->dwCacheFlags & kSingleDriveForm) != 0) {
    // This form names the one drive the setting is for.
    DriveMap written(disabled.GetByteCount());
    written.Set(number);
    stored = CacheDisabledMapView::Write(written, limit, bytes, size);
  } else {
    // Starts with no drive enabled. Only when bDisableFlag is 0 is it filled with the complement
    // of the disabled map, byte by byte: 0x05 disabled becomes 0xFA enabled. The cast is needed
    // because ~ works on an int.
    DriveMap enabled(disabled.GetByteCount());
    if (record->bDisableFlag == 0)
      for (std::size_t i = 0; i < enabled.GetByteCount(); ++i)
        enabled.GetBytes()[i] = static_cast<std::uint8_t>(~disabled.GetBytes()[i]);
    // Done after the complement, so the choice for the new drive wins over what the record said
    // about its number. Clearing matters as well: a number absent from the disabled map has just
    // come out as enabled.
    if (on) {
      enabled.Set(number);
    } else {
      enabled.Clear(number);
    }
    stored = WriteAcceleratorMap(enabled, limit, bytes, size);
  }
  if (!stored) return Fail(result, "The cache configuration's logical-drive map lies outside its record");
  SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, array, result);
}

// Labels the drive only if a name was given; otherwise result is left alone. It takes result as
// the creation left it, so it has to run after that outcome is recorded.
void WriteCreateLogicalDrive::LabelNewLogicalDrive(Schema::Array& array, std::uint16_t number,
                                                   Core::OperationReturn& result) {
  if (!HasArgument(LD::ATTR_NAME_LOGICAL_DRIVE_NAME)) return;
  // The identify that fails leaves its failure in the result, and no label
  // is sent then.
  SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(number);
  // The first test keeps an earlier failure from being overwritten by a new command. The last one
  // is needed beside the return value because the status recorded in result is checked separately.
  if (!result.IsSuccess() || !ExecuteAndRecordCommand(identify, array, result) || !result.IsSuccess()) return;
  SetLogicalDriveCommand<LabelLogicalDriveTrait> set(number);
  // The block is built from the identify data together with the new name, which is why the drive
  // is sensed before it is labelled.
  set.SetBuffer(MakeLabelBlock(identify.GetBytes(), GetArgument(LD::ATTR_NAME_LOGICAL_DRIVE_NAME)));
  ExecuteAndRecordCommand(set, array, result);
}

// Clears the controller's boot entries that name a data drive of array. True also covers the case
// of nothing to release; false means that the controller is no BMICDevice, or that reading or
// writing its parameters failed.
bool WriteCreateLogicalDrive::ReleaseBootVolumes(Core::Device& controller, Schema::Array& array) {
  BMICDevice* transport = dynamic_cast<BMICDevice*>(&controller);
  if (transport == nullptr) return false;
  // Commands record into this local result, so the caller learns of a failure only through the
  // return value.
  Core::OperationReturn own(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SenseControllerCommand<SenseControllerParametersTrait> sense;
  if (!ExecuteAndRecordCommand(sense, *transport, own)) return false;
  Common::copy_ptr<_CONTROLLER_PARAMETERS> parameters = sense.GetBuffer();
  bool changed = false;
  if (array.HasAssociation(A::ASSOCIATION_DATA_DRIVE)) {
    const Common::shared_ptr<Core::DeviceAssociation> drives = array.GetAssociation(A::ASSOCIATION_DATA_DRIVE);
    const std::string primary = controller.GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
    const std::string secondary = controller.GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY);
    if (drives) for (auto it = drives->Begin(); it != drives->End(); ++it) {
      if (!*it || !(*it)->HasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID)) continue;
      const std::string id = (*it)->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
      // Two separate tests, not an else: a drive that is both primary and secondary boot volume
      // has to lose both entries.
      if (id == primary) {
        std::memset(parameters->sPrimaryBootLUN, 0, sizeof parameters->sPrimaryBootLUN);
        changed = true;
      }
      if (id == secondary) {
        std::memset(parameters->sSecondaryBootLUN, 0, sizeof parameters->sSecondaryBootLUN);
        changed = true;
      }
    }
  }
  // With no match the parameters are not sent, so the controller is written only when an entry was
  // cleared.
  if (!changed) return true;
  SetControllerCommand<SetControllerParametersTrait> set;
  set.SetBuffer(parameters);
  return ExecuteAndRecordCommand(set, *transport, own);
}

}  // namespace Operations
