/*
 * Keeps running counts of commands, ioctls, opens and host rescans by key, and a bounded history
 * of sent CDBs. Recording, querying and resetting all take the same mutex, which is not recursive,
 * so a method here must not call another that locks it. Two separate queries are not one snapshot,
 * since counts may move between them.
 */
#include "sim/counters.h"

#include <utility>

namespace Sim {

namespace {

// Uses find rather than operator[], so asking about a key never seen gives 0 without adding an
// entry. The caller must already hold the mutex.
template <typename Map, typename Key>
std::uint64_t Lookup(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? 0 : it->second;
}

}  // namespace

std::uint64_t Counters::Commands(std::uint8_t opcode) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_commands, opcode);
}

std::uint64_t Counters::TotalCommands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::uint64_t total = 0;
  for (const auto& [opcode, count] : m_commands) total += count;
  return total;
}

// Reads and writes of one code are counted under separate keys.
std::uint64_t Counters::EncryptionCommands(std::uint32_t code, bool write) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_encryptionCommands, std::make_pair(code, write));
}

std::uint64_t Counters::ScsiCommands(std::uint8_t opcode) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_scsiCommands, opcode);
}

std::uint64_t Counters::Ioctls(unsigned long request) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_ioctls, request);
}

std::uint64_t Counters::Opens(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_opens, path);
}

std::uint64_t Counters::HostRescans(const std::string& host) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Lookup(m_hostRescans, host);
}

std::uint64_t Counters::HostRescans() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::uint64_t total = 0;
  for (const auto& host : m_hostRescans) total += host.second;
  return total;
}

// Everything is cleared under one lock, so no other query sees a half-reset state.
void Counters::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hostRescans.clear();
  m_commands.clear();
  m_scsiCommands.clear();
  m_encryptionCommands.clear();
  m_ioctls.clear();
  m_opens.clear();
  m_configWrites.Clear();
  m_sent.clear();
}

// Returns a copy, oldest first, which the caller can walk without the lock while recording goes
// on.
std::vector<Counters::SentCdb> Counters::SentCdbs() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::vector<SentCdb>(m_sent.begin(), m_sent.end());
}

void Counters::RecordCdb(SentCdb sent) {
  constexpr std::size_t kKeptCdbs = 1024;
  constexpr std::size_t kKeptDataBytes = 4096;
  // Data beyond 4096 bytes is cut from the kept record. The argument is this call's own copy, so
  // this can run before locking.
  if (sent.dataOut.size() > kKeptDataBytes) sent.dataOut.resize(kKeptDataBytes);
  std::lock_guard<std::mutex> lock(m_mutex);
  // Dropping the oldest first holds the history at 1024: the 1025th record pushes out the first.
  if (m_sent.size() >= kKeptCdbs) m_sent.pop_front();
  m_sent.push_back(std::move(sent));
}

void Counters::CountCommand(std::uint8_t opcode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A new key starts at zero, so its first count is 1.
  ++m_commands[opcode];
}

void Counters::CountScsiCommand(std::uint8_t opcode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_scsiCommands[opcode];
}

void Counters::CountEncryptionCommand(std::uint32_t code, bool write) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_encryptionCommands[std::make_pair(code, write)];
}

void Counters::CountIoctl(unsigned long request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_ioctls[request];
}

void Counters::CountOpen(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_opens[path];
}

void Counters::CountHostRescan(const std::string& host) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_hostRescans[host];
}

}  // namespace Sim
