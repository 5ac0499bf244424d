// The configuration mode that an enclosure processor (SEP) keeps, set and
// read through the controller's vendor CDBs sent to the SEP's own LUN.
// Kept in the enclosure's "sep" object:
//   "configurationMode": the mode saved in NVRAM (0 to 7, default 0);
//   "zoning": true while the saved mode is 2 (bays zoned), else false;
//   "currentConfigurationMode": the mode in force since power-up (default
//     0), which takes the saved one when the machine reboots.
//
// Vendor write 0x27 with command code 0x10 saves the mode in CDB byte 2
// (beyond 7: CHECK CONDITION, nothing changed); vendor read 0x26 with
// command code 0x11 answers [saved mode, current mode, 0, 0], cut to the
// allocation length of CDB bytes 7 and 8.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

// True when the exchange is one of the two; then it has been answered and
// the SEP object changed as above.
bool ExecuteSepSetting(nlohmann::json& sep, ScsiExchange& exchange);

// The same for an exchange addressed to the LUN of one of the
// controller's enclosure processors; false for any other exchange.
bool ExecuteSepSettingAtLun(Controller& controller, ScsiExchange& exchange);

// The saved mode becomes the current one.
void RebootSep(nlohmann::json& sep);

}  // namespace Sim
