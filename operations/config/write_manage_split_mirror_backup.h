// Ending a split-mirror backup set (OPERATION_WRITE_MANAGE_SPLIT_MIRROR_
// BACKUP), performed on the primary array of the set or on a backup array
// that lost its primary (an orphan):
//   remirror        joins primary and backup again, the primary's blocks
//                   kept (JOIN/SPLIT LOGICAL DRIVE, 0x5E, to each primary
//                   logical drive, break-up flags 2);
//   rollback        the same, the backup's blocks kept (0x5E to each
//                   backup logical drive, break-up flags 14);
//   activatebackup  rewrites each backup logical drive (0x51) with its
//                   hiding and backup marks cleared, so the host sees an
//                   ordinary array, then rescans the host bus when bus
//                   rescans are on.
// Only an action the array's tree offers is sent: an orphan offers only
// activation, an array without a backup partner nothing.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPLIT_MIRROR_BACKUP_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPLIT_MIRROR_BACKUP_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

// The backup array of primary array: the first other array of its
// controller with as many logical drives on the same interface whose
// logical drives, in offset order, are OK backup halves of the primary's.
// Empty when there is none.
Common::shared_ptr<Core::Device> FindSplitMirrorPartnerArray(const Common::shared_ptr<Core::Device>& array);

// Sets in map the bit of each logical drive's number below device;
// numbers beyond the map are left out.
void CollectLogicalDriveNumbers(const Common::shared_ptr<Core::Device>& device, LogicalDriveMap& map);

class WriteManageSplitMirrorBackup : public Schema::VisitorArray,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteManageSplitMirrorBackup() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageSplitMirrorBackup() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPLIT_MIRROR_BACKUP_H_
