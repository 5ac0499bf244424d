#include "sim/config_write_log.h"

namespace Sim {

std::vector<ConfigWriteLog::Entry> ConfigWriteLog::Entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries;
}

void ConfigWriteLog::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sensed.clear();
  m_entries.clear();
}

void ConfigWriteLog::NoteSensed(std::size_t controller, std::uint16_t drive, const std::uint8_t* record,
                                std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sensed[{controller, drive}].assign(record, record + length);
}

void ConfigWriteLog::NoteWrite(std::size_t controller, std::uint8_t opcode, std::uint16_t drive,
                               const std::uint8_t* record, std::size_t length, bool accepted,
                               const std::string& reason) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry entry;
  entry.controller = controller;
  entry.opcode = opcode;
  entry.drive = drive;
  entry.length = length;
  entry.accepted = accepted;
  entry.reason = reason;
  const auto sensed = m_sensed.find({controller, drive});
  if (sensed == m_sensed.end() || sensed->second.size() != length || record == nullptr) {
    entry.bytesChanged = length;
  } else {
    for (std::size_t i = 0; i < length; ++i)
      if (sensed->second[i] != record[i]) ++entry.bytesChanged;
  }
  m_entries.push_back(entry);
}

}  // namespace Sim
