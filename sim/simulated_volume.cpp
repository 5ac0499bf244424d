#include "sim/simulated_volume.h"

#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kRequestSense = 0x03;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kWrite10 = 0x2A;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kReadCapacity16Action = 0x10;
constexpr std::uint8_t kAscLbaOutOfRange = 0x21;

constexpr std::uint8_t kDirectAccess = 0x00;
constexpr std::uint8_t kVpdSupportedPages = 0x00;
constexpr std::uint8_t kVpdUnitSerialNumber = 0x80;
constexpr std::uint8_t kVpdDeviceIdentification = 0x83;
constexpr std::size_t kStandardInquiryLength = 96;
constexpr char kVolumeVendor[] = "CORVEX";
constexpr char kVolumeProduct[] = "LOGICAL VOLUME";

void PutBig(std::uint8_t* p, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

std::uint64_t GetBig(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

std::string HexText(const std::array<std::uint8_t, 16>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace

void SimulatedVolume::Execute(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.empty()) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
  switch (cdb[0]) {
    case kTestUnitReady:
      return;
    case kRequestSense:
      return exchange.Reply(FixedSense(0, 0, 0), cdb.size() > 4 ? cdb[4] : 0);
    case kInquiry:
      return Inquiry(exchange);
    case kReadCapacity10:
      return ReadCapacity(exchange, false);
    case kServiceActionIn16:
      if (cdb.size() >= 16 && (cdb[1] & 0x1F) == kReadCapacity16Action) return ReadCapacity(exchange, true);
      break;
    case kRead10:
    case kWrite10:
      if (cdb.size() >= 10)
        return TransferBlocks(exchange, GetBig(&cdb[2], 4), static_cast<std::uint32_t>(GetBig(&cdb[7], 2)),
                        cdb[0] == kWrite10);
      break;
    case kRead16:
    case kWrite16:
      if (cdb.size() >= 16)
        return TransferBlocks(exchange, GetBig(&cdb[2], 8), static_cast<std::uint32_t>(GetBig(&cdb[10], 4)),
                        cdb[0] == kWrite16);
      break;
    default:
      break;
  }
  exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
}

void SimulatedVolume::Inquiry(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 6) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::size_t allocation = Bytes::GetBig16(cdb.data(), 3);
  std::vector<std::uint8_t> reply;
  if ((cdb[1] & 0x01) == 0) {
    if (cdb[2] != 0) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    reply.assign(kStandardInquiryLength, 0);
    reply[0] = kDirectAccess;
    reply[2] = 0x06;
    reply[3] = 0x02;
    reply[4] = static_cast<std::uint8_t>(reply.size() - 5);
    Bytes::PutText(reply.data(), 8, 8, kVolumeVendor, ' ');
    Bytes::PutText(reply.data(), 16, 16, kVolumeProduct, ' ');
    Bytes::PutText(reply.data(), 32, 4, m_identity.revision, ' ');
    return exchange.Reply(reply, allocation);
  }
  switch (cdb[2]) {
    case kVpdSupportedPages:
      reply = {kDirectAccess, kVpdSupportedPages, 0, 3, kVpdSupportedPages, kVpdUnitSerialNumber,
               kVpdDeviceIdentification};
      break;
    case kVpdUnitSerialNumber: {
      const std::string serial = HexText(m_identity.uniqueId);
      reply = {kDirectAccess, kVpdUnitSerialNumber, 0, static_cast<std::uint8_t>(serial.size())};
      reply.insert(reply.end(), serial.begin(), serial.end());
      break;
    }
    case kVpdDeviceIdentification: {
      reply = {kDirectAccess, kVpdDeviceIdentification, 0, 0};
      // NAA 6 (binary, logical unit, type 3), 16 bytes.
      const std::uint8_t naa[4] = {0x01, 0x03, 0x00, 0x10};
      reply.insert(reply.end(), naa, naa + 4);
      reply.insert(reply.end(), m_identity.uniqueId.begin(), m_identity.uniqueId.end());
      // Vendor specific (binary, logical unit, type 0), 4 bytes.
      const std::uint8_t vendor[8] = {0x01, 0x00, 0x00, 0x04, 0, 0, static_cast<std::uint8_t>(m_identity.number >> 8),
                                      static_cast<std::uint8_t>(m_identity.number)};
      reply.insert(reply.end(), vendor, vendor + 8);
      reply[3] = static_cast<std::uint8_t>(reply.size() - 4);
      break;
    }
    default:
      return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  }
  exchange.Reply(reply, allocation);
}

void SimulatedVolume::ReadCapacity(ScsiExchange& exchange, bool sixteen) {
  const std::uint64_t last = m_identity.blocks == 0 ? 0 : m_identity.blocks - 1;
  if (!sixteen) {
    std::vector<std::uint8_t> reply(8, 0);
    PutBig(reply.data(), last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last, 4);
    PutBig(reply.data() + 4, kBlockSize, 4);
    return exchange.Reply(reply, reply.size());
  }
  std::vector<std::uint8_t> reply(32, 0);
  PutBig(reply.data(), last, 8);
  PutBig(reply.data() + 8, kBlockSize, 4);
  exchange.Reply(reply, GetBig(&exchange.cdb[10], 4));
}

void SimulatedVolume::TransferBlocks(ScsiExchange& exchange, std::uint64_t lba, std::uint32_t count, bool write) {
  const std::uint64_t blocks = m_identity.blocks;
  if (lba > blocks || count > blocks - lba)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLbaOutOfRange, 0);
  const std::size_t bytes = static_cast<std::size_t>(count) * kBlockSize;
  // The buffer must hold every block asked for, in the direction asked
  // for: a shorter buffer would be overrun, never silently cut.
  if (bytes > 0 && (exchange.data == nullptr || bytes > exchange.dataLength ||
                    (write ? !exchange.DataOut() : !exchange.DataIn())))
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  if (write)
    m_blocks.Write(lba, count, exchange.data);
  else
    m_blocks.Read(lba, count, exchange.data);
  exchange.transferred = bytes;
}

}  // namespace Sim
