#include "command/lun_reports.h"

#include <algorithm>
#include <vector>

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kReportLogicalLuns = 0xC2;
constexpr std::uint8_t kReportPhysicalLuns = 0xC3;
constexpr std::uint8_t kPhysicalFormat = 2;
constexpr std::uint32_t kHeaderSize = 8;
constexpr std::uint32_t kShortEntry = 8;
constexpr std::uint32_t kLongEntry = 24;
constexpr std::uint8_t kCdbLength = 12;

// The two-command exchange. sendOnce sends the request as filled and is
// true when the device took it with SCSI status 0; addEntry receives each
// whole entry of the second reply (an all-zero plain entry is LUN 0).
template <typename SendOnce, typename AddEntry>
bool Exchange(Cmd::SCSIRequest& request, std::uint8_t operationCode, std::uint8_t format, std::uint32_t entrySize,
              SendOnce sendOnce, AddEntry addEntry) {
  std::uint8_t cdb[kCdbLength] = {};
  std::uint8_t header[kHeaderSize] = {};
  cdb[0] = operationCode;
  cdb[1] = format;
  BigEndian::Put32(cdb + 6, kHeaderSize);
  FillScsiRequest(request, Cmd::kDirectionIn, cdb, kCdbLength, header, kHeaderSize);
  const bool first = sendOnce();
  if (!first || header[4] != format) {
    FillScsiRequest(request, Cmd::kDirectionIn, nullptr, 0, nullptr, 0);
    return false;
  }

  const std::uint32_t size = Core::SysMod::LunReportAllocationLength(BigEndian::Get32(header));
  std::vector<std::uint8_t> reply(size, 0);
  cdb[1] = header[4];
  BigEndian::Put32(cdb + 6, size);
  FillScsiRequest(request, Cmd::kDirectionIn, cdb, kCdbLength, reply.data(), size);
  if (sendOnce()) {
    const std::uint32_t listed = std::min(BigEndian::Get32(reply.data()), size - kHeaderSize);
    for (std::uint32_t at = kHeaderSize; at + entrySize <= kHeaderSize + listed; at += entrySize)
      addEntry(reply.data() + at);
  }
  // The CDB and the buffer end with this call.
  FillScsiRequest(request, Cmd::kDirectionIn, nullptr, 0, nullptr, 0);
  return true;
}

}  // namespace

bool ReportLogicalLuns::Issue(SCSIDevice& device) {
  return Exchange(
      m_request, kReportLogicalLuns, m_format, m_format == 0 ? kShortEntry : kLongEntry,
      [&] { return ScsiCommand::Issue(device); }, [this](const std::uint8_t* entry) { AddEntry(entry); });
}

void ReportLogicalLuns::AddEntry(const std::uint8_t* entry) {
  Entry copy;
  std::copy(entry, entry + copy.size(), copy.begin());
  m_entries.push_back(copy);
}

void ReportLogicalLunsEx::AddEntry(const std::uint8_t* entry) {
  Entry copy;
  std::copy(entry, entry + copy.size(), copy.begin());
  m_entries.push_back(copy);
}

bool ReportPhysicalLunsType2::Issue(SCSIDevice& device) {
  return Exchange(
      m_request, kReportPhysicalLuns, kPhysicalFormat, kLongEntry, [&] { return ScsiCommand::Issue(device); },
      [this](const std::uint8_t* entry) {
        Entry copy;
        std::copy(entry, entry + copy.size(), copy.begin());
        m_entries.push_back(copy);
      });
}
