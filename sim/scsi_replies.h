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

}  // namespace Sim
