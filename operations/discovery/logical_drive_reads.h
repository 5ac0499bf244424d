// Reading the configured logical drives of a controller, as array and
// physical-drive discovery both do: for logical drive numbers 0, 1, 2 ...
// the configuration (0x50) and the status (0x12), and the original
// configuration (0x55) of a drive that is being transformed, until as many
// configured drives as the identify data counts have been read or the
// controller's logical-drive limit is reached.
//
// One drive whose configuration command fails, or whose answer places a
// drive map outside the bytes received, is skipped and the walk goes on: its
// failure is recorded (the first one) and the other drives are read all the
// same. A drive whose configuration was read and whose status was not is
// kept, without active spares or failed drives; the failure is recorded.
// Stopping at the first failure would publish no array at all, and the
// first discovery of a run has no earlier arrays to keep: on
// ssd-caching-lab with the status (0x12) of logical drive 2 refused,
// "ctrl slot=0 array A show" would answer that the controller does not
// have an array "A", though array A and its logical drive 1 were read.

#ifndef QMVLK_OPERATIONS_DISCOVERY_LOGICAL_DRIVE_READS_H_
#define QMVLK_OPERATIONS_DISCOVERY_LOGICAL_DRIVE_READS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/protocol_devices.h"
#include "command/structures/identify_controller.h"
#include "core/operation_return.h"
#include "operations/framework/structure_bytes.h"
#include "schema/drive_map.h"

namespace Operations {

struct LogicalDriveRecord {
  std::uint16_t number = 0;
  PhysicalDriveMap dataDrives;
  PhysicalDriveMap spareDrives;
  PhysicalDriveMap activeSpareDrives;
  PhysicalDriveMap failedDrives;
  // The data drives of the configuration before the transformation under
  // way; empty when there is none.
  PhysicalDriveMap originalDataDrives;
  // Whether that original configuration assigns drives (wAssignedDrives
  // not 0): only then are its drives in allOriginalDataDrives.
  bool originalAssigned = false;
  std::uint8_t moreUnitFlags = 0;
};

struct LogicalDriveWalk {
  std::vector<LogicalDriveRecord> drives;  // in number order
  // Every drive that some record's map of that kind holds: as many bytes
  // as the widest of those maps, each byte the union of the records' bytes
  // there. Adding one of these to a map is adding every record's map.
  PhysicalDriveMap allDataDrives;
  PhysicalDriveMap allSpareDrives;
  PhysicalDriveMap allActiveSpareDrives;
  PhysicalDriveMap allOriginalDataDrives;  // of the assigning originals only
  // Whether some drive could not be read; failure then holds the first
  // failed command's result.
  bool failed = false;
  Core::OperationReturn failure;
};

// The failed-read text a discovery marks its controller with when a
// logical drive could not be read.
inline constexpr char kUnreadLogicalDrives[] =
    "A logical drive's configuration or status (SENSE LOGICAL DRIVE CONFIGURATION or STATUS)";
// The failed-read text physical drive discovery marks its controller with
// when the controller refused its physical LUN report.
inline constexpr char kUnreadPhysicalDevices[] = "The physical device report (REPORT PHYSICAL LUNS)";

// The number of configured logical drives that identify data counts:
// bConfiguredLogicalDrives, or wExtendedLogicalUnitCount when that is 0xFF.
std::uint16_t ConfiguredLogicalDriveCount(const StructureBytes& identify);

// Reads the configured logical drives through transport. With
// skipWaitingForParityInitialization, a drive whose status says rapid
// parity initialization is queued or under way is neither listed nor
// counted. With stopAtFirstFailure, no logical drive is asked after a
// failed read.
LogicalDriveWalk ReadConfiguredLogicalDrives(
    BMICDevice& transport, std::uint16_t configuredCount,
    bool skipWaitingForParityInitialization, bool stopAtFirstFailure = false);

// The same walk, for the controller at controllerAddress, read once while
// the controller's answers stay cached and unchanged: physical-drive
// discovery walks the logical drives for the controller and again for
// every drive cage, and each repeat would be answered wholly from the read
// cache, so the first complete walk is handed out again. Without the
// cache, or after any change the cache would notice, the drives are read.
// A walk with a failed read is never kept (failures are not cached). The
// walk is shared with later callers, never copied, and never changes.
std::shared_ptr<const LogicalDriveWalk> ReadConfiguredLogicalDrivesOnce(
    BMICDevice& transport, const std::string& controllerAddress,
    std::uint16_t configuredCount, bool skipWaitingForParityInitialization, bool stopAtFirstFailure = false);

// Records outcome into result as the result's failure, unless result has
// failed already.
void KeepFirstFailure(Core::OperationReturn& result,
                      const Core::OperationReturn& outcome);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_LOGICAL_DRIVE_READS_H_
