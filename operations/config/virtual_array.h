// VirtualArray: the layout planner's model of one array and its logical
// drives. Every change of an array's or a logical drive's layout is planned
// on it (virtual_array_changes.cpp), validated and written to the
// controller one logical drive at a time in a safe order (Commit,
// virtual_array_commit.cpp); the configuration record of each changed
// logical drive is rewritten by BuildLogicalDriveConfig
// (logical_drive_config_writer.cpp). Models are obtained and released
// through VirtualArrayFactory (virtual_array_factory.h).
//
// Each logical drive is a VirtualLogicalDrive record holding two copies of
// its layout: the current one as read from the device tree, and the
// planned one that the changes rewrite. Sizes and offsets are blocks on
// each physical drive of the array, usable blocks are blocks of the logical
// drive, alignments are bytes, strip sizes blocks per drive.
//
//   VirtualArrayFactory::ScopedModel plan(arrayDevice);
//   plan->AlignLogicalDrives();
//   Core::OperationReturn result = plan->Commit(false);

#ifndef QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_H_

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "command/protocol_devices.h"
#include "command/structures/logical_drive_config.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "schema/drive_map.h"

namespace Operations {

// One copy of a logical drive's layout.
struct LogicalDriveLayout {
  std::uint8_t parityGroupCount = 0;
  std::uint16_t blockSize = 0;
  std::uint64_t blocksPerDrive = 0;
  std::uint64_t dataOffset = 0;
  std::uint8_t drivesForFaultTolerance = 0;
  std::uint16_t stripeSize = 0;
  std::uint64_t usableBlocks = 0;
  std::uint64_t alignment = 0;
  std::string raid;  // an ATTR_VALUE_RAID_ text
  PhysicalDriveMap drives;
  std::string parityShift;
  std::string parityDistribution;
  bool ioBypass = false;

  bool operator==(const LogicalDriveLayout& other) const;
};

class VirtualLogicalDrive {
 public:
  // A record of the logical-drive device, its current layout read from the
  // device's attributes and copied into the planned one. Its drive maps are
  // sized for the controller and hold no drive until the array's are added.
  explicit VirtualLogicalDrive(const Common::shared_ptr<Core::Device>& logicalDrive);

  // ORs drives into both layouts and takes the controller's drive count.
  void AddDrives(const DriveMap& drives, std::uint16_t controllerDriveCount);
  // True when any planned field differs from its current one.
  bool IsChanged() const { return !(m_planned == m_current); }

  // The data drives the RAID rule gives for the planned (current) level,
  // drive count and parity groups; 0 when the rule rejects them.
  std::uint16_t PlannedDataDrives() const;
  std::uint16_t CurrentDataDrives() const;

  Common::shared_ptr<Core::Device> m_device;
  std::uint16_t m_number = 0;
  std::uint16_t m_controllerDriveCount = 0;
  std::uint8_t m_heads = 255;
  std::uint8_t m_sectors = 0;
  bool m_predictiveSpareRebuild = false;
  // Set by SetArrayDrives and AddLogicalDrive: the drive-type mixing flag
  // of the record sent for it is cleared.
  bool m_changed = false;
  // Cleared when an attribute the record is read from is not a number of
  // its field's width; validation then refuses the plan.
  bool m_numbersValid = true;
  LogicalDriveLayout m_planned;
  LogicalDriveLayout m_current;
};

class VirtualArray {
 public:
  typedef std::list<VirtualLogicalDrive> LogicalDriveList;

  // The model of a Schema::Array device whose parent is an array
  // controller, its logical drives in ascending order of data offset.
  explicit VirtualArray(const Common::shared_ptr<Core::Device>& array);

  bool IsValid() const { return static_cast<bool>(m_array); }
  // The registry key: the array device object's identity, in decimal.
  std::string GetKey() const;

  LogicalDriveList::iterator LogicalDrivesBegin() { return m_logicalDrives.begin(); }
  LogicalDriveList::iterator LogicalDrivesEnd() { return m_logicalDrives.end(); }

  // Layout changes (virtual_array_changes.cpp). None talks to the
  // controller or refuses; validation decides whether a plan may go. A
  // drive given to SetArrayDrives, ExpandArray or ShrinkArray that lies
  // beyond the array's drive maps marks the plan so that validation
  // refuses it, instead of being dropped from it. A
  // record whose strip, data-drive count or sectors make the new size
  // undefined keeps its planned size; an alignment unit of 0 leaves an
  // offset as it is.
  void AddLogicalDrive(VirtualLogicalDrive record, bool align);
  void DeleteLogicalDrive(std::uint16_t number);
  void RemoveGaps();
  void AlignLogicalDrives();
  void SetArrayDrives(const DriveMap& dataDrives, const DriveMap& spareDrives);
  void ExpandArray(const DriveMap& drivesToAdd, bool addParityGroups, std::uint32_t alignment);
  void ShrinkArray(const DriveMap& drivesToRemove, bool removeParityGroups, std::uint32_t alignment);
  void MigrateLogicalDrive(std::uint16_t number, const std::string& raid, std::uint8_t parityGroups,
                           std::uint16_t stripeSize, const std::string& parityShift,
                           const std::string& parityDistribution);
  void ExtendLogicalDrive(std::uint16_t number, std::uint64_t usableBlocks);
  std::uint64_t RequiredSpacePerDrive(std::uint64_t alignment) const;

  // Validation and commit (virtual_array_commit.cpp). Heal mode senses each
  // logical drive's status and lays failed ones out anew (0x51) instead of
  // changing them (0x54). Every reason a plan is refused goes to the debug
  // log; a refused plan sends nothing.
  bool Validate(bool heal) const;
  Core::OperationReturn Commit(bool heal);

  // Rewrites the sensed configuration record of record's logical drive
  // with its planned layout (logical_drive_config_writer.cpp); every byte
  // the planner does not own stays as sensed. exposed is set when a drive
  // of the logical drive is exposed to the host. False, with the record
  // unchanged, when the record's own lengths or map offsets do not fit it.
  // It is also false, the record unchanged, when a planned data or spare
  // drive lies beyond the drive maps of a controller of maxPhysicalDrives
  // drives (DrivesFitController).
  bool BuildLogicalDriveConfig(const VirtualLogicalDrive& record, const Common::shared_ptr<Core::Device>& controller,
                               BMICDevice& device, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config,
                               bool& exposed) const;
  bool DrivesFitController(const VirtualLogicalDrive& record, std::uint16_t maxPhysicalDrives) const;

  // The model's fields; the changes and the commit read and write them.
  Common::shared_ptr<Core::Device> m_array;
  PhysicalDriveMap m_plannedDataDrives;
  PhysicalDriveMap m_currentDataDrives;
  PhysicalDriveMap m_spareDrives;
  std::uint64_t m_plannedTotalBlocksPerDrive = 0;
  std::uint64_t m_currentTotalBlocksPerDrive = 0;
  std::uint32_t m_reservedBlocksPerDrive = 0;
  bool m_plannedAcceleratedIOPath = false;
  bool m_currentAcceleratedIOPath = false;
  LogicalDriveList m_logicalDrives;
  bool m_raid5Offered = false;
  bool m_raid6Offered = false;
  std::uint16_t m_raid5DefaultStripe = 0;
  std::uint16_t m_raid6DefaultStripe = 0;
  std::uint32_t m_alignment = 0;
  std::uint16_t m_blockSize = 512;
  // Set by a change that was given a drive the maps cannot hold.
  bool m_driveBeyondMap = false;
  // Cleared when an attribute of the array (or of its controller) that the
  // model is read from is not a number of its field's width.
  bool m_numbersValid = true;

 private:
  // Rounds offset up to the larger of record's current alignment and
  // alignment, raising record's planned alignment to alignment when that
  // is the larger.
  std::uint64_t AlignOffset(VirtualLogicalDrive& record, std::uint64_t offset, std::uint64_t alignment) const;
  std::uint64_t UnitOf(std::uint64_t alignment) const { return alignment / m_blockSize; }
  // The planned blocks per drive of record from its planned usable blocks,
  // strip and data drives; kept when they leave it undefined.
  void ResizePlanned(VirtualLogicalDrive& record) const;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_H_
