// WriteCreateLogicalDrive (OPERATION_WRITE_CREATE_LOGICAL_DRIVE on an
// array): carves one or more logical drives of equal size out of the free
// space of an array, sets their controller cache, label and boot
// settings, and records the creation for undo.
//
// Before anything is sent the visit checks what it would otherwise find
// out too late: a plaintext volume on an encrypting controller needs a
// valid login, and a password to log in with that is longer than the
// controller's field is refused, never cut; a
// strip size past 16 bits, the size and count (no overflow) and every volume's extent
// (aligned, inside the drives, clear of every extent sensed from the
// controller) must fit; an offset the controller cannot store is refused.
// Each number is sensed before its configuration is sent, so that a
// logical drive the device tree missed is never overwritten.
//
// The undo record holds what was made: every volume's number and extent,
// and the arguments of its layout, size, visibility and cache setting.
// Undo deletes the last volume made, and only while it is still the drive
// that was made (same array, offset and size); otherwise it sends nothing
// and fails. Redo makes one drive again, with those arguments.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_LOGICAL_DRIVE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "command/controller_traits.h"
#include "command/structures/logical_drive_config.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "core/undoable_command.h"
#include "schema/array.h"
#include "schema/array_controller.h"

class Encryption;

namespace Operations {

class WriteCreateLogicalDrive : public Schema::VisitorArray,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public ConfigMod::Command {
 public:
  // One volume made by a run: its number and where it lies on each drive.
  struct Volume {
    std::uint16_t number = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    std::uint64_t usableBlocks = 0;
  };

  WriteCreateLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteCreateLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  bool Undo() override;
  bool Redo() override;
  // "Create Logical Drive " and the number of the (last) drive made.
  std::string GetDescription() override;

  // Gives the size asked for whole instead of rounding it down to the
  // cylinders of the geometry table: a drive made again as it was (the
  // undo of its deletion, a redo, a copy of an array) keeps every block it
  // had. Set on an operation object of the caller's own.
  void KeepExactSize() { m_exactSize = true; }

  // The volumes the last successful run made, in the order made.
  const std::vector<Volume>& GetVolumes() const { return m_volumes; }

  // ---- The caching size table, process-wide ---------------------------
  struct CachingInfo {
    std::uint16_t fixedHeaderSize = 0;
    std::uint8_t bytesPerCacheLine = 0;
    std::uint8_t maxDataVolumeBits = 0;
    std::uint8_t maxCacheVolumeBits = 0;
  };
  static CachingInfo m_cachingInfo[4];
  static std::uint32_t m_cachingMemoryAvailable;
  // The caching memory the controller has in use, loaded beside the rest
  // (no size limit depends on it), and whether any controller's caching
  // information was loaded yet.
  static std::uint32_t m_cachingMemoryUsed;
  static bool m_cachingDataInit;
  // Refills the table from the array controller above device; keeps it
  // when there is none.
  static void InitCachingInfo(Common::shared_ptr<Core::Device> device);
  // Cache lines the caching memory holds for algorithm (1 to 4; any other
  // number reads record 2), at most 512; 0 when the memory does not even
  // hold the algorithm's header.
  static std::uint16_t CachingLineCount(std::uint8_t algorithm);
  static std::uint64_t MaxDataVolumeSize(std::uint8_t algorithm);
  static std::uint64_t MaxCacheVolumeSize(std::uint8_t algorithm);

  // ---- Array tests ------------------------------------------------------
  static bool IsRapidParityInitializationUsable(Core::Device& array, Core::Device& controller);
  // Serves as `IsOverprovisioningApplicable`.
  static bool IsOverprovisioningUsable(Core::Device& array, Core::Device& controller, std::uint8_t& out);
  // Serves as `IsAcceleratedIOPath`.
  static bool IsAcceleratedPathArray(Core::Device& array);

  // ---- Request decoding (write_create_logical_drive_request.cpp) -------
  // Serves as `SetFaultTolerance`.
  void SetFaultToleranceFields(Schema::Array& array, _LOGICAL_DRIVE_CONFIG& config, const std::string& raid);
  void SetParityInitialization(_LOGICAL_DRIVE_CONFIG& config);
  // Serves as `SetParityDistribution`.
  void SetParityLayout(_LOGICAL_DRIVE_CONFIG& config, const std::string& raid);
  // Serves as `IsRapidParityInitialization`: the record asks for it.
  static bool HasFastParityInitialization(const _LOGICAL_DRIVE_CONFIG& config) {
    return config.bFastParityInitialization != 0;
  }
  // Size, volume count and geometry. False, with reason set and nothing
  // written, for a count of 0 or beyond the controller's room, a size
  // whose total overflows or exceeds largest, or below the minimum. A size
  // the table holds is rounded down to its whole cylinders (volumeBlocks
  // is the size made), unless KeepExactSize asked for every block or the
  // drive is a caching drive. Serves as `SetSize`.
  bool DecodeSizeAndGeometry(_LOGICAL_DRIVE_CONFIG& config, Core::Device& controller, std::uint16_t& volumes,
                             std::uint16_t existing, std::uint64_t largest, std::string& reason,
                             std::uint64_t& volumeBlocks);
  // The drives' worth of data of a raid drive on the array's data drives.
  unsigned short DataDriveCount(Schema::Array& array, const std::string& raid);
  // Serves as `GetMaximumSize`.
  std::uint64_t ComputeLargestSize(Schema::Array& array, Core::Device& controller, const std::string& raid);
  // Serves as `AreSparesAllowed`.
  static bool CanAssignSpares(Core::Device& controller, const _LOGICAL_DRIVE_CONFIG& config);

  // ---- Settings of a new drive (write_create_logical_drive_settings.cpp)
  // Failures, a failed sense among them, go into result.
  void SetArrayAccelerator(Schema::Array& array, std::uint16_t number, Core::OperationReturn& result);
  void LabelNewLogicalDrive(Schema::Array& array, std::uint16_t number, Core::OperationReturn& result);
  // Brings the logical drives created set in the device tree under the
  // array, each read whole; a number the controller does not list is left
  // out.
  static void AddNewLogicalDrives(Schema::Array& array, const LogicalDriveMap& created);
  // Drops the array's data drives from the controller's boot volumes;
  // false when a command failed, which the creation then reports (with its
  // own result dropped, a controller that refuses the parameters write
  // would end "create type=ld drives=..." taking its boot drive in exit 0,
  // the boot settings still naming a drive that now holds array data).
  static bool ReleaseBootVolumes(Core::Device& controller, Schema::Array& array);

  // ---- SSD caching (write_create_logical_drive_caching.cpp) -------------
  // The LU_CACHE_CREATE record of a caching drive that caches primary,
  // from the caching arguments. False, with result marked
  // ATTR_VALUE_STATUS_ARGUMENT_INVALID and the last bad argument named,
  // when an argument or the caching drive's size is not acceptable.
  bool BuildCacheCreateRecord(Schema::Array& array, std::uint16_t primary, Common::copy_ptr<BmicBytes<512>>& record,
                              Core::OperationReturn& result);
  // Gives the primary logical drive the controller cache, all of it for
  // writing, and binds caching drive number to it. True when result is
  // still a success.
  bool ConfigureSSDCaching(Schema::Array& array, std::uint16_t primary, std::uint16_t number,
                           Core::OperationReturn& result);
  // The strip size of a caching drive of level raid on dataDrives data
  // drives, with the controller's largest safe full stripe; keeps sensed
  // for the levels without one of their own; 0 when no strip fits (a
  // RAID 5 of one data drive).
  static std::uint16_t CachingStripSize(const std::string& raid, std::uint32_t dataDrives, std::uint32_t maxSafeFullStripe,
                                        std::uint16_t sensed);

 protected:
  bool m_isCaching = false;  // m_isCachingLogicalDrive
  bool m_exactSize = false;
  // The drive a caching drive caches: named by ATTR_NAME_PRIMARY_LUN_TO_CACHE
  // when started on the cache array, else the logical drive started on.
  bool m_primaryLunFromArgument = false;
  std::uint16_t m_primaryLunNumber = 0;

 private:
  // The work of a visit once the encryption checks passed.
  Core::OperationReturn Create(Schema::Array& array, Core::Device& controller,
                               const Common::shared_ptr<Core::Device>& parentController, bool plaintext,
                               Encryption& encryption);

  // The number of the drive a caching drive is to cache, looked up once
  // the caching drive is made; false with result set to
  // ATTR_VALUE_STATUS_ARGUMENT_INVALID when it is not acceptable.
  bool ResolvePrimaryLun(Core::Device& controller, std::uint16_t& primary, Core::OperationReturn& result);
  // Takes a caching drive whose cache pair could not be made off the
  // controller again: its sensed record with no drives assigned, and its
  // number out of the array's map whatever the controller answered. False
  // when the sense or the write failed.
  bool RemoveCachingDrive(Schema::Array& array, std::uint16_t number);

  // The undo record; m_root is the tree the creation ran in.
  Common::shared_ptr<Core::Device> m_root;
  std::string m_controllerId;
  std::string m_arrayId;
  // The array's data drives, which a redo finds it on again.
  PhysicalDriveMap m_arrayDrives;
  // The array's logical drives at the creation other than the last one made.
  LogicalDriveMap m_arrayOtherLogicalDrives;
  std::string m_volumeVisible;
  std::string m_raid;
  std::string m_stripeSize;
  std::string m_sectors;
  std::string m_useableBlocks;
  std::string m_arrayAccelerator;
  // Serves as `m_logicalDriveNumber`: its last volume's number.
  std::vector<Volume> m_volumes;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_LOGICAL_DRIVE_H_
