// SHA-256 of a byte run, for the simulated encryption engine, which keeps
// its passwords, recovery answer and key names only as salted digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sim {

std::array<std::uint8_t, 32> Sha256(const std::uint8_t* bytes, std::size_t length);

}  // namespace Sim
