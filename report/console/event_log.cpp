#include "report/console/event_log.h"

#include "common/string_utils.h"
#include "report/console/event_strings.h"

namespace VLKSDL_PRIVATE {

namespace {

std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint32_t Big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Decimal with a "0" before values of 9 or less.
std::string TwoDigits(std::uint32_t value) {
  std::string text = value <= 9 ? "0" : "";
  text.append(std::to_string(value));
  return text;
}

std::string H2(std::uint32_t value) { return Common::ByteToHexString(value & 0xFF); }
std::string H4(std::uint32_t value) { return WordToHexString(value & 0xFFFF); }
std::string H8(std::uint32_t value) { return DwordToHexString(value); }
std::string Flag(std::uint32_t value) { return (value & 1) != 0 ? "1" : "0"; }
std::uint32_t SecondByte(std::uint32_t value) { return (value >> 8) & 0xFF; }

std::string DetailText(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail, const std::uint32_t d[5]) {
  const std::uint32_t d1 = d[0], d2 = d[1], d3 = d[2], d4 = d[3], d5 = d[4];
  switch ((std::uint32_t{eventClass} << 16) | subclass) {
    case 0x50000:
      if (detail != 0) return "";
      return "State change, logical drive 0x" + H4(d1) + ". Previous logical drive state (0x" + H2(d2) +
             "): " + GetLogicalDriveStatusText(d2 & 0xFF) + ". New logical drive state (0x" + H2(d3) + "): " +
             GetLogicalDriveStatusText(d3 & 0xFF) + ". Spare status (0x" + H2(d4) +
             "): " + GetSpareStatusText(d4 & 0xFF);
    case 0x10000:
      return "Physical drive number: 0x" + H2(d1) + ". Configured drive flag: " + Flag(d2) +
             ". Spare drive flag: " + Flag(d3) + ". Big drive: 0x" + H8(d1) + ". Enclosure Box: " +
             H2(SecondByte(d4)) + ". Bay: " + H2(d4);
    case 0x10001:
      return "External port: " + H4(d1) + ". Power supply ID: " + H4(d2) + ". Box: " + H2(d3) + ".";
    case 0x10002:
      return "Port: " + H4(d1) + ". ID: " + H4(d2) + ". Box: " + H2(d3) + ". Module: " + H8(d4 & 0x0F) + ".";
    case 0x10003:
      return "External port: " + H4(d1) + ". ID: " + H4(d2) + ". Box: " + H2(d3) + ".";
    case 0x10004:
      return "Controller slot: " + H4(d1) + ". Controller: " + std::to_string(d1 + 9u) + ".";
    case 0x10005:
      return "Physical drive number: 0x" + H2(d1) + ". Configured drive flag: " + Flag(d2) +
             ". Spare drive flag: " + Flag(d3) + ". Big drive: 0x" + H8(d1) + ". Bay: " + H2(SecondByte(d4)) +
             ". Box: " + H2(d4) + ".";
    case 0x10006:
      return "Expander number: " + H2(d2) + ". IO Module Number: " + H2(d3) + ". Expander Device Index: " + H4(d1) +
             ".";
    case 0x10007:
      return "Drive : 0x" + H4(d1) + ". Configured drive flag: " + Flag(d2) + ". Spare drive flag: " + Flag(d3) +
             ". Big drive: 0x" + H2(d1) + ". Bay: " + H2(SecondByte(d4)) + ". Box: " + H2(d4) + ".";
    case 0x20000:
      return "More than one cable attached to SCSI port: " + H8((d1 & 0xFF) + 1) + ". ID: " + H2(d2) +
             ". Box: " + H2(d3) + ".";
    case 0x20001:
      return "Memory module exceeded ECC error limit.";
    case 0x20002:
      return "Port: " + H2(d1) + ". ID: " + H2(d2) + ". Box: " + H2(d3) + ". Module: " + H2(d4) + ".";
    case 0x20004:
      return "Disable Code: " + H2(d1) + ". Status: " + H8(d2) + ".";
    case 0x20005:
    case 0x30003:
      return "Port: " + H2(d1) + ". ID: " + H2(d2) + ". Box: " + H2(d3) + ".";
    case 0x20006:
      return "Invalid DWORD Count: " + H8(d4) + ". Disparity Error Count: " + H8(d5) + ". Expander Number: " +
             H2(d3) + ".";
    case 0x40000:
      return "Physical drive number: 0x" + H2(d1) + ". Failure Reason: 0x" + H2(d2) +
             ". Configured drive flag: " + Flag(d3) + ". Spare drive flag: " + Flag(d4) + ". Big drive: 0x" +
             H8(d1) + ". Enclosure bay: " + H2(SecondByte(d5)) + ". Box: " + H2(d5);
    case 0x50002:
      return "Block count: " + H8(d4) + ". Drive No: " + H2(d5) + ". Starting Address: " + H8(d2) + ":" + H8(d3) +
             ".";
    case 0xC0002:
      return "Lockup Code: " + H8(d1) + ".";
    default:
      break;
  }
  if (eventClass == 11) return "Data 1: " + H8(d1) + ".";
  return "";
}

}  // namespace

void DecodeEventLogEntry(const std::uint8_t* record, std::string& timestamp, std::string& eventClass,
                         std::string& subclass, std::string& summary, std::string& detail) {
  timestamp.clear();
  eventClass.clear();
  subclass.clear();
  summary.clear();
  detail.clear();
  const std::uint16_t classCode = Big16(record);
  const std::uint16_t subclassCode = Big16(record + 2);
  const std::uint16_t detailCode = Big16(record + 4);
  std::uint32_t data[5];
  for (int i = 0; i < 5; ++i) data[i] = Big32(record + 8 + 4 * i);
  const std::uint32_t date = Big32(record + 28);
  const std::uint32_t seconds = Big32(record + 32);
  if (seconds <= 86399) {
    timestamp = std::to_string(date >> 16);
    timestamp.append("-").append(TwoDigits((date >> 8) & 0xFF));
    timestamp.append("-").append(TwoDigits(date & 0xFF));
    timestamp.append(" ").append(TwoDigits(seconds / 3600));
    timestamp.append(":").append(TwoDigits((seconds % 3600) / 60));
    timestamp.append(":").append(TwoDigits(seconds % 60));
  }
  eventClass = EventClassText(classCode);
  subclass = EventSubClassText(classCode, subclassCode);
  summary = EventDetailText(classCode, subclassCode, detailCode);
  detail = DetailText(classCode, subclassCode, detailCode, data);
}

bool ParseEventLog(const std::uint8_t* buffer, std::size_t length, Common::list<EventLogEntry>& entries,
                   std::string& serialNumber) {
  serialNumber.clear();
  if (buffer == nullptr || length < kEventLogAreaEnd) return true;
  serialNumber = Common::Trim(std::string(reinterpret_cast<const char*>(buffer + kEventLogSerialNumber), 16));
  const std::uint16_t count = Big16(buffer + kEventLogCount);
  const std::uint16_t start = Big16(buffer + kEventLogStart);
  // The start is taken modulo 128: a stored report with start 3000 and count
  // 4000 would otherwise walk records 3000 to 6999, far past the 163,840-byte
  // buffer, since the index only wraps on reaching 128.
  std::size_t index = count > start ? start % kEventRingRecords : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    EventLogEntry entry;
    entry.m_index = i;
    DecodeEventLogEntry(buffer + kEventLogRing + kEventRecordSize * index, entry.m_timestamp, entry.m_class,
                        entry.m_subclass, entry.m_summary, entry.m_detail);
    entries.push_back(entry);
    index = (index + 1) % kEventRingRecords;
  }
  return true;
}

std::string GetLogicalDriveStatusText(std::uint8_t status) {
  static const char* const kTexts[] = {
      "Logical drive OK",
      "Logical drive failed",
      "Logical drive not configured",
      "Logical drive is degraded",
      "Logical drive is ready for recovery operation",
      "Logical drive is currently recovering",
      "Wrong physical drive was replaced",
      "A physical drive is not properly connected",
      "Hardware is overheating",
      "Hardware has overheated",
      "Logical drive is currently expanding",
      "Logical drive is not yet available",
      "Logical drive is queued for expansion",
      "Logical drive is disabled due to a SCSI ID conflict",
      "Logical drive has been ejected via the Eject/Accept Drives command",
      "Logical drive is undergoing a background erase process",
  };
  return status < sizeof kTexts / sizeof kTexts[0] ? kTexts[status] : "Unknown";
}

std::string GetSpareStatusText(std::uint8_t status) {
  if (status == 0) return "No spare configured";
  static const char* const kSentences[] = {
      "One or more spare drive(s) assigned.",
      "Online spare drive is rebuilding.",
      "At least one activated online spare drive is completely rebuilt.",
      "At least one activated online spare drive has failed.",
      "At least one designated physical drive is currently activated as an online spare for this logical drive.",
      ("At least one of the physical drives designated as an online spare drive has not been activated and is "
       "currently available for activation."),
  };
  std::string text;
  for (unsigned bit = 0; bit < 6; ++bit)
    if ((status & (1u << bit)) != 0) text.append(kSentences[bit]);
  return text;
}

}  // namespace VLKSDL_PRIVATE
