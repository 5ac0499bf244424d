// The controller event log kept in a controller's reserved-information
// data: the controller's serial number and a ring of its last 128 events,
// turned into readable entries (when, class, subclass, summary, detail).
//
// Area layout (offsets from the buffer's start, numbers big-endian): the
// serial number (16 characters) at 0x1060, the event count at 0x2020, the
// ring's start index at 0x2022, the ring of 128 records of 44 bytes at
// 0x2024; the area ends at 0x3624.
#ifndef QMVLK_REPORT_CONSOLE_EVENT_LOG_H_
#define QMVLK_REPORT_CONSOLE_EVENT_LOG_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/list.h"

namespace VLKSDL_PRIVATE {

struct EventLogEntry {
  std::uint32_t m_index = 0;
  std::string m_timestamp;
  std::string m_class;
  std::string m_subclass;
  std::string m_summary;
  std::string m_detail;
};
typedef EventLogEntry RISEvent;

inline constexpr std::size_t kEventLogSerialNumber = 0x1060;
inline constexpr std::size_t kEventLogCount = 0x2020;
inline constexpr std::size_t kEventLogStart = 0x2022;
inline constexpr std::size_t kEventLogRing = 0x2024;
inline constexpr std::size_t kEventRecordSize = 44;
inline constexpr std::size_t kEventRingRecords = 128;
inline constexpr std::size_t kEventLogAreaEnd = kEventLogRing + kEventRecordSize * kEventRingRecords;

// Sets serialNumber and appends one entry per logged event to entries (not
// cleared first). The walk starts at the start index when the count
// exceeds it (the index taken modulo 128, so that it stays in the ring),
// else at 0, and wraps from 127 to 0. A buffer shorter than the area gives
// no events and an empty serial number: nothing is read past its end.
// The event text tables must have been filled. Always true.
bool ParseEventLog(const std::uint8_t* buffer, std::size_t length, Common::list<EventLogEntry>& entries,
                   std::string& serialNumber);
inline bool DecodeRISEventLog(const std::uint8_t* buffer, std::size_t length, Common::list<RISEvent>& entries,
                              std::string& serialNumber) {
  return ParseEventLog(buffer, length, entries, serialNumber);
}

// The five texts of one 44-byte record.
void DecodeEventLogEntry(const std::uint8_t* record, std::string& timestamp, std::string& eventClass,
                         std::string& subclass, std::string& summary, std::string& detail);

std::string GetLogicalDriveStatusText(std::uint8_t status);
std::string GetSpareStatusText(std::uint8_t status);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_CONSOLE_EVENT_LOG_H_
