// Answers that the simulated disks and the controller's volumes give in
// the same form: the standard INQUIRY data and READ CAPACITY (10)/(16).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/scsi_exchange.h"

namespace Sim {

// Standard INQUIRY data of 96 bytes: SPC-4, response format 2, the texts
// blank-padded into their fields.
std::vector<std::uint8_t> StandardInquiryData(std::uint8_t deviceType, const std::string& vendor,
                                              const std::string& product, const std::string& revision);

// Answers READ CAPACITY (10), or (16) when sixteen is set, for a device of
// blocks blocks; the (10) form caps the last LBA at 0xFFFFFFFF.
void ReplyReadCapacity(ScsiExchange& exchange, std::uint64_t blocks, std::uint32_t blockSize, bool sixteen);

// Appends length bytes to a reply. Kept out of line: g++ 12 at -O2 reports
// a false -Warray-bounds for a vector insert inlined right after a short
// initializer list, which is how the replies are built.
void AppendBytes(std::vector<std::uint8_t>& reply, const void* data, std::size_t length);

}  // namespace Sim
