// The tape drives of a simulated controller: the optional controller key
// "tapeDrives", a list of
//   {"number", "port", "box", "bay", "vendor", "product", "revision",
//    "serialNumber", "makerVendor", "makerProduct", "makerRevision",
//    "deviceType", "vendorSpecific", "blockSize", "longConnectorName",
//    "paths": {"present", "failed", "active", "ports", "boxes"},
//    "inquiryFails", "identifyFails"}
// Each is listed in the physical LUN report as a disk-type entry with the
// tape flag, answers PASS THROUGH SPECIAL INQUIRY (0x92: the standard
// inquiry, the unit serial number page and the maker's inquiry page) and
// IDENTIFY PHYSICAL DRIVE (0x15: block size, location, paths, long
// connector name) for its number; "inquiryFails" and "identifyFails" make
// the controller refuse that command for it. Box and bay default to 0xFF
// (not known), the device type to 1 (sequential access), the maker's
// texts to the standard ones. The topology's load refuses an entry that
// is not of this form (a value of the wrong kind or out of range), naming
// the key. A tape drive whose port and box are those of one of the
// controller's enclosures is in that box's bus map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodePassThroughSpecialInquiry = 0x92;

// The numbers of the tape drives in the box at port and box: the box's bus
// map names them beside its physical drives.
std::vector<std::uint16_t> TapeDriveNumbersIn(const Controller& controller, const std::string& port, std::uint32_t box);

// The LUN report entries (24 bytes each) of the controller's tape drives.
// Also the load's check of the "tapeDrives" list: it reads every entry.
std::vector<std::vector<std::uint8_t>> TapeDriveLunEntries(const Controller& controller);

// Null when the controller has no tape drive of that number, or when the
// drive is set to fail the command.
std::optional<std::vector<std::uint8_t>> BuildSpecialInquiry(const Controller& controller, std::uint16_t number);
std::optional<std::vector<std::uint8_t>> BuildTapeDriveStatus(const Controller& controller, std::uint16_t number);

// An INQUIRY sent through the controller to the LUN of one of its tape
// drives: the standard data, the unit serial number page (0x80) or the
// device identification page (0x83: the drive's SAS address as an NAA 5
// designator); any other page is refused. False, with nothing answered,
// for any other command or LUN.
bool AnswerTapeDriveInquiry(const Controller& controller, ScsiExchange& exchange);

}  // namespace Sim
