// LogicalDrive: one logical drive, a volume that the controller builds from
// the drives of an array.
//
// Controller commands sent to the logical drive climb the tree to its
// controller (BMICForwardDevice); SCSI commands and the volume's data
// blocks go to its own device address, the latter through the operating
// system's block device of the volume (ConcreteLogicalIODevice). The drive
// keeps no state of its own beyond its addresses: everything it knows is
// held as attributes, its number among them, which identifies it across
// re-enumerations (compared as text, so "1" and "01" are different drives).
// The unique id is the owning controller's id, ",LD:" and that number.
//
// Besides the class itself, Schema::LogicalDrive offers the static rules
// that operations apply to logical drives:
//   - attribute helpers and the volume's data signatures (this header);
//   - size and RAID geometry rules (schema/logical_drive_geometry.h);
//   - value texts and time stamps (schema/logical_drive_texts.h);
//   - the split-mirror partner test (schema/split_mirror.h).
//
// The data-signature operations touch the boot block and the GPT headers
// of the volume. Each answers whether the volume ended in the state asked
// for: a volume whose block device cannot be read or written (a form of
// address without block I/O, a refused transfer) answers false, so that a
// caller never takes an unchanged signature for a changed one.

#ifndef QMVLK_SCHEMA_LOGICAL_DRIVE_H_
#define QMVLK_SCHEMA_LOGICAL_DRIVE_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "command/protocol_devices.h"
#include "command/structures/logical_drive_config.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"
#include "schema/logical_drive_geometry.h"
#include "schema/logical_drive_texts.h"
#include "schema/split_mirror.h"

namespace Schema {

class LogicalDrive;

class VisitorLogicalDrive {
 public:
  virtual ~VisitorLogicalDrive() = default;
  virtual Core::OperationReturn visit(LogicalDrive& drive) = 0;
};

class LogicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      LogicalDrive>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public ConcreteLogicalIODevice,
      public DeviceOperationRegistry<LogicalDrive>,
      public LogicalDriveGeometry,
      public LogicalDriveTexts,
      public SplitMirror {
 public:
  // Block size assumed when the drive publishes none.
  static constexpr std::uint16_t kDefaultBlockSize = 512;

  // Both the SCSI and the block interface work on address. Publishes TYPE
  // and DRIVE_NUMBER ("%u").
  LogicalDrive(unsigned short const& driveNumber, const std::string& address);
  LogicalDrive(const LogicalDrive& other) = default;
  ~LogicalDrive() override;

  // Another logical drive (by its TYPE text) whose DRIVE_NUMBER text is
  // byte-equal to this one's; a missing number reads as "".
  bool IsEqual(Core::Device* other) override;
  // Takes over the rediscovered drive's device addresses (the attributes
  // follow in the merge): a volume whose operating-system device was
  // renumbered must never keep the old one, or a signature write would
  // reach whatever disk now holds it.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",LD:" + DRIVE_NUMBER.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // ---- Attribute helpers ---------------------------------------------------

  // DRIVE_NUMBER as a number; 0 when absent.
  static std::uint16_t GetDriveNumber(Core::Device& drive);
  // BLOCK_SIZE as a number; kDefaultBlockSize when absent or when its text
  // holds no decimal number.
  static std::uint16_t GetBlockSize(Core::Device& drive);
  // The first storage volume the drive is associated with is in use.
  static bool IsVolumeInUse(Core::Device& drive);
  // False for the states in which the drive's data cannot be used (failed,
  // not configured, wrong drive replaced, not yet available, improperly
  // connected, ejected, erasing, rapid parity initialization); true
  // otherwise, also without a status.
  static bool IsStatusUsable(Core::Device& drive);
  // Appends value to the list held in STATE (a STATE that holds no list
  // starts a new one) and stores the list back. Also known as
  // Schema::LogicalDrive::AddState.
  static void AddStateValue(Core::Device& drive, const std::string& value);

  // ---- Data signatures of the volume ---------------------------------------
  //
  // Block 0 carries the boot signature 0x55 0xAA at bytes 510 and 511,
  // which invalidation turns into 0xDE 0xAD; blocks 1 and the backup
  // header's block carry the GPT header signature "EFI PART". The rest of
  // each block is written back as read. A block size below 512 cannot hold
  // a boot block: nothing is read and the answer is false.

  // Block 0 holds a valid boot signature; false when it cannot be read.
  static bool HasBootSignature(LogicalDrive& drive);
  // Turns a valid boot signature into the invalidated one
  // (`Schema::LogicalDrive::ClearBootRecordSignature`). True when block 0
  // was read and needed no change or was written back.
  static bool InvalidateBootSignature(LogicalDrive& drive);
  // Turns an invalidated boot signature back into a valid one. True when
  // block 0 was read and needed no change or was written back.
  static bool RestoreBootSignature(LogicalDrive& drive);
  // Overwrites the primary GPT header's signature and, when the primary
  // names one, the backup header's (`Schema::LogicalDrive::ReadDataSignature`). True when every block this needed was
  // read and written back; a volume without a primary GPT header needs
  // nothing.
  static bool InvalidateGptHeaders(LogicalDrive& drive);
  // Through the controller: reads the first block of logical drive
  // driveNumber and, when its disk signature (bytes 440-443) is 0, writes
  // record's dwSignature there, most significant byte first. Both
  // commands carry a transfer length of one block, or with useBufferLength
  // the length of their buffer. True when the block was read and needed no
  // change or was written back.
  static bool StampDiskSignature(BMICDevice& device,
                                 unsigned short driveNumber,
                                 bool useBufferLength,
                                 const _LOGICAL_DRIVE_CONFIG& record);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_LOGICAL_DRIVE_H_
