// Operations::ReadLogicalDriveInfo: the read that gives a logical drive its
// configuration, geometry, caching, status, progress, spare flags, erase
// state, surface analysis, type and boot-target mark. Re-enumeration runs
// it on every logical drive in both passes:
//
//   - top-down: senses the configuration (0x50) and the status (0x12),
//     both recorded in the result, then the erase progress (0xE5) of a
//     drive in erase and the surface status (0x70), which only leave their
//     attributes unset when they fail; the publishers below turn the
//     answers into attributes, sending further commands of their own
//     (identify logical drive 0x10, INQUIRY page 0x83, the cache senses
//     0xC1) that never change the result;
//   - bottom-up: once every logical drive of the controller carries its
//     signatures, decides the drive's type (data, cache, split-mirror
//     primary, backup, orphaned backup), which the array read then reads.
//
// Both passes end by marking the controller's boot volumes. Whatever a run
// may not publish again is removed first, so no progress or state of an
// earlier run survives a failed or changed read.
#ifndef QMVLK_OPERATIONS_INFO_READ_LOGICAL_DRIVE_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_LOGICAL_DRIVE_INFO_H_

#include <cstdint>
#include <string>

#include "command/structures/logical_drive_config.h"
#include "command/structures/logical_drive_status.h"
#include "command/structures/other_structures.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device_operation.h"
#include "schema/drive_map.h"
#include "schema/logical_drive.h"

namespace Operations {

class ReadLogicalDriveInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  ReadLogicalDriveInfo() : Core::DeviceOperation(kMaskWithBottomUp) {}
  ~ReadLogicalDriveInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }

  // The publishing steps, each given the visited drive and the answer it
  // reads (logical_drive_configuration.cpp, logical_drive_caching.cpp,
  // logical_drive_status.cpp, logical_drive_surface.cpp).
  void PublishConfigurationAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config);
  void PublishGeometryAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config);
  void PublishCachingAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config);
  void PublishFullStripeAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config);
  void PublishStatusAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_STATUS>& status);
  void PublishSpareStatusAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_LOGICAL_DRIVE_STATUS>& status);
  void PublishSurfaceStatusAttributes(Schema::LogicalDrive& drive, const Common::copy_ptr<_SURFACE_STATUS>& surface);
  void PublishLogicalDriveType(Schema::LogicalDrive& drive);
  // Marks physical drive rebuilding (below controller) as rebuilding and
  // the other replacement drives of the map that are OK as waiting.
  static void MarkRebuildingDrives(const Common::shared_ptr<Core::Device>& controller, std::uint16_t rebuilding,
                                   const DriveMap& replacements);

 private:
  void PublishEraseAttributes(Schema::LogicalDrive& drive);
  void PublishBootTarget(Schema::LogicalDrive& drive);
};

// The physical drive below controller whose device number is number;
// empty when there is none.
Common::shared_ptr<Core::Device> FindPhysicalDriveByNumber(const Common::shared_ptr<Core::Device>& controller,
                                                           std::uint32_t number);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_LOGICAL_DRIVE_INFO_H_
