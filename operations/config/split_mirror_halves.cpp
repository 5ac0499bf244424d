/*
 * Prepares the record that merges the two halves of a split mirror, and decides whether an array
 * may take part. The array checks go from the status of the array to its saved logical drives,
 * leaving the reason for a refusal in the caller's FilterReturn. The join helpers put each half's
 * drives in a pairing order, unite the data drives of both arrays and write the result into a
 * sensed logical drive configuration. That record is edited in place, partly through named fields
 * and partly through byte offsets, so both views must stay in step with its layout.
 */
#include "operations/config/split_mirror_halves.h"

#include <cstddef>
#include <cstring>

#include "command/protocol_devices.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/sort_devices_by_attribute.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

namespace Operations::SplitMirrorHalves {

namespace {

// Members of the join record the structure keeps as reserved bytes.
constexpr std::size_t kBreakUpFlags = 56;
// Start of a four-byte field; both functions that clear it zero bytes 58 to 61.
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kBackupTimestamp = 89;
// Start of a 16-bit number stored low byte first, so it takes bytes 232 and 233.
constexpr std::size_t kOtherVolumeDriveNumber = 232;
// Equal in value to kBackupBit but used on another byte: this one masks bBIOSDisableFlag, the
// other bLogicalDriveProperty.
constexpr std::uint8_t kHiddenBit = 0x02;
constexpr std::uint8_t kBackupBit = 0x02;

}  // namespace

// Copies the handles into a vector, so sorting rearranges only this copy. The sort key is read as
// unsigned long long to keep offsets of 2^32 blocks and more in their true place.
std::vector<Handle> LogicalDrivesInOffsetOrder(const Handle& device) {
  const DeviceList found = FindLogicalDrives(device);
  std::vector<Handle> drives(found.begin(), found.end());
  SortDevicesByAttribute<unsigned long long>(drives.begin(), drives.end(), SortKey(LD::ATTR_NAME_DATA_OFFSET, false));
  return drives;
}

// The match has to hold in both directions; a drive that names a partner which names some third
// drive is not half of that pair.
bool SignaturesCross(const Core::Device& a, const Core::Device& b) {
  return a.GetValueFor(LD::ATTR_NAME_SIGNATURE_OTHER) == b.GetValueFor(LD::ATTR_NAME_SIGNATURE) &&
         b.GetValueFor(LD::ATTR_NAME_SIGNATURE_OTHER) == a.GetValueFor(LD::ATTR_NAME_SIGNATURE);
}

bool IsTwoWayHalf(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1) ||
         drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
}

// Starts from a copy of the first map, so adding the second does not change the first array. Two
// halves of two separate drives each give a map of four, the count MakeJoinRecord then writes.
PhysicalDriveMap JoinedDrives(Schema::Array& first, Schema::Array& second) {
  PhysicalDriveMap joined = first.GetDataDriveMap();
  joined.Add(second.GetDataDriveMap());
  return joined;
}

// Fields are changed before the drive map is known to fit, so after a false return the record is
// half edited and must not be sent.
bool MakeJoinRecord(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record, const PhysicalDriveMap& joined,
                    std::uint16_t maxPhysical, const JoinRequest& request) {
  std::uint8_t* bytes = record.bytes();
  // The same record seen twice: r reaches the named fields, bytes the ones known only by offset.
  _LOGICAL_DRIVE_CONFIG& r = *record;
  const std::uint16_t n = static_cast<std::uint16_t>(joined.CountDrives());
  Put16(bytes, kOtherVolumeDriveNumber, request.other);
  if (request.threeWay) {
    r.wFaultToleranceMode = 6;
    // Two of every three drives hold copies: with six joined drives this gives 4. The two-way
    // branch leaves this field as it was sensed.
    r.wDrivesConsumedForFaultTolerance = static_cast<std::uint16_t>(2 * n / 3);
  } else {
    r.wFaultToleranceMode = 2;
  }
  r.wAssignedDrives = n;
  if (!LogicalDriveDataDriveMapView::Write(joined, maxPhysical, bytes, record.size())) return false;
  // Done after the map is written, so these four bytes end as zero whatever the write put there.
  std::memset(bytes + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
  bytes[kBreakUpFlags] = request.breakUpFlags;
  std::memset(bytes + kOtherVolumeSignature, 0, 4);
  return true;
}

// Only the one bit in each flag byte is dropped and the other seven are kept: 0x07 becomes 0x05.
void ClearBackupMarks(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
  std::uint8_t* bytes = record.bytes();
  record->bBIOSDisableFlag = static_cast<std::uint8_t>(record->bBIOSDisableFlag & ~kHiddenBit);
  record->bLogicalDriveProperty = static_cast<std::uint8_t>(record->bLogicalDriveProperty & ~kBackupBit);
  std::memset(bytes + kOtherVolumeSignature, 0, 4);
  std::memset(bytes + kBackupTimestamp, 0, 4);
}

// Stores 0x0102 as 02 then 01 whatever the byte order of the host. There is no bounds check, so
// the caller must make sure that at + 1 lies inside the buffer.
void Put16(std::uint8_t* bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A null handle and a device of another class both give 0, so a caller has to take 0 as unknown
// and not as a real limit.
std::uint16_t MaxLogicalDrives(const Handle& controller) {
  BMICDevice* device = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  return device != nullptr ? device->GetMaxLogicalDrivesSupported() : 0;
}

// The two tests are not exclusive: an array with an initializing logical drive first gets the
// general reason and then the more exact one in its place. The answer is read from result as a
// whole, so result should hold no earlier reason on entry.
bool PassArrayStatus(const Core::Device& array, Core::FilterReturn& result, const char* notOkComment,
                     const char* initializingComment) {
  const auto refuse = [&result](const char* reason, const char* comment) {
    result.SetUnavailableReason(reason);
    if (comment != nullptr) result.SetComment(comment);
  };
  const std::string status = array.GetValueFor(Ret::ATTR_NAME_STATUS);
  // A missing status is refused like a bad one.
  if (!array.HasAttribute(Ret::ATTR_NAME_STATUS) ||
      (status != PD::ATTR_VALUE_STATUS_OK && status != A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL))
    refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK, notOkComment);
  if (status == A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)
    refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE, initializingComment);
  return result.IsAvailable();
}

namespace {

// Stops at the first drive that fails, so result names one reason. A device that is not an array
// is refused with the same reason as an array without saved logical drives.
bool PassSavedLogicalDrives(const Handle& device, Core::FilterReturn& result) {
  Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
  if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
    return false;
  }
  const Handle controller = FindParentArrayController(device);
  // Without a parent controller this is false, and then only RAID 0 drives pass.
  const bool nWay = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED,
                                                                AC::ATTR_VALUE_NWAY_MIRRORING_SUPPORTED_TRUE);
  for (const Handle& drive : FindLogicalDrives(device)) {
    // Status comes before the RAID level, so a drive failing both tests is reported for its
    // status.
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
      return false;
    }
    // A RAID 0 drive passes on any controller, a RAID 1 or 1+0 drive only with n-way mirroring,
    // and every other level is refused.
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0) && !(nWay && IsTwoWayHalf(*drive))) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0);
      return false;
    }
  }
  return true;
}

}  // namespace

bool PassSplitHalfArrayChecks(const Handle& device, Core::FilterReturn& result) {
  // An array in a state other than good is refused for that, not for its logical drives.
  if (!PassArrayStatus(*device, result)) return false;
  return PassSavedLogicalDrives(device, result);
}

// True here does not mean that result is available. An array with a bad status whose saved drives
// are all OK and RAID 0 returns true while result still holds the status reason, so a caller has
// to look at both.
bool PassSplitHalfChecksPastStatus(const Handle& device, Core::FilterReturn& result) {
  // The return value is dropped on purpose: only the reason left in result matters, and a later
  // check may replace it.
  PassArrayStatus(*device, result);
  if (device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)) return false;
  return PassSavedLogicalDrives(device, result);
}

}  // namespace Operations::SplitMirrorHalves
