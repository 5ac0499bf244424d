// Bytes kept without their runs of zeros, for the read cache's answers.
//
// The controller's answers are structures of a fixed size whose fields are
// mostly zero (a drive's identify data holds some sixty meaningful bytes in
// two kilobytes), and a cache keeps thousands of them. Packed, an answer is
// a list of runs: each run is the number of zeros before it, its length
// (both as 7-bit groups, low group first, the top bit set on all but the
// last) and its bytes. A run swallows gaps of fewer than kMinZeroGap zeros,
// which would cost more to skip than to keep; the zeros after the last run
// are not kept at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Interface::CommandMod {

constexpr std::uint32_t kMinZeroGap = 8;

// Appends the packed form of the first length bytes of data to out; a null
// data packs as all zeros, which adds nothing.
void AppendZeroRuns(std::string& out, const void* data, std::uint32_t length);

// Writes the first length bytes of the packed bytes into buffer: zeros
// where they held zeros, and past the end of what they hold.
void UnpackZeroRuns(std::string_view packed, void* buffer, std::uint32_t length);

}  // namespace Interface::CommandMod
