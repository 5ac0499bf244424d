// The two boot volume slots of a simulated controller: the volumes the
// controller's option ROM offers the server to boot from, kept in its
// parameter block (bytes 156-171 the primary, 172-187 the secondary; 16
// bytes each, all zero for an empty slot) and saved as 32 upper-case hex
// digits in "information.parameters": "primaryBootVolume" and
// "secondaryBootVolume" (32 zeros: empty; left out: whatever "rawBytes"
// holds there, zeros by default). A write saves each slot that holds a
// volume or has a key already.
//
// A slot takes only zeros or the identifier of a volume the controller
// shows the host: one of its logical volumes (the extended logical LUN
// report's identifiers: its own logical drives and the remote volumes it
// reaches) or a physical drive it passes through to the host (in no array,
// not a spare, not failed, not masked from the host), as the drive's
// identify data (0x15 bytes 2015-2030) names it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::size_t kPrimaryBootVolumeOffset = 156;
inline constexpr std::size_t kSecondaryBootVolumeOffset = 172;
inline constexpr std::size_t kBootVolumeWidth = 16;

using BootVolumeId = std::array<std::uint8_t, kBootVolumeWidth>;

// The identifiers a slot may take besides zeros.
std::vector<BootVolumeId> BootVolumeCandidates(const Controller& controller);

// Writes the saved slots into a parameter block of at least 188 bytes; a
// slot without a saved key keeps what data holds.
void PutBootVolumes(const Controller& controller, std::vector<std::uint8_t>& data);

// Checks both slots of a written block against the sensed one: true when
// each is as sensed, zeros or a candidate.
bool BootVolumesAcceptable(const Controller& controller, const std::uint8_t* block, const std::uint8_t* sensed);

// Saves the slots of an accepted block into parameters.
void TakeBootVolumes(const std::uint8_t* block, nlohmann::json& parameters);

}  // namespace Sim
