// RISReader: reads a physical drive's reserved information sector (RIS),
// the area of blocks where the controller that configured the drive keeps
// its configuration record, checks that it holds a well-formed RIS, and
// picks out which controller created the configuration (its serial number)
// and the box, bay and drive index under which that controller recorded
// the drive.
//
//   RISReader ris(&drive);       // identify, read, check
//   if (ris.IsValid()) ... ris.GetCreatingControllerSerialNumber() ...
//
// Built on the caller's stack for one drive. The constructor sends
// IDENTIFY PHYSICAL DRIVE (0x15) for the drive's start block and size,
// then reads the area with READ(10), or READ(16) for a read from block
// 2^32 or beyond, bypassing the command read cache and keeping nothing in
// it.
//
// The reader never looks past the bytes the drive delivered (a failed read
// ends them): a RIS too short for a field makes it not valid, and its
// accessors then give empty texts and zeros. A drive that reports an area of more than kMaxRISBlocks blocks is
// not read at all and is not valid, so a drive cannot make the tool
// allocate or read without bound.
//
// Texts come back as the drive holds them; callers that show them make
// them printable first.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_RIS_READER_H_
#define QMVLK_OPERATIONS_FRAMEWORK_RIS_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command/structures/physical_drive_status.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "schema/physical_drive.h"

namespace Operations {

// (`ReservedInformationSector`.)
class RISReader {
 public:
  static constexpr std::uint32_t kBlockSize = 512;
  // 4 MiB: many times the largest record a controller writes.
  static constexpr std::uint32_t kMaxRISBlocks = 8192;

  // Layout of the RIS, offsets from its first byte; numbers big-endian.
  static constexpr std::size_t kDriveIndexOffset = 0;      // u8
  static constexpr std::size_t kChecksumOffset = 4;        // u32, CRC-32
  static constexpr std::size_t kSignatureOffset = 8;       // "QMRA_RIS"
  static constexpr std::size_t kSignatureLength = 8;
  static constexpr std::size_t kRecordValueOffset = 16;    // u16, 9..259
  static constexpr std::size_t kCoveredLengthOffset = 24;  // u32
  static constexpr std::size_t kHeaderLength = 28;
  static constexpr std::size_t kSerialNumberOffset = 4192;
  static constexpr std::size_t kSerialNumberLength = 16;
  static constexpr std::size_t kDriveTableOffset = 16416;
  static constexpr std::size_t kDriveEntryLength = 28;
  static constexpr std::size_t kEntryTextLength = 20;
  static constexpr std::size_t kEntryBoxOffset = 21;
  static constexpr std::size_t kEntryBayOffset = 22;
  static constexpr std::uint16_t kMinRecordValue = 9;
  static constexpr std::uint16_t kMaxRecordValue = 259;

  // A test of the area's first piece (its bytes and their count): an area
  // whose first piece fails it is not read further.
  typedef bool (*FirstPieceTest)(const std::uint8_t* piece, std::size_t length);

  // The drive, and its controller found above it; runs Load. With fresh
  // set the identify goes to the controller, never to the command read
  // cache (BmicCommand::RequireCurrentAnswer). With a first-piece test, an area whose first piece fails it
  // ends there, and its read counts as not complete.
  explicit RISReader(Schema::PhysicalDrive* drive, bool fresh = false, FirstPieceTest firstPieceTest = nullptr);
  // The same for a device that is a physical drive; a device of another
  // kind gives a reader with nothing read, which is not valid.
  explicit RISReader(const Common::shared_ptr<Core::Device>& drive);
  ~RISReader();

  RISReader(const RISReader&) = delete;
  RISReader& operator=(const RISReader&) = delete;

  // Identify, read the RIS, keep the check's result. The constructor runs
  // it once.
  void Load();
  // Reads the area into the RIS data: 8-block reads when its size is a
  // multiple of 8, else 1-block reads, in ascending order, stopping at the
  // first that fails, or after the first when it fails the first-piece
  // test (the blocks before it stay, the rest stays zero).
  // True when every read succeeded, and when there was nothing to read;
  // false when the area is too large or its end lies past the last block
  // address.
  bool ReadRIS();
  // The RIS check: the signature, the record value within 9..259, the
  // CRC-32 (zlib, started from 0) over bytes 8 up to the covered length
  // equal to the word at 4, and the serial number and this drive's table
  // entry inside the bytes read.
  bool IsValid() const;

  // qwRISStartingLBA, or 0 when dwRISSize is 0.
  std::uint64_t GetRISStartingLBA() const;
  std::uint32_t GetRISSize() const;
  // The text at 4192, up to its first NUL or 16 bytes.
  std::string GetCreatingControllerSerialNumber() const;
  // Bytes 21 and 22 of this drive's table entry.
  std::uint8_t GetCreatingControllerDriveBox() const;
  std::uint8_t GetCreatingControllerDriveBay() const;
  // RIS byte 0: this drive's entry in the drive table.
  std::uint8_t GetCreatingControllerDriveIndex() const;
  // The first 20 bytes of this drive's table entry, NULs included.
  std::string GetDriveEntryText() const;

  // Whether IDENTIFY PHYSICAL DRIVE answered; without it there is no area.
  bool IsIdentified() const { return m_identified; }
  // Whether every read of the area succeeded (true for an area of 0
  // blocks; false for one too large to read).
  bool IsReadComplete() const { return m_readComplete; }

  // The bytes read, RIS size x 512 (empty when nothing was read).
  const std::vector<std::uint8_t>& GetData() const { return m_risData; }

 private:
  // Where this drive's table entry starts.
  std::size_t EntryOffset() const;
  // Whether [offset, offset + length) lies inside the bytes read.
  bool Holds(std::size_t offset, std::size_t length) const;
  std::uint8_t Byte(std::size_t offset) const;

  bool m_valid = false;
  bool m_fresh = false;
  bool m_identified = false;
  bool m_readComplete = false;
  FirstPieceTest m_firstPieceTest = nullptr;
  std::uint8_t m_driveIndex = 0;
  Common::shared_ptr<Core::Device> m_drive;
  Schema::PhysicalDrive* m_driveDevice = nullptr;
  Common::shared_ptr<Core::Device> m_controller;
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> m_identify;
  std::vector<std::uint8_t> m_risData;
  // The leading bytes of m_risData that reads delivered; nothing past them
  // is looked at.
  std::size_t m_readLength = 0;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_RIS_READER_H_
