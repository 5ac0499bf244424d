// Block commands of a SCSI drive: the capacity reports, block reads and
// writes in their 10- and 16-byte forms, and SANITIZE. The capacity
// reports convert their fields in place to host order after a successful
// send with SCSI status 0.
#pragma once

#include <cstdint>

#include "command/scsi_command.h"

class SCSIReadCapacity10 : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 8;
  // buffer: 8 bytes; afterwards the last block address (bytes 0-3) and
  // the block length (bytes 4-7) as host integers.
  SCSIReadCapacity10(const std::uint32_t& lba, std::uint8_t* buffer) : m_lba(lba), m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint32_t m_lba;
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[10] = {};
};

class SCSIReadCapacity16 : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 32;
  // buffer: 32 bytes; afterwards the last block address (bytes 0-7) and
  // the block length (bytes 8-11) as host integers.
  SCSIReadCapacity16(const std::uint64_t& lba, std::uint8_t* buffer) : m_lba(lba), m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint64_t m_lba;
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[16] = {};
};

// A block read or write in the 10-byte form, which counts 512-byte
// blocks; the subclass names the opcode and the direction.
class ScsiBlockTransfer10 : public ScsiCommand {
 protected:
  ScsiBlockTransfer10(std::uint8_t opcode, std::uint32_t direction, const std::uint32_t& lba, void* buffer,
                      std::uint32_t length)
      : m_lba(lba), m_buffer(buffer), m_length(length), m_opcode(opcode), m_direction(direction) {}

  bool Issue(SCSIDevice& device) override;

  std::uint32_t m_lba;
  void* m_buffer;
  std::uint32_t m_length;
  std::uint8_t m_cdb[10] = {};

 private:
  std::uint8_t m_opcode;
  std::uint32_t m_direction;
};

// A block read or write in the 16-byte form, which counts blocks of the
// given size; a size of 0 sends a count of 0.
class ScsiBlockTransfer16 : public ScsiCommand {
 protected:
  ScsiBlockTransfer16(std::uint8_t opcode, std::uint32_t direction, const std::uint64_t& lba, void* buffer,
                      std::uint32_t length, std::uint16_t blockSize)
      : m_lba(lba),
        m_buffer(buffer),
        m_length(length),
        m_blockSize(blockSize),
        m_opcode(opcode),
        m_direction(direction) {}

  bool Issue(SCSIDevice& device) override;

  std::uint64_t m_lba;
  void* m_buffer;
  std::uint32_t m_length;
  std::uint16_t m_blockSize;
  std::uint8_t m_cdb[16] = {};

 private:
  std::uint8_t m_opcode;
  std::uint32_t m_direction;
};

// READ(10) and WRITE(10) count 512-byte blocks.
class SCSIRead10 : public ScsiBlockTransfer10 {
 public:
  SCSIRead10(const std::uint32_t& lba, void* buffer, std::uint32_t length);
};

class SCSIWrite10 : public ScsiBlockTransfer10 {
 public:
  SCSIWrite10(const std::uint32_t& lba, void* buffer, std::uint32_t length);
};

// READ(16) and WRITE(16) count blocks of the given size, which must not
// be 0.
class SCSIRead16 : public ScsiBlockTransfer16 {
 public:
  SCSIRead16(const std::uint64_t& lba, void* buffer, std::uint32_t length, std::uint16_t blockSize);
};

class SCSIWrite16 : public ScsiBlockTransfer16 {
 public:
  SCSIWrite16(const std::uint64_t& lba, void* buffer, std::uint32_t length, std::uint16_t blockSize);
};

// SANITIZE, always immediate. Block erase (2), cryptographic erase (3) and
// exit failure mode (0x1F) carry no data; every other service action
// sends the command's own one-pass overwrite parameter list of 8 bytes.
// The buffer and length given are not sent.
class SCSISanitize : public ScsiCommand {
 public:
  static constexpr std::uint8_t kOverwrite = 1;
  static constexpr std::uint8_t kBlockErase = 2;
  static constexpr std::uint8_t kCryptoErase = 3;
  static constexpr std::uint8_t kExitFailureMode = 0x1F;

  SCSISanitize(void* /*buffer*/, std::uint32_t /*length*/, std::uint8_t serviceAction, bool allocationUnit)
      : m_serviceAction(serviceAction), m_allocationUnit(allocationUnit) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_serviceAction;
  bool m_allocationUnit;
  std::uint8_t m_cdb[10] = {};
  std::uint8_t m_parameters[8] = {};
};
