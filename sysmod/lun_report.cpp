#include "sysmod/lun_report.h"

#include <algorithm>

#include "common/bytes.h"

#include "sysmod/entry_points.h"

namespace Core::SysMod {

namespace {

namespace Cmd = Interface::SysMod::Command;

constexpr std::uint32_t kReportTimeout = 1000;
constexpr std::uint8_t kCdbLength = 12;
constexpr std::uint8_t kScsiStatusGood = 0;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

bool SendReport(const std::string& address, std::uint8_t operationCode, std::uint8_t format,
                std::vector<std::uint8_t>& buffer, bool* failed) {
  std::uint8_t cdb[kCdbLength] = {};
  cdb[0] = operationCode;
  cdb[1] = format;
  const std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
  cdb[6] = static_cast<std::uint8_t>(length >> 24);
  cdb[7] = static_cast<std::uint8_t>(length >> 16);
  cdb[8] = static_cast<std::uint8_t>(length >> 8);
  cdb[9] = static_cast<std::uint8_t>(length);
  std::fill(buffer.begin(), buffer.end(), 0);
  Cmd::SCSIRequest request{};
  request.direction = Cmd::kDirectionIn;
  request.timeout = kReportTimeout;
  request.cdb = cdb;
  request.cdbLength = kCdbLength;
  request.buffer = buffer.data();
  request.length = length;
  const bool sent = SendSCSIRequest(address, &request);
  if (failed != nullptr && (!sent || request.commandStatus != 0 || request.scsiStatus != kScsiStatusGood))
    *failed = true;
  return sent;
}

}  // namespace

std::uint32_t ReadLunReport(const std::string& address, std::uint8_t operationCode, std::uint8_t format,
                            std::vector<std::uint8_t>& entries, bool* failed) {
  entries.clear();
  if (failed != nullptr) *failed = false;
  std::vector<std::uint8_t> header(kLunReportHeaderSize);
  if (!SendReport(address, operationCode, format, header, failed)) return 0;
  const std::uint32_t announced = BigEndian32(header.data());
  if (announced / kLunReportEntrySize == 0) return 0;

  std::vector<std::uint8_t> reply(LunReportAllocationLength(announced));
  if (!SendReport(address, operationCode, format, reply, failed)) return 0;
  // A second reply that lists fewer entries than the first announced gives
  // only those: its zero-filled tail is not read as entries. Counted from
  // the first reply, a drive pulled between the two requests would leave an
  // all-zero entry, listed as an "UNKNOWN" device of type code 0 at drive
  // index 65280 beside the physical drives.
  const std::uint32_t listed = BigEndian32(reply.data());
  const std::size_t count =
      std::min<std::size_t>(std::min(announced, listed), reply.size() - kLunReportHeaderSize) / kLunReportEntrySize;
  entries.assign(reply.begin() + kLunReportHeaderSize,
                 reply.begin() + static_cast<std::ptrdiff_t>(kLunReportHeaderSize + count * kLunReportEntrySize));
  return static_cast<std::uint32_t>(count);
}

bool IsEmptyLunEntry(const std::uint8_t* entry) {
  return std::all_of(entry, entry + kLunReportEntrySize, [](std::uint8_t b) { return b == 0; });
}

AddressFields UnitFieldsOf(const AddressFields& controller) {
  AddressFields fields;
  fields[kFieldAdapterKey] = controller[kFieldAdapterKey];
  fields[kFieldNodePath] = controller[kFieldNodePath];
  fields[kFieldTransportMode] = controller[kFieldTransportMode];
  fields[kFieldSecondAddress] = controller[kFieldProtocolAddress];
  return fields;
}

void SetUnitProtocolAddress(AddressFields& fields, const std::uint8_t* entry) {
  constexpr std::size_t kLunBytes = 8;
  std::string& protocol = fields[kFieldProtocolAddress];
  protocol.assign(kPrefixKvsi);
  Common::AppendHexBytes(protocol, entry, kLunBytes);
}

}  // namespace Core::SysMod
