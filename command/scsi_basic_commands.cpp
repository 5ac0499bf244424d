#include "command/scsi_basic_commands.h"

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kRequestSense = 0x03;
constexpr std::uint8_t kMaintenanceIn = 0xA3;
constexpr std::uint8_t kReportOpCodesServiceAction = 0x0C;

}  // namespace

bool TestUnitReady::Issue(SCSIDevice& device) {
  m_cdb[0] = kTestUnitReady;
  FillScsiRequest(m_request, Cmd::kDirectionNone, m_cdb, sizeof m_cdb, nullptr, 0);
  return ScsiCommand::Issue(device);
}

SCSIRequestSense::SCSIRequestSense(std::uint8_t* buffer, std::uint32_t length) : m_buffer(buffer), m_length(length) {
  // Never answered from the read cache, nor kept in it.
  SetBypassCache(true);
  SetNoCacheStore(true);
}

bool SCSIRequestSense::Issue(SCSIDevice& device) {
  m_cdb[0] = kRequestSense;
  m_cdb[4] = static_cast<std::uint8_t>(m_length);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

SCSIReportSupportedOpCodes::SCSIReportSupportedOpCodes(std::uint8_t* buffer, std::uint32_t length,
                                                       std::uint8_t operationCode, std::uint8_t serviceAction,
                                                       std::uint8_t reportingOptions)
    : m_buffer(buffer),
      m_length(length),
      m_operationCode(operationCode),
      m_serviceAction(serviceAction),
      m_reportingOptions(reportingOptions) {
  // Never answered from the read cache, nor kept in it.
  SetBypassCache(true);
  SetNoCacheStore(true);
}

bool SCSIReportSupportedOpCodes::Issue(SCSIDevice& device) {
  m_cdb[0] = kMaintenanceIn;
  m_cdb[1] = kReportOpCodesServiceAction;
  m_cdb[2] = m_reportingOptions & 0x07;
  m_cdb[3] = m_operationCode;
  m_cdb[4] = 0;
  m_cdb[5] = m_serviceAction;
  BigEndian::Put32(m_cdb + 6, m_length);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool SCSIATAPassThrough::Issue(SCSIDevice& device) {
  m_cdb[0] = kOperationCode;
  FillCDB(m_cdb);
  FillScsiRequest(m_request, m_direction, m_cdb, sizeof m_cdb, m_buffer, m_length);
  if (m_sense != nullptr && m_senseLength != 0) {
    m_request.sense = m_sense;
    m_request.senseLength = m_senseLength;
  }
  return ScsiCommand::Issue(device);
}
