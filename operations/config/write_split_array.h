// Splitting a mirrored array: every logical drive of the array is split by
// the controller (JOIN/SPLIT LOGICAL DRIVE, 0x5E) into the logical drive
// it was, on the drives not chosen, and a new logical drive under the
// lowest free number on the chosen ones, which form a new array.
//
// WriteSplitArray (OPERATION_WRITE_SPLIT_ARRAY, offline only) makes two
// arrays of one, the new one hidden when ATTR_NAME_HIDE_BACKUP_VOLUME says
// so. WriteCreateSplitMirrorBackup (OPERATION_WRITE_CREATE_SPLIT_MIRROR_
// BACKUP) makes the new one a hidden backup of the array, stamped with the
// date of the split.
//
// The chosen drives come from the capability tree: one drive of each
// mirror pair (RAID 1, RAID 1+0), two of each group of three (RAID 1 and
// RAID 10 (VOZ)), as the controller's mirror drive pair information says
// for every logical drive of the array. Only such a choice is taken: a
// drive the tree does not offer, a choice that is not one side of every
// pair, no drive at all, or no free logical-drive number is refused with
// nothing sent.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SPLIT_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SPLIT_ARRAY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

using SplitDeviceList = std::vector<Common::shared_ptr<Core::Device> >;

// The drive classes of a two-way mirrored array: one single-choice class
// per mirror pair of the first logical drive (the lower drive the
// default). True, with the classes added to root, when every logical drive
// reports the same pairs.
bool BuildMirrorPairCapabilities(const PhysicalDriveMap& dataDrives, const SplitDeviceList& logicalDrives,
                                 const Common::shared_ptr<Core::Device>& controller,
                                 const Common::shared_ptr<Core::Capability>& root);
// The drive classes of a three-way mirrored array: one multiple-choice
// class per mirror group of the first logical drive, its first two drives
// the defaults. True when every logical drive reports the same groups.
bool BuildMirrorGroupCapabilities(const PhysicalDriveMap& dataDrives, const SplitDeviceList& logicalDrives,
                                  const Common::shared_ptr<Core::Device>& controller,
                                  const Common::shared_ptr<Core::Capability>& root);
// The unique id of the physical drive numbered index below device; empty
// when there is none.
std::string FindPhysicalDriveUniqueId(const Common::shared_ptr<Core::Device>& device, std::uint16_t index);

class WriteSplitArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteSplitArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSplitArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 protected:
  // True for the backup form: the availability asks for backup and
  // rollback support, the tree offers no hide choice, and each new
  // logical drive is marked as a hidden, stamped backup.
  virtual bool IsBackup() const { return false; }
};

class WriteCreateSplitMirrorBackup : public WriteSplitArray {
 public:
  std::string nameImpl() const override;

 protected:
  bool IsBackup() const override { return true; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SPLIT_ARRAY_H_
