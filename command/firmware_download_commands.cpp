#include "command/firmware_download_commands.h"

#include <cstring>
#include <utility>
#include <vector>

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"
#include "common/debug_log.h"
#include "sysmod/port/platform_port.h"

namespace Cmd = Interface::SysMod::Command;

Common::Synchronization::ProcessMutex FlashSESFirmware::flashMutex;

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint32_t kMax24 = 0xFFFFFF;
constexpr std::uint32_t kAtaBlock = 512;
constexpr std::uint32_t kAtaMaxBlocks = 0xFFFF;
constexpr std::uint8_t kUnitAttention = 0x06;
constexpr std::uint8_t kTaskSetFull = 0x28;
constexpr int kMaxUnitAttentions = 10;
constexpr int kMaxQueueFullRetries = 12000;
constexpr std::uint32_t kPauseMs = 50;
constexpr std::uint32_t kTextModeFlag = 0x100;

void PauseMs(std::uint32_t milliseconds) {
  Interface::SysMod::Platform::Get().SleepMicroseconds(static_cast<std::uint64_t>(milliseconds) * 1000);
}

// Runs the chunk loop: send(position, length, offset) for each full chunk
// and then the tail; false at the first failed send. A chunk size of 0
// would never advance and is refused.
template <typename Send>
bool ChunkLoop(const std::uint8_t* image, std::uint32_t imageSize, std::uint32_t chunkSize, Send send) {
  if (chunkSize == 0) return false;
  std::uint32_t remaining = imageSize;
  const std::uint8_t* position = image;
  while (chunkSize <= remaining) {
    if (!send(position, chunkSize, static_cast<std::uint32_t>(position - image))) return false;
    position += chunkSize;
    remaining -= chunkSize;
  }
  if (remaining == 0) return true;
  return send(position, remaining, static_cast<std::uint32_t>(position - image));
}

// A chunk the device took only in part is no success.
bool TookWholeChunk(const Cmd::SCSIRequest& request) {
  return request.commandStatus != 2 && request.commandStatus != 3;
}

// Marks a chunk that went through short as failed, so that the verdict of
// the send does not read it as a completed transfer.
void MarkShortChunk(Cmd::SCSIRequest& request) {
  if (request.lowLevelStatus == 0) request.lowLevelStatus = SCSIStatus::kUnreportedFailure;
}

// The verdict on one chunk's send: a chunk that went through only in part
// is marked and fails.
bool WholeChunkSent(bool sent, Cmd::SCSIRequest& request) {
  if (sent && !TookWholeChunk(request)) {
    MarkShortChunk(request);
    return false;
  }
  return sent;
}

// A chunk offset the 24-bit field carries: the chunk at 16 MiB of an image
// of 16 MiB and one chunk more would go to offset 0, over the image's start
// in the device's buffer, and is not sent (the chunks before it are).
bool OffsetFits(std::uint32_t offset) { return offset <= kMax24; }

// A chunk offset the 16-bit block field carries: the chunk at 32 MiB of a
// 33 MiB image would go to block 0, and is not sent (those before it are).
bool AtaOffsetFits(std::uint32_t offset) { return offset / kAtaBlock <= kAtaMaxBlocks; }

bool IsLineBreak(std::uint8_t c) { return c == '\r' || c == '\n'; }

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Skips one line break and one more directly after it.
std::uint32_t SkipLineBreaks(const std::uint8_t* image, std::uint32_t size, std::uint32_t at) {
  for (int i = 0; i < 2 && at < size && IsLineBreak(image[at]); ++i) ++at;
  return at;
}

// Whether a record begins at or after at: an "S" there or after a line
// break.
bool RecordFollows(const std::uint8_t* image, std::uint32_t size, std::uint32_t at) {
  for (std::uint32_t i = at; i < size; ++i)
    if (image[i] == 'S' && (i == at || IsLineBreak(image[i - 1]))) return true;
  return false;
}

}  // namespace

bool SplitTextImage(const std::uint8_t* image, std::uint32_t size,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>& chunks) {
  chunks.clear();
  std::uint32_t at = SkipLineBreaks(image, size, 0);
  while (at < size) {
    const std::uint32_t start = at;
    bool textEnded = false;
    while (at < size && at - start < FlashSESFirmware::kTextChunkCharacters) {
      // The text ends at a line that is no record and at a record that
      // claims more characters than the image still holds.
      const int high = size - at >= 4 ? HexDigit(image[at + 2]) : -1;
      const int low = size - at >= 4 ? HexDigit(image[at + 3]) : -1;
      const std::uint32_t recordLength = 4 + 2 * static_cast<std::uint32_t>(high * 16 + low);
      if (image[at] != 'S' || high < 0 || low < 0 || recordLength > size - at) {
        textEnded = true;
        break;
      }
      at = SkipLineBreaks(image, size, at + recordLength);
    }
    // The text ends where no record begins, and the records gathered
    // before it go out. Where a record still follows (one cut short or
    // counted past the end, or records after a line that is none), its
    // firmware would be lost and the part sent activated as done: a file
    // cut in transfer, or "S1..\r\nno record\r\nS1..", sends no part of its
    // cut chunk and fails.
    if (textEnded && RecordFollows(image, size, at)) return false;
    // A chunk at 16 MiB or beyond would go to offset 0 of the SEP's buffer.
    if (at > start && !OffsetFits(start)) return false;
    if (at > start) chunks.emplace_back(start, at - start);
    if (textEnded) break;
  }
  return !chunks.empty();
}

// ---- WRITE BUFFER ----------------------------------------------------------

SCSIWriteBuffer::SCSIWriteBuffer(std::uint8_t mode, const std::uint8_t* buffer, const std::uint32_t& length,
                                 std::uint8_t bufferId) {
  m_cdb[0] = kWriteBuffer;
  m_cdb[1] = mode;
  m_cdb[2] = bufferId;
  SetChunk(buffer, length, 0);
}

void SCSIWriteBuffer::SetChunk(const std::uint8_t* buffer, const std::uint32_t& length, std::uint32_t offset) {
  BigEndian::Put24(m_cdb + 3, offset);
  BigEndian::Put24(m_cdb + 6, length);
  const bool data = buffer != nullptr || length != 0;
  FillScsiRequest(m_request, data ? Cmd::kDirectionOut : Cmd::kDirectionNone, m_cdb, sizeof m_cdb,
                  const_cast<std::uint8_t*>(buffer), length);
}

bool SCSIWriteBuffer::SendChunk(SCSIDevice& device) {
  // The CDB carries the length in 24 bits: an image of 16 MiB and 10 bytes
  // sent whole (mode 5) would tell the device 10 bytes; refused.
  if (m_request.length > kMax24) {
    MarkShortChunk(m_request);
    return false;
  }
  return WholeChunkSent(ScsiCommand::Issue(device), m_request);
}

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                                                       const std::uint32_t& imageSize, const std::uint32_t& chunkSize,
                                                       std::uint8_t bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, imageSize, bufferId),
      m_mode(mode),
      m_image(image),
      m_imageSize(imageSize),
      m_chunkSize(chunkSize) {}

bool FlashPhysicalDriveFirmware::Issue(SCSIDevice& device) {
  switch (m_mode) {
    case 4:
    case 5:
    case 15:
      return SendChunk(device);
    case 1:
    case 6:
    case 7:
    case 14:
      // Sent as it is, whatever bytes it holds: the drive judges the image,
      // and one it refuses (of only zero bytes, say) fails the chunk. No
      // image behind a length would be read from address 0: a crash.
      if (m_image == nullptr && m_imageSize != 0) return false;
      return ChunkLoop(m_image, m_imageSize, m_chunkSize,
                       [&](const std::uint8_t* chunk, std::uint32_t length, std::uint32_t offset) {
                         if (!OffsetFits(offset)) return false;
                         SetChunk(chunk, length, offset);
                         return SendChunk(device);
                       });
    default:
      return false;
  }
}

// ---- Enclosure processors --------------------------------------------------

FlashSESFirmware::FlashSESFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                                   const std::uint32_t& imageSize, const std::uint32_t& chunkSize,
                                   const std::uint8_t& bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, imageSize, bufferId),
      m_mode(mode),
      m_image(image),
      m_imageSize(imageSize),
      m_chunkSize(chunkSize) {}

bool FlashSESFirmware::RetrySend(SCSIDevice& device) {
  int unitAttentions = 0;
  int queueFull = 0;
  while (true) {
    // Nothing of an earlier attempt may pass for this one's answer.
    if (m_request.sense != nullptr && m_request.senseLength > 0) std::memset(m_request.sense, 0, m_request.senseLength);
    m_request.lowLevelStatus = 0;
    m_request.commandStatus = 0;
    m_request.scsiStatus = 0;
    const bool sent = ScsiCommand::Issue(device);
    if (sent) {
      if (TookWholeChunk(m_request)) return true;
      MarkShortChunk(m_request);
      break;
    }
    const std::uint8_t senseKey =
        (m_request.sense != nullptr && m_request.senseLength > 2) ? (m_request.sense[2] & 0x0F) : 0;
    if (senseKey == kUnitAttention) {
      ++unitAttentions;
      Common::DebugLog::Printf("Unit Attention %d Retrying Command\n", unitAttentions);
      if (unitAttentions > kMaxUnitAttentions) break;
    } else if (m_request.scsiStatus == kTaskSetFull) {
      ++queueFull;
      Common::DebugLog::Printf("Queue Full %d Retrying Command\n", queueFull);
      PauseMs(kPauseMs);
      if (queueFull > kMaxQueueFullRetries) break;
    } else {
      break;
    }
  }
  if (m_request.sense != nullptr && m_request.senseLength >= 7) m_senseInformation = BigEndian::Get32(m_request.sense + 3);
  return false;
}

bool FlashSESFirmware::Issue(SCSIDevice& device) {
  switch (m_mode) {
    case 5:
    case 15:
      return RetrySend(device);
    case 1:
    case 7:
    case 14: {
      // An image of length 0 has no chunk: nothing is sent, and the
      // statuses stay clear.
      if (m_imageSize == 0) return true;
      // Sent as it is, whatever bytes it holds: the SEP judges the image,
      // and one it refuses (of only zero bytes, say) fails the command. No
      // image behind a length would be read from address 0: a crash.
      if (m_image == nullptr) return false;
      // Each chunk with its retries under the mutex; the pause after it
      // outside, and none after the tail (always shorter than a chunk).
      return ChunkLoop(m_image, m_imageSize, m_chunkSize,
                       [&](const std::uint8_t* chunk, std::uint32_t length, std::uint32_t offset) {
                         if (!OffsetFits(offset)) return false;
                         SetChunk(chunk, length, offset);
                         flashMutex.lock();
                         const bool ok = RetrySend(device);
                         flashMutex.unlock();
                         if (length == m_chunkSize) PauseMs(kPauseMs);
                         return ok;
                       });
    }
    case kTextModeFlag | 0x07:
    case kTextModeFlag | 0x0E:
      return SendTextImage(device);
    default:
      // A mode outside the table sends nothing; the statuses stay clear and
      // Send reports what they say. A failed chunk above answers false
      // rather than true: a transport that refused the send without a
      // status would otherwise be read as a flashed enclosure.
      return true;
  }
}

bool FlashSESFirmware::SendTextImage(SCSIDevice& device) {
  // Each chunk goes out as it is gathered: the chunks before the end of a
  // text that ends early are sent, as in a download that fails on a later
  // chunk. An image of blank lines ("\r\n\r\n") has no record: nothing
  // is sent, and with clear statuses the flash would report this file
  // flashed ("Done." with no reset asked for), or, with a reset, go on to
  // the mode F activation, which starts whatever microcode an earlier
  // download left in the SEP; so it fails.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks;
  const bool whole = SplitTextImage(m_image, m_image == nullptr ? 0 : m_imageSize, chunks);
  for (const auto& [start, length] : chunks) {
    SetChunk(m_image + start, length, start);
    if (!RetrySend(device)) return false;
  }
  if (whole) return true;
  m_request.lowLevelStatus = 0;
  m_request.commandStatus = 0;
  m_request.scsiStatus = 0;
  return false;
}

// ---- SATA drives -----------------------------------------------------------

SCSIATADownloadMicrocode::SCSIATADownloadMicrocode(std::uint8_t subcommand, const std::uint8_t* buffer,
                                                   const std::uint32_t& length) {
  m_cdb[0] = 0x85;
  m_cdb[1] = 0x0A;
  m_cdb[2] = 0x06;
  m_cdb[4] = subcommand;
  m_cdb[14] = 0x92;
  SetChunk(buffer, length, 0);
}

void SCSIATADownloadMicrocode::SetChunk(const std::uint8_t* buffer, const std::uint32_t& length,
                                        std::uint32_t offset) {
  m_cdb[6] = static_cast<std::uint8_t>((length >> 9) & 0xFF);
  m_cdb[8] = static_cast<std::uint8_t>((length >> 17) & 0xFF);
  m_cdb[10] = static_cast<std::uint8_t>((offset >> 9) & 0xFF);
  m_cdb[12] = static_cast<std::uint8_t>((offset >> 17) & 0xFF);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, const_cast<std::uint8_t*>(buffer), length);
}

bool SCSIATADownloadMicrocode::SendChunk(SCSIDevice& device) {
  // The drive counts whole 512-byte blocks in 16 bits: a 1,000-byte image
  // sent whole (mode 7), or the 1,000-byte tail of a 2,024-byte image sent
  // in chunks of 1,024, would be told 1 block, its last 488 bytes lost.
  const std::uint32_t length = m_request.length;
  if (length % kAtaBlock != 0 || (length / kAtaBlock) > kAtaMaxBlocks) return false;
  return WholeChunkSent(ScsiCommand::Issue(device), m_request);
}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                                                             const std::uint32_t& imageSize,
                                                             const std::uint32_t& chunkSize)
    : SCSIATADownloadMicrocode(static_cast<std::uint8_t>(mode), image, imageSize),
      m_mode(mode),
      m_image(image),
      m_imageSize(imageSize),
      m_chunkSize(chunkSize) {}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(const std::uint8_t* image,
                                                             const std::uint32_t& imageSize,
                                                             const std::uint32_t& chunkSize)
    : FlashATAPhysicalDriveFirmware(kDefaultMode, image, imageSize, chunkSize) {}

bool FlashATAPhysicalDriveFirmware::Issue(SCSIDevice& device) {
  switch (m_mode) {
    case 7:
    case 15:
      return SendChunk(device);
    case 3:
    case 14:
      // Sent as it is, whatever bytes it holds: the drive judges the image,
      // and one it refuses (of only zero bytes, say) fails the chunk. No
      // image behind a length would be read from address 0: a crash.
      if (m_image == nullptr && m_imageSize != 0) return false;
      return ChunkLoop(m_image, m_imageSize, m_chunkSize,
                       [&](const std::uint8_t* chunk, std::uint32_t length, std::uint32_t offset) {
                         if (!AtaOffsetFits(offset)) return false;
                         SetChunk(chunk, length, offset);
                         return SendChunk(device);
                       });
    default:
      // A mode outside the table sends nothing and answers true.
      return true;
  }
}
