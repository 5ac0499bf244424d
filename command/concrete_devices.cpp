/*
 * Carries commands of each protocol from a device object to the command layer: a Send passes the
 * command's request block on with the device's address and reports the outcome. BMIC, SCSI and
 * logical I/O sends also need a zero status in the request to succeed; the others report only
 * whether the request went through. Each send starts a SendTimer first and calls Done last, which
 * logs the duration when profiling is on. The BMIC device also keeps its drive limits and
 * per-opcode transfer sizes beside the address, reached through m_state.With.
 */
#include "command/concrete_devices.h"

#include <cstdio>

#include "command/ata_command.h"
#include "command/bmic_command.h"
#include "command/command_layer.h"
#include "command/nvme_command.h"
#include "command/scsi_command.h"
#include "command/smp_command.h"
#include "common/debug_log.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

// Times one send; with profiling on, hands the elapsed seconds ("%f") to
// report once the send is done.
class SendTimer {
 public:
  SendTimer() : m_profiling(Interface::CommandMod::GetEnableProfiling()) {
    if (m_profiling) m_start = Interface::SysMod::Platform::Get().MonotonicMicroseconds();
  }

  // There is no destructor to report for it, so a send that returns without calling Done logs
  // nothing. The text given to report lives in a local buffer and is valid only during that call.
  template <typename Report>
  void Done(Report report) const {
    if (!m_profiling) return;
    const std::uint64_t now = Interface::SysMod::Platform::Get().MonotonicMicroseconds();
    char seconds[64];
    // 1,500,000 microseconds become "1.500000". Even the largest 64-bit difference needs 14
    // digits, the point and 6 decimals, which fits the buffer.
    std::snprintf(seconds, sizeof seconds, "%f", static_cast<double>(now - m_start) / 1e6);
    report(seconds);
  }

 private:
  // Read once at construction: if the switch were read again in Done, turning it on during a send
  // would subtract a start of 0.
  bool m_profiling;
  std::uint64_t m_start = 0;
};

}  // namespace

ConcreteBMICDevice::ConcreteBMICDevice(const std::string& address, const std::uint16_t& maxLogicalDrives,
                                       const std::uint16_t& maxPhysicalDrives)
    : m_state(State{std::make_shared<const std::string>(address), maxLogicalDrives, maxPhysicalDrives, {}}) {}

std::uint16_t ConcreteBMICDevice::GetMaxLogicalDrivesSupported() {
  return m_state.With([](const State& s) { return s.maxLogicalDrives; });
}

std::uint16_t ConcreteBMICDevice::GetMaxPhysicalDrivesSupported() {
  return m_state.With([](const State& s) { return s.maxPhysicalDrives; });
}

void ConcreteBMICDevice::SetMaxDrivesSupported(std::uint16_t maxLogicalDrives, std::uint16_t maxPhysicalDrives) {
  m_state.With([&](State& s) {
    s.maxLogicalDrives = maxLogicalDrives;
    s.maxPhysicalDrives = maxPhysicalDrives;
  });
}

std::string ConcreteBMICDevice::GetAddress() const {
  return m_state.With([](const State& s) { return *s.address; });
}

bool ConcreteBMICDevice::Send(BmicCommand& command) {
  SendTimer timer;
  auto* request = command.GetRequest();
  // Copies the pointer, not the string: the shared ownership keeps the address alive for the whole
  // send, which runs after With has returned.
  const std::shared_ptr<const std::string> address = m_state.With([](const State& s) { return s.address; });
  // The status is looked at only when the request went through. A CHECK CONDITION (0x02) gives
  // false here but stays in the request, where BmicCommand::ExecuteOn reads it to decide on a
  // retry.
  const bool result =
      Interface::CommandMod::SendBMICRequest(*address, request, command.GetBypassCache(), command.GetNoCacheStore()) &&
      request->scsiStatus == 0;
  timer.Done([&](const char* seconds) {
    Common::DebugLog::PrintfMask(Common::DebugLog::kControllerCommand, "BMIC Opcode 0x%02X took %s seconds",
                                 static_cast<unsigned>(request->opcode), seconds);
  });
  return result;
}

std::uint32_t ConcreteBMICDevice::GetTransferSize(const unsigned char& opcode) {
  return m_state.With([&](const State& s) -> std::uint32_t {
    // An opcode with no recorded size gives 0, and the lookup adds no entry.
    auto found = s.transferSizes.find(opcode);
    return found == s.transferSizes.end() ? 0 : found->second;
  });
}

void ConcreteBMICDevice::SetTransferSize(const unsigned char& opcode, const unsigned int& size) {
  m_state.With([&](State& s) { s.transferSizes.insert(Common::pair<unsigned char, unsigned int>(opcode, size)); });
}

bool ConcreteSCSIDevice::Send(ScsiCommand& command) {
  SendTimer timer;
  auto* request = command.GetRequest();
  const std::shared_ptr<const std::string> address = m_address.Get();
  const bool result =
      Interface::CommandMod::SendSCSIRequest(*address, request, command.GetBypassCache(), command.GetNoCacheStore()) &&
      request->scsiStatus == 0;
  timer.Done([&](const char* seconds) {
    // A missing or empty CDB is logged as 0x00, which is also the opcode of TEST UNIT READY.
    const unsigned opcode = request->cdb != nullptr && request->cdbLength != 0 ? request->cdb[0] : 0;
    Common::DebugLog::Printf("SCSI Command 0x%02X took %s seconds", opcode, seconds);
  });
  return result;
}

bool ConcreteSCSIDevice::Rescan() { return Interface::CommandMod::RescanDevice(*m_address.Get()); }

// Asks the system access layer directly, so the controller's cached answers stay as they are.
bool ConcreteSCSIDevice::IsExpander() { return Core::SysMod::IsDirectExpander(*m_address.Get()); }

bool ConcreteSCSIDevice::Send(SMPCommand& command) {
  SendTimer timer;
  auto* request = command.GetRequest();
  // Functions from 0x80 on empty the controller's cached answers before and after the send; lower
  // ones leave them alone.
  const bool result = Interface::CommandMod::SendSMPRequest(*m_address.Get(), request);
  timer.Done([&](const char* seconds) {
    Common::DebugLog::Printf("SMP Command 0x%02X took %s seconds", static_cast<unsigned>(request->function), seconds);
  });
  return result;
}

bool ConcreteATADevice::Send(ATACommand& command) {
  SendTimer timer;
  const bool result = Interface::CommandMod::SendATARequest(m_address.Get(), command.GetRequest());
  timer.Done([](const char* seconds) { Common::DebugLog::Printf("ATA Command took %s seconds", seconds); });
  return result;
}

bool ConcreteCSMIDevice::Send(unsigned char* request) {
  SendTimer timer;
  const bool result = Interface::CommandMod::SendCSMIRequest(m_address.Get(), request);
  timer.Done([](const char* seconds) { Common::DebugLog::Printf("CSMI Command took %s seconds", seconds); });
  return result;
}

bool ConcreteNVMEDevice::Send(NVMECommand& command) {
  SendTimer timer;
  const bool result = Interface::CommandMod::SendNVMERequest(m_address.Get(), command.GetRequest());
  timer.Done([](const char* seconds) { Common::DebugLog::Printf("NVME Command took %s seconds", seconds); });
  return result;
}

// A null request returns false without sending, and its status is never read.
bool ConcreteLogicalIODevice::Send(Interface::SysMod::Command::LogicalIORequest* request) {
  SendTimer timer;
  const bool result =
      request != nullptr && Interface::CommandMod::SendLogicalIORequest(m_address.Get(), request) && request->status == 0;
  timer.Done([](const char* seconds) { Common::DebugLog::Printf("Logical IO Command took %s seconds", seconds); });
  return result;
}
