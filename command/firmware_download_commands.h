// Firmware downloads to drives and enclosure processors: WRITE BUFFER for
// SAS and SCSI drives and for SEPs, and ATA DOWNLOAD MICROCODE carried in
// an ATA PASS-THROUGH(16) CDB for SATA drives. The image belongs to the
// caller. The chunked modes send the image in pieces of the chunk size and
// a shorter tail, and stop at the first chunk that fails.
//
// A download never sends past the image: a chunk size of 0 sends nothing;
// a chunk whose length or offset its CDB fields cannot express, or an ATA
// chunk that is not whole 512-byte blocks, is not sent and fails the
// download, the chunks before it sent. The chunked
// modes send the image as it is, whatever bytes it holds (the device judges
// it; an image of length 0 has no chunk), but refuse a null image behind a
// length, which would be read from address 0. A text image goes out as
// it is, record by record; where it ends early with something that is no
// record, the chunk being gathered is not sent and the download fails, and
// one with no record (empty or blank) sends nothing and fails. A chunk the
// device took only in part (data underrun or overrun) counts as failed. A download mode outside a form's table sends
// nothing: the drive form then fails, the enclosure and SATA forms answer
// true.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "command/scsi_command.h"
#include "common/mutex.h"

class SCSIWriteBuffer : public ScsiCommand {
 public:
  SCSIWriteBuffer(std::uint8_t mode, const std::uint8_t* buffer, const std::uint32_t& length, std::uint8_t bufferId);

  // Points the request at one chunk: data, length and offset in the CDB;
  // data out when there is anything to send, else no data.
  void SetChunk(const std::uint8_t* buffer, const std::uint32_t& length, std::uint32_t offset);

 protected:
  // One attempt; false also for a chunk the device took only in part.
  bool SendChunk(SCSIDevice& device);

  std::uint8_t m_cdb[10] = {};
};

class FlashPhysicalDriveFirmware : public SCSIWriteBuffer {
 public:
  FlashPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image, const std::uint32_t& imageSize,
                             const std::uint32_t& chunkSize, std::uint8_t bufferId);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint32_t m_mode;
  const std::uint8_t* m_image;
  std::uint32_t m_imageSize;
  std::uint32_t m_chunkSize;
};

// Splits a text image of S-records into chunks (offset, length) of whole
// records, each of at least FlashSESFirmware::kTextChunkCharacters but the
// last. The text ends at a line that does not begin with "S" or at a record
// longer than the rest of the image; the records before that point are
// chunks. False when it holds no record, when a record still begins where
// it ended or after a later line break (chunks then holds the chunks closed
// before that point, not the one being gathered), or when a chunk's offset
// does not fit the CDB.
bool SplitTextImage(const std::uint8_t* image, std::uint32_t size,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>& chunks);

// The enclosure form: each chunk is retried on UNIT ATTENTION (at most 11
// attempts) and TASK SET FULL (at most 12,001, 50 ms apart); the chunked
// modes hold flashMutex around each chunk so that threads flashing
// different SEPs never interleave chunks, and pause 50 ms after each.
// Modes 0x107 and 0x10E send a text image of S-records in chunks of whole
// records (SplitTextImage), without the mutex and the pause. RetrySend is
// the SEP flash's one send with retries (its FlashSESFirmware::SendChunk).
class FlashSESFirmware : public SCSIWriteBuffer {
 public:
  static constexpr std::uint32_t kTextChunkCharacters = 0x2C00;
  static Common::Synchronization::ProcessMutex flashMutex;

  FlashSESFirmware(const std::uint32_t& mode, const std::uint8_t* image, const std::uint32_t& imageSize,
                   const std::uint32_t& chunkSize, const std::uint8_t& bufferId);

  // Sense bytes 3 to 6 (big-endian) of the last failed attempt.
  std::uint32_t GetSenseInformation() const { return m_senseInformation; }

  bool RetrySend(SCSIDevice& device);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  bool SendTextImage(SCSIDevice& device);

  std::uint32_t m_mode;
  const std::uint8_t* m_image;
  std::uint32_t m_imageSize;
  std::uint32_t m_chunkSize;
  std::uint32_t m_senseInformation = 0;
};

class SCSIATADownloadMicrocode : public ScsiCommand {
 public:
  SCSIATADownloadMicrocode(std::uint8_t subcommand, const std::uint8_t* buffer, const std::uint32_t& length);

  void SetChunk(const std::uint8_t* buffer, const std::uint32_t& length, std::uint32_t offset);

 protected:
  bool SendChunk(SCSIDevice& device);

  std::uint8_t m_cdb[16] = {};
};

class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode {
 public:
  static constexpr std::uint32_t kDefaultMode = 3;
  FlashATAPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image, const std::uint32_t& imageSize,
                                const std::uint32_t& chunkSize);
  FlashATAPhysicalDriveFirmware(const std::uint8_t* image, const std::uint32_t& imageSize,
                                const std::uint32_t& chunkSize);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint32_t m_mode;
  const std::uint8_t* m_image;
  std::uint32_t m_imageSize;
  std::uint32_t m_chunkSize;
};
