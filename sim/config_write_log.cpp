/*
 * Keeps the last sensed record of each controller and drive, and measures every later write
 * against it. NoteSensed replaces that record, while NoteWrite only reads it, so an accepted write
 * does not become the new base for comparison.
 */
#include "sim/config_write_log.h"

#include <cstring>

namespace Sim {

// Returns a copy, so the caller can walk it without the lock.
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
  // Eight bytes at a time over the zeros, as a record is mostly zeros.
  std::size_t used = length;
  // For 20 bytes whose last nonzero one is at 5, the first step drops 12-19, the second stops on
  // 4-11, and the byte loop then cuts used from 12 to 6.
  for (std::uint64_t word = 0; used >= sizeof word; used -= sizeof word) {
    std::memcpy(&word, record + used - sizeof word, sizeof word);
    if (word != 0) break;
  }
  while (used != 0 && record[used - 1] == 0) --used;
  std::lock_guard<std::mutex> lock(m_mutex);
  Sensed& sensed = m_sensed[{controller, drive}];
  sensed.length = length;
  sensed.head.assign(record, record + used);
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
  if (sensed == m_sensed.end() || sensed->second.length != length || record == nullptr) {
    entry.bytesChanged = length;
  } else {
    const std::vector<std::uint8_t>& head = sensed->second.head;
    // Bytes past head count as zero: head {1, 2} against a written {1, 3, 0, 5} gives 2 changed.
    for (std::size_t i = 0; i < length; ++i)
      if ((i < head.size() ? head[i] : 0) != record[i]) ++entry.bytesChanged;
  }
  m_entries.push_back(entry);
}

}  // namespace Sim
