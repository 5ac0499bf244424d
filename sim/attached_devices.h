// The expanders and external array controllers behind a simulated
// controller, and the identify-data details that enclosure processors,
// expanders and external controllers share. From the controller's optional
// lists:
//
//   "expanders": [{"number": 15616, "port": "1I", "box": 1,
//                  "enclosure": 0, "vendor", "product", "revision",
//                  "identify": {...}, "dead": false}]
//   "externalControllers": [{"number": 5, "unit": 2, "port": "3E",
//                  "vendor", "product", "revision",
//                  "tbmAddress": [192, 168, 0, 10],
//                  "enclosureAddress": "50014380AABBCCDD",
//                  "identify": {...}, "dead": false}]
//
// "enclosure" is the index of the controller's enclosure that holds the
// expander (left out: none, box index 0xFF). An expander reports its
// product in the identify data's serial-number field, as real ones do. An
// external controller is listed at a LUN of its own (number in byte 0, its
// unit, the remote box index, in byte 3) and answers INQUIRY with the
// device identification page (its world-wide id, then the enclosure's
// address as a second NAA designator, and the TBM address in a
// vendor-specific one).
//
// "identify" (also allowed in an enclosure's "sep" object) fills the rest
// of the identify data: "phys": [{"type", "index", "rate", "maxRate"} or
// null for nothing attached], "phyCount" (default: the list's length),
// "pathsPresent", "activePath", "pathPorts", "pathBoxes",
// "longConnectorName", "wwid" (16 hex digits), "boxIndex" (the enclosure
// index the device reports; 255: none).
//
// A "dead" device is listed but answers its identify at once with the
// "invalid command" status. Numbers must not be those of drives or
// enclosure processors, which answer first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

// Appends the 24-byte physical LUN report entries of the expanders (device
// type 5) and the external controllers (type 7).
void AppendAttachedDeviceLuns(const Controller& controller, std::vector<std::uint8_t>& reply);

// The numbers of the expanders whose "enclosure" is that index, in list
// order.
std::vector<std::uint16_t> ExpanderNumbersIn(const Controller& controller, std::size_t enclosure);

// The identify data of the expander or external controller numbered
// number; null when there is none, or when it is dead.
std::optional<std::vector<std::uint8_t>> BuildAttachedDeviceStatus(const Controller& controller, std::uint16_t number);

// Writes an "identify" object's details into 2560-byte identify data.
// Writes a section's "phys" list into the per-PHY tables of 2560-byte
// identify data (type 196, attached device 708, rate 1224, maximum rate
// 2031; 256 entries each, further entries ignored) and its "phyCount",
// default the number of entries written, at 194. The count may exceed
// the tables, as a controller's could.
void PutPhyTables(const nlohmann::json& section, std::vector<std::uint8_t>& data);
void PutIdentifyExtras(const nlohmann::json& identify, std::vector<std::uint8_t>& data);

// Runs exchange on the external controller at exchange.lun; false when
// there is none there.
bool ExecuteAttachedDevice(const Controller& controller, ScsiExchange& exchange);

// Builds every answer once, so that a mistyped value reaches the
// load-time check (sim/json_values.h's FaultRecorder).
void CheckAttachedDevices(const Controller& controller);

}  // namespace Sim
