// Validation and commit of a VirtualArray plan: every logical drive is
// checked and the whole layout must fit; the order of writing is worked out
// whole before anything is sent (a plan whose planned extents overlap has
// none), and then each changed logical drive is sensed, rewritten and sent
// back, one at a time.

#include "operations/config/virtual_array.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/cache_config_status.h"
#include "operations/config/virtual_array_rules.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/array_geometry.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::uint64_t kLargestShortOffset = 0xFFFFFFFEull;
constexpr std::size_t kStatusUnit = 0;          // _LOGICAL_DRIVE_STATUS bUnitStatus
constexpr std::size_t kStatusEncryption = 1026;  // bEncryptionFlags
constexpr std::uint8_t kUnitFailed = 1;
constexpr std::uint8_t kIoBypassFlag = 0x08;     // bMoreUnitFlags bit 3

void Reason(const char* text) { Common::DebugLog::Printf("%s", text); }

bool IsGrouped(const std::string& raid) { return raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60; }

bool LargeOffsetsSupported(const Handle& controller) {
  return controller && controller->HasAttributeAndIs(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                                     AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
}

// One record's planned layout, as far as the controller can take it
// (`VirtualLogicalDrive::IsValid`). The parity-group rule holds for every
// record; the other tests compare the planned layout with the current one,
// which are the same for a record the plan leaves as it is.
bool IsRecordValid(const VirtualLogicalDrive& record, const Handle& controller) {
  const LogicalDriveLayout& p = record.m_planned;
  const LogicalDriveLayout& c = record.m_current;
  const bool changed = record.IsChanged();
  // A record sent with no drives leaves its logical drive's data on no
  // drive: naming every data drive of a RAID 0 array for removal from it
  // would send its logical drive so.
  if (changed && p.drives.IsEmpty()) {
    Reason("The logical drive has no drives");
    return false;
  }
  const std::uint16_t plannedData = record.PlannedDataDrives();
  if (IsGrouped(p.raid) && (p.parityGroupCount == 0 || plannedData == 0)) {
    Reason("The parity group count is not valid for this volume");
    return false;
  }
  if (!changed) return true;
  // Where the RAID rule gives no data drives, the record would go out with
  // every drive as fault tolerance and its old size per drive, a layout
  // the level cannot carry: a RAID 5 left on two drives by removing one
  // of its three.
  if (plannedData == 0) {
    Reason("The RAID level does not fit the drives of this volume");
    return false;
  }
  // A strip of 0 leaves the size per drive unset and would go out as the
  // strip of the logical drive: a migration to strip 0.
  if (p.stripeSize == 0) {
    Reason("The stripe size of this volume is 0");
    return false;
  }
  if (p.stripeSize != c.stripeSize) {
    const std::uint64_t cache =
        controller ? Common::StringToNumber<std::uint32_t>(controller->GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE))
                   : 0;
    std::uint64_t oldStripe = std::uint64_t{c.stripeSize} * record.CurrentDataDrives();
    std::uint64_t newStripe = std::uint64_t{p.stripeSize} * plannedData;
    if (oldStripe == 0) oldStripe = 1;
    if (newStripe == 0) newStripe = 1;
    if (cache < LeastCommonMultiple(oldStripe, newStripe)) {
      Reason("Stripe size migration not possible due to cache size");
      return false;
    }
  }
  // `VirtualLogicalDrive::IsOffsetIncreaseValid`.
  if (p.dataOffset > c.dataOffset &&
      ExtentsOverlap(p.dataOffset, p.blocksPerDrive, c.dataOffset, c.blocksPerDrive) &&
      record.CurrentDataDrives() < plannedData) {
    Reason("Not a valid increase in offset");
    return false;
  }
  // Beyond 32 bits the offset would go out cut to the record's 32-bit
  // field on a controller without 64-bit offsets, laying the logical drive
  // at another offset.
  if (p.dataOffset > kLargestShortOffset && !LargeOffsetsSupported(controller)) {
    Reason("The data offset of this volume needs 64 bits, which the controller does not support");
    return false;
  }
  return true;
}

std::vector<PlannedExtent> ExtentsOf(const VirtualArray::LogicalDriveList& records) {
  std::vector<PlannedExtent> extents;
  for (const VirtualLogicalDrive& record : records) {
    PlannedExtent extent;
    extent.currentFirst = record.m_current.dataOffset;
    extent.currentBlocks = record.m_current.blocksPerDrive;
    extent.plannedFirst = record.m_planned.dataOffset;
    extent.plannedBlocks = record.m_planned.blocksPerDrive;
    extent.changed = record.IsChanged();
    extents.push_back(extent);
  }
  return extents;
}

}  // namespace

bool VirtualArray::Validate(bool heal) const {
  const Handle controller = FindParentArrayController(m_array);
  if (m_driveBeyondMap) {
    Reason("A drive of the plan lies beyond the array's drive map");
    return false;
  }
  if (!m_numbersValid) {
    Reason("A number of the array is out of range");
    return false;
  }
  BMICDevice* device = dynamic_cast<BMICDevice*>(m_array.get());
  std::uint64_t end = 0;
  for (const VirtualLogicalDrive& record : m_logicalDrives) {
    // Every record's numbers place the others, changed or not.
    if (!record.m_numbersValid) {
      Reason("A number of the logical drive is out of range");
      return false;
    }
    // The drive maps of a record that is sent are checked here as well as
    // where the record is written, so that no earlier record has gone out
    // when a later one cannot be written.
    if (record.IsChanged() && device != nullptr &&
        !DrivesFitController(record, device->GetMaxPhysicalDrivesSupported())) {
      Reason("A drive of the logical drive lies beyond the controller's drive map");
      return false;
    }
    if (!IsRecordValid(record, controller)) {
      Reason("Logical drive is not valid");
      return false;
    }
    const std::uint64_t recordEnd = record.m_planned.dataOffset + record.m_planned.blocksPerDrive;
    if (recordEnd < record.m_planned.dataOffset) {
      Reason("Logical drives do not fit on array");
      return false;
    }
    // The furthest end of any record, not the end of the record at the
    // highest offset: a record of 0 blocks planned inside an earlier one
    // overlaps nothing, and its end would let the earlier one run past the
    // drives' usable blocks into the controller's own.
    if (recordEnd > end) end = recordEnd;
  }
  // The layout must fit the drives in heal mode too, where a skipped fit
  // check would let a layout past the drives' usable blocks be written
  // over the controller's own: the removal of array drives commits in heal
  // mode, and a RAID 0 of three drives of 1000 usable blocks holding 900
  // blocks per drive, one drive removed, is planned at 1350 blocks per
  // drive on the two left.
  (void)heal;
  const std::uint64_t available =
      m_plannedTotalBlocksPerDrive > m_reservedBlocksPerDrive ? m_plannedTotalBlocksPerDrive - m_reservedBlocksPerDrive
                                                              : 0;
  if (available < end) {
    Reason("Logical drives do not fit on array");
    return false;
  }
  return true;
}

Core::OperationReturn VirtualArray::Commit(bool heal) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Schema::Array* array = m_array ? dynamic_cast<Schema::Array*>(m_array.get()) : nullptr;
  const Handle controller = FindParentArrayController(m_array);
  if (array == nullptr || !controller || !Validate(heal)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  // The whole order first: a plan in which at some point no logical drive
  // may move without landing on another's blocks sends nothing.
  const std::optional<std::vector<std::size_t>> order = SafeCommitOrder(ExtentsOf(m_logicalDrives));
  if (!order) {
    Reason("No safe order exists for the planned logical drives");
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  std::vector<VirtualLogicalDrive*> records;
  for (VirtualLogicalDrive& record : m_logicalDrives) records.push_back(&record);

  // A layout the controller has taken is not undone: a refusal says which
  // logical drives were re-laid and which were left, in commit order.
  ChangeRecord change;
  // By the controller's logical drives: a drive planned onto this array
  // from another (a move, a replacement) is named too, and a refusal after
  // the controller took it does not go unsaid.
  std::map<std::uint16_t, std::string> ids;
  for (const Handle& drive : FindLogicalDrives(controller))
    ids[Schema::LogicalDrive::GetDriveNumber(*drive)] = drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  // An array planned onto drives it does not hold takes them with the
  // first logical drive laid onto them; one planned off drives it holds
  // lets them go once the last logical drive has left them.
  PhysicalDriveMap taken = m_plannedDataDrives;
  taken.Remove(m_currentDataDrives);
  PhysicalDriveMap released = m_currentDataDrives;
  released.Remove(m_plannedDataDrives);
  const std::string arrayId = taken.IsEmpty() && released.IsEmpty()
                                  ? std::string()
                                  : m_array->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!arrayId.empty()) change.Plan(arrayId);
  for (std::size_t index : *order) change.Plan(ids[records[index]->m_number]);

  bool rescan = false;
  for (std::size_t index : *order) {
    if (!result.IsSuccess()) break;
    VirtualLogicalDrive& record = *records[index];
    // The record goes back whole: it is read from the controller itself,
    // never from the read cache, so that it holds what the controller
    // holds now.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(record.m_number);
    sense.SetBypassCache(true);
    if (!ExecuteAndRecordCommand(sense, *array, result)) break;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> working = sense.GetBuffer();

    bool failedUnit = false;
    bool encrypted = false;
    if (heal) {
      SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(record.m_number);
      if (ExecuteAndRecordCommand(status, *array, result) && status.GetBufferSize() > kStatusEncryption) {
        failedUnit = status.GetBytes()[kStatusUnit] == kUnitFailed;
        encrypted = (status.GetBytes()[kStatusEncryption] & 0x01) != 0;
      }
      // Nothing more goes out for it: the configuration is not sent once
      // the status sense failed, and a cache-off sent before it would be a
      // change that the failure does not name. A logical drive newly set
      // to bypass the cache whose status sense fails would be left with
      // its controller cache off and its layout as it was.
      if (!result.IsSuccess()) break;
    }

    bool exposed = false;
    const bool bypassBefore = (working->bMoreUnitFlags & kIoBypassFlag) != 0;
    if (!BuildLogicalDriveConfig(record, controller, *array, working, exposed)) {
      Common::DebugLog::Printf("The configuration of logical drive %u does not hold its own drive maps",
                               static_cast<unsigned>(record.m_number));
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    if (!bypassBefore && (working->bMoreUnitFlags & kIoBypassFlag) != 0) {
      // I/O newly bypasses the controller cache for this drive: the cache
      // goes off for it first. Whether that took does not decide the
      // commit.
      SenseCacheConfigStatus(controller, false, {record.m_number});
    }
    if (heal && failedUnit) {
      SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(record.m_number);
      set.SetBuffer(working);
      if (ExecuteAndRecordCommand(set, *array, result) && !encrypted) {
        // A volume laid out anew on a controller that mixes plaintext and
        // encrypted volumes stays plaintext, as it was.
        Encryption encryption(controller);
        if (encryption.IsMixedVolumesEnabled()) encryption.DisableOnLogicalDrive(record.m_number, result);
      }
    } else {
      SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(record.m_number);
      change.SetBuffer(working);
      ExecuteAndRecordCommand(change, *array, result);
    }
    if (result.IsSuccess()) {
      // What the controller now holds for this drive.
      record.m_current.dataOffset = record.m_planned.dataOffset;
      record.m_current.blocksPerDrive = record.m_planned.blocksPerDrive;
      if (!taken.IsEmpty() || (!released.IsEmpty() && index == order->back())) change.Changed(arrayId);
      change.Changed(ids[record.m_number]);
    }
    rescan = rescan || exposed;
  }
  if (rescan && WriteBusRescanType::IsBusRescanEnabled()) {
    SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
    if (scsi != nullptr) scsi->Rescan();
  }
  if (!result.IsSuccess()) change.Fail(result);
  return result;
}

}  // namespace Operations
