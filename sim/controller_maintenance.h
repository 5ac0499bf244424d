// The writes a simulated controller accepts beside its parameter block:
// SET POWER MODE (0xEE written), INJECT FAULT (0xFA) and START REBUILD
// (0x13); and the reboot of a simulated machine, which makes the settings
// configured for the next power-up the ones in force.
//
// 0xEE takes exactly 4 bytes, a mode code the controller supports in bytes
// 0-3 (1 low power, 2 low power automated, 4 performant): those listed in
// "powerMode.supported", or by default those the identify features byte 10
// reports (bit 0 performant, bit 1 low, bit 2 low automated). The code
// becomes "powerMode.configured"; anything else is refused.
//
// 0xFA takes a 512-byte fault record: the time to the first fault (bytes
// 0-3), the time between faults (4-7) and the failure type (8-11, 1 loop,
// 2 lockup), every byte from 12 on zero. It is kept as
// "information.injectedFault". Only a controller whose "information"
// carries "lockupOnInject": true then locks up ("lockedUp": true): every
// later pass-through to it fails in the driver until the machine reboots.
//
// 0x13 (no data) starts a rebuild only in manual rebuild mode (parameter
// block length above 196 and "parameters.moreConfigFlags" bit 2) on an
// array with a failed data drive and a spare that has not failed: each of
// the array's logical drives gets status 5 (rebuilding) and the spare as
// its "details.rebuildingDrive". Otherwise it is refused.
//
// Every refusal is the "invalid command" status with nothing changed.
#pragma once

#include <cstdint>
#include <string>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeStartRebuild = 0x13;
inline constexpr std::uint8_t kOpcodeSetPowerMode = 0xEE;
inline constexpr std::uint8_t kOpcodeInjectFault = 0xFA;

void SetPowerMode(Controller& controller, ScsiExchange& exchange);
void InjectFault(Controller& controller, ScsiExchange& exchange);
void StartRebuild(Controller& controller, ScsiExchange& exchange);

// The controller locked up after an injected fault.
bool IsLockedUp(const Controller& controller);

// A reboot of the controller: its configured NVRAM flags (parameter byte
// 123) become those in force since power-up, with the controller mode
// they name (bit 3: HBA, else RAID); each listed port's "pendingMode"
// becomes its "mode"; the configured power mode becomes the operational
// one; a lockup ends; each enclosure processor's saved configuration
// mode becomes its current one.
void RebootController(Controller& controller);
// Every controller of the topology file rebooted and the file saved back.
bool RebootTopologyFile(const std::string& path, std::string& error);

}  // namespace Sim
