// Operations::ReadExtendedInfo: the wear and health data that solid-state
// drives keep in their own logs, read from the drive itself and published
// as the drive's EXINFO attributes (page list, power-on hours, SSD
// utilization, remaining days with the 56-day and utilization warnings,
// log full, wear-out trip, power cycles) and, for NVMe drives, the
// critical warnings, temperature and status.
//
// SATA drives are asked with READ LOG EXT (the log directory, then log
// B6h), SAS drives with LOG SENSE (the supported pages, 36h, 2Fh), NVMe
// drives with the SMART / health log, falling back to LOG SENSE when the
// NVMe command fails. Re-enumeration runs it on drives behind plain host
// bus adapters; it is available for SAS SSD, SATA SSD and NVMe drives.
//
// Every request is sized to the buffer it is read into, and everything the
// drive reports is read within the bytes received. The utilization is
// published as the drive reports it, past 100 percent included; the
// estimate counts such a drive as fully used, so the remaining days never
// go negative. An NVMe temperature below 0 degrees Celsius is unknown and
// removed. The read
// always succeeds; a refused command leaves what depends on it as it was.
#ifndef QMVLK_OPERATIONS_INFO_READ_EXTENDED_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_EXTENDED_INFO_H_

#include <cstdint>
#include <optional>
#include <string>

#include "core/device_operation.h"
#include "operations/framework/structure_bytes.h"
#include "schema/hba_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace ExtendedInfo {

// The page codes marked in a 32-byte bitmap, ascending, each as two
// lower-case hex digits and a blank.
std::string PageList(const std::uint8_t* bitmap);
// The log addresses whose word of the ATA log directory is not zero.
std::string LogDirectoryList(const StructureBytes& directory);

// The wear-level fields, at the same offsets of ATA log B6h and of SCSI
// log page 36h.
struct WearLevel {
  std::uint16_t powerOnHours = 0;
  double utilization = 0;  // percent; past 100 on a drive used beyond its rating
  bool logFull = false;
};
WearLevel DecodeWearLevel(const StructureBytes& page);

// What a drive's use so far projects: only for a drive that has worn and
// has run (used above 0, hours above 0).
struct WearProjection {
  std::optional<std::uint32_t> remainingDays;  // whole days, at most 2^32 - 1
  bool within56Days = false;
  const char* utilizationWarning = nullptr;
};
WearProjection ProjectWear(double usedPercent, double powerOnHours);

// The SMART / health information log of an NVMe drive.
struct NvmeHealth {
  std::uint8_t criticalWarnings = 0;
  std::optional<std::uint16_t> temperature;  // degrees Celsius; none at 0 and below
  std::uint8_t percentageUsed = 0;           // past 100 on a drive used beyond its rating
  std::uint64_t powerOnHours = 0;
};
NvmeHealth DecodeNvmeHealth(const StructureBytes& log);

}  // namespace ExtendedInfo

class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonCorvexPhysicalDrive,
                         public Core::DeviceOperation {
 public:
  ReadExtendedInfo() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadExtendedInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Core::OperationReturn visit(Schema::NonCorvexPhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_EXTENDED_INFO_H_
