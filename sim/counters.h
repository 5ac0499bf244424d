// What the simulated platform has served, so that tests and benchmarks can
// see how many controller commands a job cost. Safe to read from any
// thread while the port is in use.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/config_write_log.h"

namespace Sim {

class Counters {
 public:
  // Controller (BMIC) commands that reached a simulated controller, by
  // opcode, including those answered with an injected fault.
  std::uint64_t Commands(std::uint8_t opcode) const;
  std::uint64_t TotalCommands() const;
  // Encryption commands (0x1E) by function code (writes) or page (reads).
  std::uint64_t EncryptionCommands(std::uint32_t code, bool write) const;
  // SCSI CDBs other than controller commands, by CDB byte 0.
  std::uint64_t ScsiCommands(std::uint8_t opcode) const;
  // Ioctls issued on simulated nodes, by request number, whatever their result.
  std::uint64_t Ioctls(unsigned long request) const;
  // Open calls on a path, whatever their result.
  std::uint64_t Opens(const std::string& path) const;
  // Writes to the rescan file of a SCSI host ("/sys/class/scsi_host/host3"
  // for ".../host3/rescan"), and the block driver's requests to register
  // new disks (by the node they were sent on, "/dev/zrdrv0"). The simulated
  // platform takes them in and changes nothing.
  std::uint64_t HostRescans(const std::string& host) const;
  // The same, of every host together.
  std::uint64_t HostRescans() const;
  // The configuration writes, with what each changed.
  ConfigWriteLog& ConfigWrites() { return m_configWrites; }
  const ConfigWriteLog& ConfigWrites() const { return m_configWrites; }
  // The CDBs that reached a simulated controller (controller commands and
  // SCSI CDBs alike, for the controller or a device behind it), in order,
  // each with the bytes it sent to the device: the last 1024 of them, with
  // at most their first 4096 bytes of data.
  struct SentCdb {
    std::vector<std::uint8_t> cdb;
    std::vector<std::uint8_t> dataOut;
    bool toDevice = false;  // addressed to a LUN behind the controller
  };
  std::vector<SentCdb> SentCdbs() const;
  void Reset();

  void CountCommand(std::uint8_t opcode);
  void CountScsiCommand(std::uint8_t opcode);
  void CountEncryptionCommand(std::uint32_t code, bool write);
  void CountIoctl(unsigned long request);
  void CountOpen(const std::string& path);
  void CountHostRescan(const std::string& host);
  void RecordCdb(SentCdb sent);

 private:
  mutable std::mutex m_mutex;
  std::map<std::uint8_t, std::uint64_t> m_commands;
  std::map<std::uint8_t, std::uint64_t> m_scsiCommands;
  std::map<std::pair<std::uint32_t, bool>, std::uint64_t> m_encryptionCommands;
  std::map<unsigned long, std::uint64_t> m_ioctls;
  // By path, counted on every open: hashed, only ever looked up or summed.
  std::unordered_map<std::string, std::uint64_t> m_opens;
  std::map<std::string, std::uint64_t> m_hostRescans;
  ConfigWriteLog m_configWrites;
  std::deque<SentCdb> m_sent;  // the oldest dropped first, in constant time
};

}  // namespace Sim
