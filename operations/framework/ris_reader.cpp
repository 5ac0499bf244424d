#include "operations/framework/ris_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "command/big_endian.h"
#include "command/controller_traits.h"
#include "command/scsi_block_commands.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "schema/command_record.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

constexpr char kSignature[] = "QMRA_RIS";
constexpr std::uint32_t kGroupBlocks = 8;
constexpr std::uint64_t kLast32BitBlock = 0xFFFFFFFFull;

}  // namespace

RISReader::RISReader(Schema::PhysicalDrive* drive, bool fresh, FirstPieceTest firstPieceTest)
    : m_fresh(fresh), m_firstPieceTest(firstPieceTest), m_driveDevice(drive) {
  if (m_driveDevice != nullptr) {
    m_drive = m_driveDevice->GetSelf();
    m_controller = FindParentController(m_driveDevice->GetParent());
  }
  Load();
}

RISReader::RISReader(const Common::shared_ptr<Core::Device>& drive)
    : RISReader(dynamic_cast<Schema::PhysicalDrive*>(drive.get())) {}

RISReader::~RISReader() = default;

void RISReader::Load() {
  m_identified = false;
  m_readComplete = false;
  if (m_driveDevice == nullptr) {
    m_valid = false;
    return;
  }
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> buffer;
  bool identified = false;
  if (m_fresh) {
    // Straight from the controller: the answer neither comes from the
    // command read cache nor stays there (but in a read-only run).
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(m_driveDevice->GetDriveNumber());
    identify.RequireCurrentAnswer();
    Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    identified = Schema::ExecuteAndRecord(identify, *m_driveDevice, result);
    buffer.swap(identify.GetBuffer());
  } else {
    identified = Schema::PhysicalDrive::ReadIdentify(*m_driveDevice, m_driveDevice->GetDriveNumber(), buffer);
  }
  // A failed identify keeps the block zero-filled, whatever the transport
  // left in the command's buffer: no size, nothing read.
  m_identify = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>();
  if (identified && buffer.bytes() != nullptr) {
    std::memcpy(m_identify.bytes(), buffer.bytes(),
                std::min<std::size_t>(buffer.size(), sizeof(PHYSICAL_DRIVE_STATUS)));
  }
  m_identified = identified;
  m_readComplete = ReadRIS();
  m_valid = IsValid();
}

std::uint64_t RISReader::GetRISStartingLBA() const {
  if (GetRISSize() == 0) return 0;
  return (static_cast<std::uint64_t>(m_identify->qwRISStartingLBA.high) << 32) | m_identify->qwRISStartingLBA.low;
}

std::uint32_t RISReader::GetRISSize() const { return m_identify->dwRISSize; }

bool RISReader::ReadRIS() {
  m_risData.clear();
  m_readLength = 0;
  m_driveIndex = 0;
  const std::uint64_t start = GetRISStartingLBA();
  const std::uint32_t size = GetRISSize();
  if (size == 0) return true;
  // A size the drive made up, or an area that runs off the block address
  // space, is not read: allocated as given, dwRISSize 0xFFFFFFFF asks for
  // 2 TiB (and wraps size x 512 in a 32-bit process), and from a start of
  // 2^64 - 8 an area of 16 blocks would have its second read wrap round to
  // block 0.
  if (size > kMaxRISBlocks || start > std::numeric_limits<std::uint64_t>::max() - size) return false;
  if (m_driveDevice == nullptr) return false;

  m_risData.assign(static_cast<std::size_t>(size) * kBlockSize, 0);
  const std::uint32_t perRead = size % kGroupBlocks == 0 ? kGroupBlocks : 1;
  const std::uint32_t reads = size / perRead;
  const std::uint32_t length = perRead * kBlockSize;
  SCSIDevice& transport = *m_driveDevice;
  std::uint64_t lba = start;
  std::uint8_t* at = m_risData.data();
  bool result = true;
  for (std::uint32_t i = 0; i < reads && result; ++i) {
    // READ(16) from a start at 2^32 or beyond, READ(10) below it. A read
    // of an area that crosses 2^32 whose own address no longer fits in 32
    // bits goes as READ(16) too: as READ(10) its address would be cut
    // short (start 2^32 - 8, 16 blocks: the second read would fetch block 0
    // as the area's blocks 8 to 15).
    const bool wide = lba > kLast32BitBlock;
    if (wide) {
      SCSIRead16 read(lba, at, length, static_cast<std::uint16_t>(kBlockSize));
      read.SetBypassCache(true);
      read.SetNoCacheStore(true);
      result = read.Send(transport);
    } else {
      const std::uint32_t lba32 = static_cast<std::uint32_t>(lba);
      SCSIRead10 read(lba32, at, length);
      read.SetBypassCache(true);
      read.SetNoCacheStore(true);
      result = read.Send(transport);
    }
    if (result) m_readLength += length;
    if (result && i == 0 && m_firstPieceTest != nullptr) result = m_firstPieceTest(m_risData.data(), length);
    at += length;
    lba += perRead;
  }
  m_driveIndex = m_risData[kDriveIndexOffset];
  return result;
}

bool RISReader::Holds(std::size_t offset, std::size_t length) const {
  return offset <= m_readLength && length <= m_readLength - offset;
}

std::uint8_t RISReader::Byte(std::size_t offset) const { return Holds(offset, 1) ? m_risData[offset] : 0; }

std::size_t RISReader::EntryOffset() const { return kDriveTableOffset + kDriveEntryLength * m_driveIndex; }

bool RISReader::IsValid() const {
  if (!Holds(0, kHeaderLength)) return false;
  const std::uint8_t* data = m_risData.data();
  if (std::memcmp(data + kSignatureOffset, kSignature, kSignatureLength) != 0) return false;
  const std::uint16_t value = BigEndian::Get16(data + kRecordValueOffset);
  if (value < kMinRecordValue || value > kMaxRecordValue) return false;
  // The covered length must reach the signature's offset and end inside
  // the bytes read.
  const std::uint32_t covered = BigEndian::Get32(data + kCoveredLengthOffset);
  if (covered < kSignatureOffset || covered > m_readLength) return false;
  const uLong crc = crc32(0L, data + kSignatureOffset, static_cast<uInt>(covered - kSignatureOffset));
  if (crc != BigEndian::Get32(data + kChecksumOffset)) return false;
  // What the accessors read must be there too.
  return Holds(kSerialNumberOffset, kSerialNumberLength) && Holds(EntryOffset(), kEntryBayOffset + 1);
}

std::string RISReader::GetCreatingControllerSerialNumber() const {
  std::string serial;
  if (!Holds(kSerialNumberOffset, kSerialNumberLength)) return serial;
  for (std::size_t i = 0; i < kSerialNumberLength; ++i) {
    const std::uint8_t c = m_risData[kSerialNumberOffset + i];
    if (c == 0) break;
    serial.push_back(static_cast<char>(c));
  }
  return serial;
}

std::uint8_t RISReader::GetCreatingControllerDriveBox() const {
  return Holds(EntryOffset(), kEntryBayOffset + 1) ? Byte(EntryOffset() + kEntryBoxOffset) : 0;
}

std::uint8_t RISReader::GetCreatingControllerDriveBay() const {
  return Holds(EntryOffset(), kEntryBayOffset + 1) ? Byte(EntryOffset() + kEntryBayOffset) : 0;
}

std::uint8_t RISReader::GetCreatingControllerDriveIndex() const { return m_driveIndex; }

std::string RISReader::GetDriveEntryText() const {
  if (!Holds(EntryOffset(), kEntryTextLength)) return std::string();
  return std::string(reinterpret_cast<const char*>(m_risData.data() + EntryOffset()), kEntryTextLength);
}

}  // namespace Operations
