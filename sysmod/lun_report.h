// The two-step LUN report exchange with a controller, as the logical and
// physical device enumerations issue it: a first request reads the 8-byte
// header for the list length, a second reads header and list.
//
// The entries are those the first reply announces, as far as the second
// reply lists them and its buffer holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysmod/device_address.h"

namespace Core::SysMod {

inline constexpr std::size_t kLunReportHeaderSize = 8;
inline constexpr std::size_t kLunReportEntrySize = 24;  // extended logical and physical type 2 entries

// The longest list length a report is read with (8192 entries of 24
// bytes); a longer one announced is cut to it. Taken whole as L + 8, a
// list length near 4 GiB (0xFFFFFF00) would ask for a buffer that large and
// end the process, and one of 0xFFFFFFF8 or more wraps the 32-bit
// allocation length to fewer bytes than the header (0xFFFFFFFF: 7).
inline constexpr std::uint32_t kMaxLunReportListLength = 8192 * 24;

// The allocation length, and buffer size, of a report's second request for
// the list length its first reply announced: the list, cut as above, and
// the header.
constexpr std::uint32_t LunReportAllocationLength(std::uint32_t listLength) {
  return (listLength < kMaxLunReportListLength ? listLength : kMaxLunReportListLength) +
         static_cast<std::uint32_t>(kLunReportHeaderSize);
}

inline constexpr std::uint8_t kReportLogicalLuns = 0xC2;
inline constexpr std::uint8_t kReportPhysicalLuns = 0xC3;
inline constexpr std::uint8_t kReportLogicalLunsAac = 0xC4;  // through an aacraid adapter

// Sends the report with the operation code and reply format to the address
// and leaves the whole 24-byte entries of the reply in entries (header
// removed). Returns the number of entries; 0 when either request did not
// go through or the list is empty. With failed, *failed tells whether a
// request did not complete: it did not go through, or the device answered
// it with a command status or a SCSI status other than good (its
// zero-filled reply then reads as an empty list).
std::uint32_t ReadLunReport(const std::string& address, std::uint8_t operationCode, std::uint8_t format,
                            std::vector<std::uint8_t>& entries, bool* failed = nullptr);

// True when all bytes of the entry are zero: no device names itself so.
bool IsEmptyLunEntry(const std::uint8_t* entry);

// The fields every unit a controller reports shares with it: its adapter,
// node and transport, and the controller's protocol address as the unit's
// second address. The unit's own fields are left empty.
AddressFields UnitFieldsOf(const AddressFields& controller);

// Sets the unit's protocol address: "KVSI:" and the hex digits of the
// entry's LUN, its first eight bytes.
void SetUnitProtocolAddress(AddressFields& fields, const std::uint8_t* entry);

}  // namespace Core::SysMod
