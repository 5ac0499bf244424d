// The controller commands of the simulated controller that act on drives
// and on the cache module without data to read back:
//   0x98 pause background activity (block: hold back hot-plug events),
//        kept as "information.backgroundActivity" {"paused", "hotPlugHeld"},
//        and 0x99 resume it, which removes that record. After a pause, a
//        resume lets the drives waiting for a rescan ("onRescan") join the
//        controller's drives.
//   0x52 bypass volume state: for a logical drive disabled by a failed
//        expansion ("details.expandFailure"), clears that flag; accepted
//        unchanged for any other drive the controller has (a logical-drive
//        refresh sends it to every drive it rewrites).
//   0xE0 accept media exchange: for a logical drive waiting for a media
//        exchange ("details.mediaExchanged"), clears that flag; refused
//        otherwise.
//   0xF1 fail physical drive: bytes 0-1 of the block name the drive
//        (little-endian), which is failed from then on.
//   0xC3 recover cache module: accepted when the cache configuration
//        status announces it (support flags bit 5); clears the
//        cache-disabled flags (bits 1-2) and the disable code.
// Each returns false, changing nothing, for what a controller refuses
// ("invalid command"); true when it changed the model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeBypassVolumeState = 0x52;
inline constexpr std::uint8_t kOpcodeAcceptMediaExchange = 0xE0;
inline constexpr std::uint8_t kOpcodePauseBackgroundActivity = 0x98;
inline constexpr std::uint8_t kOpcodeResumeBackgroundActivity = 0x99;
inline constexpr std::uint8_t kOpcodeRecoverCacheModule = 0xC3;
inline constexpr std::uint8_t kOpcodeFailPhysicalDrive = 0xF1;

void PauseBackgroundActivity(Controller& controller, bool holdHotPlugEvents);
// True when drives joined.
bool ResumeBackgroundActivity(Controller& controller);
// accepted tells whether the controller took the command; the answer
// whether it changed the model.
bool AcceptBypassVolumeState(Controller& controller, std::uint16_t logicalDrive, bool& accepted);
bool AcceptMediaExchange(Controller& controller, std::uint16_t logicalDrive, bool& accepted);
bool FailPhysicalDrive(Controller& controller, const std::uint8_t* block, std::size_t length);
bool RecoverCacheModule(Controller& controller);

}  // namespace Sim
