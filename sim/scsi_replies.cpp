/*
 * Builds the INQUIRY and READ CAPACITY answers as whole byte vectors and leaves cutting them to
 * length to ScsiExchange::Reply.
 */
#include "sim/scsi_replies.h"

#include "sim/le_bytes.h"

namespace Sim {

std::vector<std::uint8_t> StandardInquiryData(std::uint8_t deviceType, const std::string& vendor,
                                              const std::string& product, const std::string& revision) {
  std::vector<std::uint8_t> reply(96, 0);
  reply[0] = deviceType;
  reply[2] = 0x06;
  reply[3] = 0x02;
  // The additional length counts what follows byte 4: 96 - 5 = 91.
  reply[4] = static_cast<std::uint8_t>(reply.size() - 5);
  Bytes::PutText(reply.data(), 8, 8, vendor, ' ');
  Bytes::PutText(reply.data(), 16, 16, product, ' ');
  Bytes::PutText(reply.data(), 32, 4, revision, ' ');
  return reply;
}

void ReplyReadCapacity(ScsiExchange& exchange, std::uint64_t blocks, std::uint32_t blockSize, bool sixteen) {
  // The answer carries the last block address, not the count: 1000 blocks give 999. An empty
  // device gives 0, the same as one of a single block, instead of wrapping round.
  const std::uint64_t last = blocks == 0 ? 0 : blocks - 1;
  if (!sixteen) {
    std::vector<std::uint8_t> reply(8, 0);
    Bytes::PutBig(reply.data(), 0, last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last, 4);
    Bytes::PutBig(reply.data(), 4, blockSize, 4);
    return exchange.Reply(reply, reply.size());
  }
  std::vector<std::uint8_t> reply(32, 0);
  Bytes::PutBig(reply.data(), 0, last, 8);
  Bytes::PutBig(reply.data(), 8, blockSize, 4);
  // The allocation length is read from CDB bytes 10 to 13, so the caller must pass a CDB of at
  // least 14 bytes.
  exchange.Reply(reply, Bytes::GetBig(exchange.cdb.data(), 10, 4));
}

void AppendBytes(std::vector<std::uint8_t>& reply, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  reply.insert(reply.end(), bytes, bytes + length);
}

}  // namespace Sim
