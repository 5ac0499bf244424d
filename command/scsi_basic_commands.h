// The small SCSI primary commands: TEST UNIT READY, REQUEST SENSE, REPORT
// SUPPORTED OPERATION CODES, and the abstract frame of an ATA
// PASS-THROUGH(16) command carried as SCSI.
#pragma once

#include <cstdint>

#include "command/scsi_command.h"

class TestUnitReady : public ScsiCommand {
 public:
  TestUnitReady() = default;

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_cdb[6] = {};
};

// The drive's current sense: answered from the read cache only inside a
// read-only run. The one-byte allocation length carries at most 255, so a longer buffer asks for 255 bytes rather than
// for none.
class SCSIRequestSense : public ScsiCommand {
 public:
  SCSIRequestSense(std::uint8_t* buffer, std::uint32_t length);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  std::uint8_t m_cdb[6] = {};
};

// The drive's current answer: from the read cache only inside a read-only
// run.
class SCSIReportSupportedOpCodes : public ScsiCommand {
 public:
  SCSIReportSupportedOpCodes(std::uint8_t* buffer, std::uint32_t length, std::uint8_t operationCode,
                             std::uint8_t serviceAction, std::uint8_t reportingOptions);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  std::uint8_t m_operationCode;
  std::uint8_t m_serviceAction;
  std::uint8_t m_reportingOptions;
  std::uint8_t m_cdb[12] = {};
};

// An ATA command in an ATA PASS-THROUGH(16) CDB; a subclass fills the CDB.
// A caller's sense buffer, when given with its length, replaces the
// command's own 32 bytes.
class SCSIATAPassThrough : public ScsiCommand {
 public:
  static constexpr std::uint8_t kOperationCode = 0x85;

  void SetSenseBuffer(std::uint8_t* sense, std::uint32_t length) {
    m_sense = sense;
    m_senseLength = length;
  }

 protected:
  SCSIATAPassThrough(std::uint8_t* buffer, std::uint16_t length, std::uint32_t direction)
      : m_buffer(buffer), m_length(length), m_direction(direction) {}

  virtual void FillCDB(std::uint8_t* cdb) = 0;
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint16_t m_length;
  std::uint32_t m_direction;
  std::uint8_t* m_sense = nullptr;
  std::uint32_t m_senseLength = 0;
  std::uint8_t m_cdb[16] = {};
};
