#include "command/diagnostic_commands.h"

#include <cstring>

bool SenseDebugLogInfo::Send(BMICDevice& device) {
  m_request.direction = Interface::SysMod::Command::kDirectionIn;
  m_request.opcode = DebugLogParametersTrait::kOpcode;
  m_request.driveNumber = static_cast<std::uint16_t>(m_selectorLow | (std::uint16_t{m_selectorHigh} << 8));
  m_request.commandValue = m_offset;
  m_request.buffer = m_destination;
  m_request.length = m_length;
  m_request.blockCount = 0;
  return device.Send(*this);
}

SamplePMSData::SamplePMSData(std::uint32_t parameterWord)
    : SenseControllerCommand<SamplePMSDataTrait>(parameterWord), m_parameterWord(parameterWord) {
  SetNoCacheStore(true);
}

bool SamplePMSData::SendOnce(BMICDevice& device, std::uint32_t word, std::uint32_t size) {
  ControllerCommandDetail::EnsureSize(GetBuffer(), size);
  m_request.opcode = SamplePMSDataTrait::kOpcode;
  m_request.commandValue = word;
  m_request.driveNumber = 0;
  m_request.direction = Interface::SysMod::Command::kDirectionIn;
  m_request.blockCount = 0;
  ControllerCommandDetail::Attach(m_request, GetBuffer());
  return device.Send(*this);
}

bool SamplePMSData::Send(BMICDevice& device) {
  m_logicalCount = device.GetMaxLogicalDrivesSupported();
  m_physicalCount = device.GetMaxPhysicalDrivesSupported();
  const unsigned char opcode = SamplePMSDataTrait::kOpcode;
  std::uint32_t size = device.GetTransferSize(opcode);
  if (size != 0) return SendOnce(device, m_parameterWord, size);

  // The probe leaves the counters alone: with the reset bit, a first sample
  // longer than 5464 bytes would lose its counts (the controller resets
  // them, and the probe's cut sample is thrown away before the full read).
  size = SamplePMSDataTrait::kDefaultSize;
  device.SetTransferSize(opcode, size);
  const bool sent = SendOnce(device, m_parameterWord & ~kResetCounters, size);
  if (!sent) return false;
  const std::uint32_t reported = ControllerCommandDetail::ReportedSize<SamplePMSDataTrait>(GetBuffer());
  if (reported != 0) {
    size = reported;
    device.SetTransferSize(opcode, size);
  }
  if (size <= GetBufferSize() && (m_parameterWord & kResetCounters) == 0) return true;
  return SendOnce(device, m_parameterWord, size);
}

void SamplePMSData::ProcessResponse() {
  SenseControllerCommand<SamplePMSDataTrait>::ProcessResponse();
  if (GetBytes() == nullptr) return;
  ConvertPMSDataByteOrder(GetBytes(), GetBufferSize(), (m_parameterWord & kUseSampleOffsets) != 0, m_logicalCount,
                       m_physicalCount, m_volumeStride, m_physicalStride, m_volumeLength, m_physicalLength,
                       m_volumeOffset, m_physicalOffset);
}
