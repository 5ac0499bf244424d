// Operations::ReadPhysicalDriveExtInfo: the workload data of one SAS or
// SATA drive, read from the drive itself and left on the drive as the
// WLL_ attributes (power-on hours, blocks read and written, rated workload
// in TB a year, used endurance):
//   SAS   LOG SENSE page 0x36, when the drive lists it (or runs the maker's
//         firmware, revision "QM...");
//   SATA  READ LOG EXT log 0xB6 when the directory lists it, else the
//         Device Statistics log 0x04 page 1 (no endurance there).
// A rating of 0 is looked up by model. Every failure ends the read
// silently; the result is always success, and a path publishes all of its
// attributes or none.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_PHYSICAL_DRIVE_EXT_INFO_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_PHYSICAL_DRIVE_EXT_INFO_H_

#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "schema/hba_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class ReadPhysicalDriveExtInfo : public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonCorvexPhysicalDrive,
                                 public Core::DeviceOperation {
 public:
  ReadPhysicalDriveExtInfo() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadPhysicalDriveExtInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Core::OperationReturn visit(Schema::NonCorvexPhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The rated workload of a drive by its model; 0 when not known.
  static std::uint16_t GetMaxRatedTBPerYear(const Core::Device& drive);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_PHYSICAL_DRIVE_EXT_INFO_H_
