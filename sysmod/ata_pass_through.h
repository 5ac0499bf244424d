// ATA commands carried in SCSI: the ATA PASS-THROUGH (16) CDB built from an
// ATA request's registers, and the drive's returned registers read back
// from the sense data that answers it.
#pragma once

#include <cstdint>

#include "sysmod/requests.h"

namespace Core::SysMod {

inline constexpr std::uint8_t kAtaPassThrough16 = 0x85;

// Fills a 16-byte CDB; false (nothing written) for any other size.
bool BuildATAPassThrough16(const Interface::SysMod::Command::ATARequest& request, std::uint8_t* cdb,
                           std::uint32_t cdbSize);

// True when the sense data show the ATA status with its error bit clear.
bool CheckATAStatusSense(const std::uint8_t* sense, std::uint32_t senseLength);

// Clears the request's output registers and fills them from the sense data.
void DecodeATAReturnedRegisters(Interface::SysMod::Command::ATARequest& request, const std::uint8_t* sense,
                                std::uint32_t senseLength);

}  // namespace Core::SysMod
