#include "command/command_layer.h"

#include "command/read_cache.h"
#include "sysmod/entry_points.h"

namespace Interface::CommandMod {

namespace Cmd = Interface::SysMod::Command;

bool m_enableProfiling = false;

bool GetEnableProfiling() { return m_enableProfiling; }

namespace {

// NVMe admin opcodes carry their data direction in bits 0-1; 2 is a
// transfer from the drive.
constexpr std::uint8_t kNvmeDirectionMask = 0x03;
constexpr std::uint8_t kNvmeFromDrive = 0x02;
// SMP functions from 0x80 on configure the expander.
constexpr std::uint8_t kFirstSmpConfigureFunction = 0x80;

// SANITIZE STATUS EXT: the SANITIZE DEVICE command with feature 0 and no
// data asks the drive's sanitize state; only its CLEAR SANITIZE OPERATION
// FAILED bit (count bit 0) changes anything.
constexpr std::uint8_t kAtaSanitizeDevice = 0xB4;
bool IsAtaStatusQuery(const Cmd::ATARequest& request) {
  return request.command == kAtaSanitizeDevice && request.featuresHigh == 0 && request.featuresLow == 0 &&
         (request.countLow & 0x01) == 0;
}

// Runs a request that may change what the controller would answer. The
// forwarded protocols (ATA, NVMe, SMP, logical I/O) empty the state too,
// where a plain forward would leave it: in "pd 1I:1:1 modify erase;
// pd 1I:1:1 show" the drive's state would be shown as it was before the
// erase; an SMP phy disable would leave the cached device list naming the
// drive it took away; a block written to a volume would leave a cached
// READ of that block answering with the old bytes.
template <typename Send>
bool SendChanging(const std::string& address, Send send) {
  ReadCache::InvalidateController(address);
  const bool result = send();
  ReadCache::InvalidateController(address);
  return result;
}

}  // namespace

bool SendBMICRequest(const std::string& address, Cmd::BMICRequest* request, bool bypass, bool noStore) {
  if (request == nullptr) return false;
  if (request->direction != Cmd::kDirectionIn) {
    return SendChanging(address, [&] { return Core::SysMod::SendBMICRequest(address, request); });
  }
  bool cacheable = false;
  BmicQuestion question;
  std::uint64_t generation = 0;
  if (ReadCache::ServeBMIC(address, *request, bypass, cacheable, question, generation)) return true;
  const bool sent = Core::SysMod::SendBMICRequest(address, request);
  if (sent && cacheable && !noStore) ReadCache::StoreBMIC(address, question, *request, generation);
  return sent;
}

bool SendSCSIRequest(const std::string& address, Cmd::SCSIRequest* request, bool bypass, bool noStore) {
  if (request == nullptr) return false;
  if (request->direction != Cmd::kDirectionIn) {
    return SendChanging(address, [&] { return Core::SysMod::SendSCSIRequest(address, request); });
  }
  bool cacheable = false;
  ScsiQuestion question;
  std::uint64_t generation = 0;
  if (ReadCache::ServeSCSI(address, *request, bypass, cacheable, question, generation)) return true;
  const bool sent = Core::SysMod::SendSCSIRequest(address, request);
  if (sent && cacheable && !noStore) ReadCache::StoreSCSI(address, question, *request, generation);
  return sent;
}

// An ATA answer is never kept: every read reaches the drive, inside a
// read-only run too. A changing ATA command (a block erase, say) still
// empties its controller's kept answers, where a plain forward would leave
// them: the drive's identify read afterwards would be answered from memory
// with the drive as it was before the erase.
bool SendATARequest(const std::string& address, Cmd::ATARequest* request) {
  if (request == nullptr) return false;
  if (request->direction != Cmd::kDirectionIn && !IsAtaStatusQuery(*request))
    return SendChanging(address, [&] { return Core::SysMod::SendATARequest(address, request); });
  return Core::SysMod::SendATARequest(address, request);
}

bool SendNVMERequest(const std::string& address, Cmd::NVMERequest* request) {
  if (request == nullptr) return false;
  if ((request->command.opcode & kNvmeDirectionMask) == kNvmeFromDrive) {
    return Core::SysMod::SendNVMERequest(address, request);
  }
  return SendChanging(address, [&] { return Core::SysMod::SendNVMERequest(address, request); });
}

bool SendSMPRequest(const std::string& address, Cmd::SMPRequest* request) {
  if (request == nullptr) return false;
  if (request->function < kFirstSmpConfigureFunction) return Core::SysMod::SendSMPRequest(address, request);
  return SendChanging(address, [&] { return Core::SysMod::SendSMPRequest(address, request); });
}

bool SendLogicalIORequest(const std::string& address, Cmd::LogicalIORequest* request) {
  if (request == nullptr) return false;
  if (request->direction == Cmd::kDirectionIn) return Core::SysMod::SendLogicalIORequest(address, request);
  return SendChanging(address, [&] { return Core::SysMod::SendLogicalIORequest(address, request); });
}

// Forwarded as it is: the only CSMI request is the pause or resume of a
// device's background activity, which changes nothing a kept answer holds.
bool SendCSMIRequest(const std::string& address, unsigned char* request) {
  return Core::SysMod::SendCSMIRequest(address, request);
}

// A rescan asks the host to look again at what the controller exposes; it
// changes nothing the controller answers, nor the device lists, which come
// from the controller's own reports: it is forwarded as it is.
bool RescanDevice(const std::string& address) { return Core::SysMod::RescanDevice(address); }

}  // namespace Interface::CommandMod
