// What the configuration writes of the simulated controllers (0x51, 0x54)
// were: for each, in order, the controller, the opcode, the logical drive,
// the record's length, how many of its bytes differ from the record last
// sensed for that drive (the whole length when none was sensed or the
// lengths differ), and whether the controller took it. Tests read it to see
// that a plan sent nothing, or that a record went back whole with only its
// own bytes changed. Safe to use from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Sim {

class ConfigWriteLog {
 public:
  struct Entry {
    std::size_t controller = 0;  // index in the topology
    std::uint8_t opcode = 0;
    std::uint16_t drive = 0;
    std::size_t length = 0;
    std::size_t bytesChanged = 0;
    bool accepted = false;
    std::string reason;  // why it was refused
  };

  std::vector<Entry> Entries() const;
  void Clear();

  // The record a configuration sense (0x50) returned for drive.
  void NoteSensed(std::size_t controller, std::uint16_t drive, const std::uint8_t* record, std::size_t length);
  void NoteWrite(std::size_t controller, std::uint8_t opcode, std::uint16_t drive, const std::uint8_t* record,
                 std::size_t length, bool accepted, const std::string& reason);

 private:
  // A sensed record is kept without the zeros that end it, as most of a
  // record is.
  struct Sensed {
    std::size_t length = 0;
    std::vector<std::uint8_t> head;  // the record up to its last byte that is not zero
  };
  mutable std::mutex m_mutex;
  std::map<std::pair<std::size_t, std::uint16_t>, Sensed> m_sensed;
  std::vector<Entry> m_entries;
};

}  // namespace Sim
