#include "operations/discovery/logical_drive_reads.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/read_cache.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace Status = Interface::NIMBMod::OperationReturn;
namespace LD = Interface::StorageMod::LogicalDrive;

constexpr std::uint8_t kConfigurationFlagOriginalExists = 0x02;

template <typename Command>
bool Send(Command& command, BMICDevice& transport, LogicalDriveWalk& walk) {
  Core::OperationReturn outcome(Status::ATTR_VALUE_STATUS_SUCCESS);
  if (ExecuteAndRecordCommand(command, transport, outcome)) return true;
  if (!walk.failed) walk.failure = outcome;
  walk.failed = true;
  return false;
}

// An answer that places a map outside what it carried counts as a failed
// read of that drive.
void RecordBadAnswer(LogicalDriveWalk& walk) {
  if (!walk.failed) walk.failure = Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
  walk.failed = true;
}

// The empty status maps of a drive whose status could not be read.
bool NoStatusMaps(std::uint32_t maxPhysical, LogicalDriveRecord& record) {
  const std::size_t bytes = PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxPhysical));
  record.activeSpareDrives = PhysicalDriveMap(bytes);
  record.failedDrives = PhysicalDriveMap(bytes);
  return true;
}

// The last complete walk of each controller, with what it was read under.
struct KeptWalk {
  std::uint64_t generation = 0;
  std::uint16_t configuredCount = 0;
  bool skipWaitingForParityInitialization = false;
  std::shared_ptr<const LogicalDriveWalk> walk;
};

std::mutex& KeptWalksMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, KeptWalk>& KeptWalks() {
  static std::map<std::string, KeptWalk> walks;
  return walks;
}

// The union of every record's map of one kind (LogicalDriveWalk).
PhysicalDriveMap UnionOf(const std::vector<LogicalDriveRecord>& drives, PhysicalDriveMap LogicalDriveRecord::*map) {
  std::size_t width = 0;
  for (const LogicalDriveRecord& drive : drives) width = std::max(width, (drive.*map).GetByteCount());
  PhysicalDriveMap all(width);
  for (const LogicalDriveRecord& drive : drives) all.Add(drive.*map);
  return all;
}

}  // namespace

std::uint16_t ConfiguredLogicalDriveCount(const StructureBytes& identify) {
  const std::uint8_t count = identify.U8(offsetof(_IDENTIFY_CONTROLLER, bConfiguredLogicalDrives));
  return count == 0xFF ? identify.U16(offsetof(_IDENTIFY_CONTROLLER, wExtendedLogicalUnitCount)) : count;
}

void KeepFirstFailure(Core::OperationReturn& result, const Core::OperationReturn& outcome) {
  if (result.IsSuccess()) result = outcome;
}

LogicalDriveWalk ReadConfiguredLogicalDrives(BMICDevice& transport, std::uint16_t configuredCount,
                                             bool skipWaitingForParityInitialization, bool stopAtFirstFailure) {
  LogicalDriveWalk walk;
  const std::uint16_t maxLogical = transport.GetMaxLogicalDrivesSupported();
  const std::uint32_t maxPhysical = transport.GetMaxPhysicalDrivesSupported();
  std::uint16_t found = 0;
  // Each record is filled where it stays: a record holds five maps, and
  // neither a copy nor a move of the vector's records is cheap.
  walk.drives.reserve(std::min<std::size_t>(configuredCount, maxLogical));
  for (std::uint32_t n = 0; n < maxLogical && found < configuredCount && !(stopAtFirstFailure && walk.failed);
       ++n) {
    const std::uint16_t number = static_cast<std::uint16_t>(n);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
    if (!Send(config, transport, walk)) continue;
    // A drive whose configuration was read but whose status was not is
    // still listed, by the drives its configuration names: its own read
    // then tells that its status is unknown. Without a status it has
    // neither active spares nor failed drives, and it is not known to wait
    // for parity initialization.
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
    const bool statusRead = Send(status, transport, walk);
    if (stopAtFirstFailure && walk.failed) continue;
    if (statusRead && skipWaitingForParityInitialization) {
      const std::string text = Schema::LogicalDrive::GetStatusText(*status.GetData());
      if (text == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS || text == LD::ATTR_VALUE_STATUS_RPI_QUEUED) {
        continue;
      }
    }
    if (config.GetData()->wAssignedDrives == 0) continue;

    LogicalDriveRecord& record = walk.drives.emplace_back();
    record.number = number;
    record.moreUnitFlags = config.GetData()->bMoreUnitFlags;
    const bool mapsRead =
        LogicalDriveDataDriveMapView::Read(config.GetBytes(), config.GetBufferSize(), maxPhysical,
                                           record.dataDrives) &&
        LogicalDriveSpareDriveMapView::Read(config.GetBytes(), config.GetBufferSize(), maxPhysical,
                                            record.spareDrives) &&
        (statusRead ? LogicalDriveActiveSpareMapView::Read(status.GetBytes(), status.GetBufferSize(), maxPhysical,
                                                           record.activeSpareDrives) &&
                          LogicalDriveFailedDriveMapView::Read(status.GetBytes(), status.GetBufferSize(),
                                                               maxPhysical, record.failedDrives)
                    : NoStatusMaps(maxPhysical, record));
    if (!mapsRead) {
      walk.drives.pop_back();
      RecordBadAnswer(walk);
      continue;
    }
    record.originalDataDrives = PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(
        static_cast<std::uint16_t>(maxPhysical)));
    if ((config.GetData()->bConfigurationFlags & kConfigurationFlagOriginalExists) != 0) {
      SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(number);
      // A failed read leaves the drive without its original drives; the
      // drive itself is read.
      // The original drives are the original configuration's data-drive
      // map, also of one that assigns no drive; only one that assigns
      // drives gives drives of an original configuration (the walk's
      // union) and counts a map that cannot be read as a bad answer.
      if (Send(original, transport, walk)) {
        const bool assigned = original.GetData()->wAssignedDrives != 0;
        const bool read = LogicalDriveDataDriveMapView::Read(original.GetBytes(), original.GetBufferSize(),
                                                             maxPhysical, record.originalDataDrives);
        if (!read && assigned) RecordBadAnswer(walk);
        record.originalAssigned = assigned && read;
      }
    }
    ++found;
  }
  walk.allDataDrives = UnionOf(walk.drives, &LogicalDriveRecord::dataDrives);
  walk.allSpareDrives = UnionOf(walk.drives, &LogicalDriveRecord::spareDrives);
  walk.allActiveSpareDrives = UnionOf(walk.drives, &LogicalDriveRecord::activeSpareDrives);
  std::size_t originalWidth = 0;
  for (const LogicalDriveRecord& drive : walk.drives)
    originalWidth = std::max(originalWidth, drive.originalDataDrives.GetByteCount());
  walk.allOriginalDataDrives = PhysicalDriveMap(originalWidth);
  for (const LogicalDriveRecord& drive : walk.drives)
    if (drive.originalAssigned) walk.allOriginalDataDrives.Add(drive.originalDataDrives);
  return walk;
}

std::shared_ptr<const LogicalDriveWalk> ReadConfiguredLogicalDrivesOnce(
    BMICDevice& transport, const std::string& controllerAddress, std::uint16_t configuredCount,
    bool skipWaitingForParityInitialization, bool stopAtFirstFailure) {
  namespace Cache = Interface::CommandMod;
  const std::uint64_t generation = Cache::CachedAnswersGeneration();
  const bool cached = Cache::AreControllerAnswersCached(controllerAddress);
  if (cached) {
    std::lock_guard<std::mutex> lock(KeptWalksMutex());
    auto kept = KeptWalks().find(controllerAddress);
    if (kept != KeptWalks().end() && kept->second.generation == generation &&
        kept->second.configuredCount == configuredCount &&
        kept->second.skipWaitingForParityInitialization == skipWaitingForParityInitialization) {
      return kept->second.walk;
    }
  }
  std::shared_ptr<const LogicalDriveWalk> walk = std::make_shared<const LogicalDriveWalk>(
      ReadConfiguredLogicalDrives(transport, configuredCount, skipWaitingForParityInitialization,
                                  stopAtFirstFailure));
  // Kept only when every answer was read under one unchanged cache state,
  // so that a repeat would have been answered from memory alike.
  if (cached && !walk->failed && Cache::CachedAnswersGeneration() == generation &&
      Cache::AreControllerAnswersCached(controllerAddress)) {
    std::lock_guard<std::mutex> lock(KeptWalksMutex());
    KeptWalk& kept = KeptWalks()[controllerAddress];
    kept.generation = generation;
    kept.configuredCount = configuredCount;
    kept.skipWaitingForParityInitialization = skipWaitingForParityInitialization;
    kept.walk = walk;
  }
  return walk;
}

}  // namespace Operations
