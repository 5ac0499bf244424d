// The connectors a simulated controller reports: the port entries of its
// subsystem information (0x66) and the configured connector modes of its
// controller parameters (0x64), from the optional "ports" list of the
// controller's "information" object:
//
//   "ports": [{"name": "1I", "external": false, "longName": "Port 1",
//              "sasAddress": "5001E5C000000001", "connectionNumber": 0,
//              "mode": 0, "pendingMode": 0, "modeSupport": 7,
//              "cable": {"state": 1, "partNumber", "revision",
//                        "serialNumber", "length"}}]
//
// Internal and external ports are listed in the order given, each kind at
// most 8 (the reply's tables); the port counts are the numbers of entries
// of each kind unless "subsystem" names them. A port's managed cable is the
// cable-table entry of its index within its kind, so internal port k and
// external port k share entry k (a cable on both is refused at load time),
// and its pending mode the connector-mode byte of its connection number
// (mode by default). A value of the wrong kind or range is left out and
// reported to the load-time check.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

// Whether the controller's information lists ports.
bool HasListedPorts(const Controller& controller);
// The number of listed ports of one kind, at most 8.
std::uint8_t ListedPortCount(const Controller& controller, bool external);

// Writes the port tables into a 2048-byte subsystem information reply.
void PutSubsystemPorts(const Controller& controller, std::vector<std::uint8_t>& data);
// Writes the configured connector modes into a 512-byte controller
// parameters reply.
void PutConnectorModes(const Controller& controller, std::vector<std::uint8_t>& data);

// The connector modes of a SET CONTROLLER PARAMETERS block (16 bytes from
// byte 207) against those sensed. An entry sent back as sensed passes; a
// changed one must belong to a listed port (by connection number), be 0
// (RAID), 1 (HBA) or 2 (mixed), be a mode the port's "modeSupport" names
// (0: every mode) and, for HBA, the port must carry no data or spare
// drive (drives located on a port of its name). False, with nothing
// changed, when an entry fails; otherwise each changed entry becomes its
// port's "pendingMode".
bool ApplyConnectorModes(Controller& controller, const std::uint8_t* sensed, const std::uint8_t* sent);

}  // namespace Sim
