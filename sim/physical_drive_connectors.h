// How a physical drive is attached, in its identify data (opcode 0x15):
// write-buffer modes, whether the controller masks it from the host, its
// connector mode and connectors, its unique id and, for a drive reached
// over more than one path, the path maps with each path's port and box.
// Filled from the drive's optional "details" object:
//
//   "details": {
//     "writeBufferModes": ["D", "E", "7", "5"],   // default none
//     "maskedFromHost": true,                     // carries a reserved sector, default false
//     "connectorMode": 1,                         // 0 Corvex, 1 HBA, 2 mixed, default 0
//     "connectors": [3, 255, 255, 255],           // port connection numbers, 255 none (default)
//     "uniqueId": "5000C5000000000100000000000000AB",  // 32 hex digits; default
//                                                 // the SAS address and eight zero bytes
//     "paths": {"present": 3, "failed": 2, "active": 0,
//               "ports": ["1I", "2I"], "boxes": [1, 2]}
//   }
//
// Every key is optional; a value of the wrong kind keeps the default.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

// data is the drive's identify data with its world-wide id in place.
void PutPhysicalDriveConnectors(const nlohmann::json& details, std::vector<std::uint8_t>& data);

}  // namespace Sim
