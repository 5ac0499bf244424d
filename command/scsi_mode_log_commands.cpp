#include "command/scsi_mode_log_commands.h"

#include <cstring>
#include <vector>

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kModeSense10 = 0x5A;
constexpr std::uint8_t kModeSelect6 = 0x15;
constexpr std::uint8_t kModeSelect10 = 0x55;
constexpr std::uint8_t kLogSelect = 0x4C;
constexpr std::uint8_t kLogSense = 0x4D;
constexpr std::uint8_t kDisableBlockDescriptors = 0x08;
constexpr std::uint8_t kAllPages = 0x3F;

void MarkSupportedPages(const std::uint8_t* page, std::size_t received, std::uint8_t* bitmap) {
  const std::size_t n = page[3];
  for (std::size_t i = 0; i < n && 4 + i < received; ++i) {
    const std::uint8_t code = page[4 + i];
    bitmap[code >> 3] = static_cast<std::uint8_t>(bitmap[code >> 3] | (1u << (code & 7)));
  }
}

}  // namespace

bool SCSIModeSense::Issue(SCSIDevice& device) {
  m_cdb[0] = kModeSense10;
  m_cdb[1] = kDisableBlockDescriptors;
  m_cdb[2] = m_pageByte;
  m_cdb[3] = m_subpage;
  BigEndian::Put16(m_cdb + 7, static_cast<std::uint16_t>(m_length));
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool ModeSense10::Issue(SCSIDevice& device) {
  m_header.clear();
  m_pages.clear();
  std::vector<std::uint8_t> buffer(kLength, 0);
  m_cdb[0] = kModeSense10;
  m_cdb[2] = kAllPages;
  BigEndian::Put16(m_cdb + 7, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, buffer.data(), kLength);
  const bool sent = ScsiCommand::Issue(device);
  // The request must not keep pointing at the buffer that ends here.
  m_request.buffer = nullptr;
  if (!sent) return false;
  const std::uint8_t* b = buffer.data();
  if (b[0] + b[1] + b[6] + b[7] == 0) return false;
  std::size_t total = static_cast<std::size_t>(BigEndian::Get16(b)) + 2;
  if (total > kLength) total = kLength;
  const std::size_t first = static_cast<std::size_t>(BigEndian::Get16(b + 6)) + 8;
  if (first >= total) return false;
  m_header.assign(reinterpret_cast<const char*>(b), first);
  std::size_t at = first;
  while (at + 2 <= total) {
    const std::uint8_t code = b[at] & 0x3F;
    const std::size_t length = static_cast<std::size_t>(b[at + 1]) + 2;
    if (at + length > total) break;
    m_pages[code] = std::string(reinterpret_cast<const char*>(b + at), length);
    at += length;
  }
  return true;
}

bool ModeSelect6::Issue(SCSIDevice& device) {
  m_cdb[0] = kModeSelect6;
  m_cdb[4] = m_length;
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool SCSIModeSelect::Issue(SCSIDevice& device) {
  m_cdb[0] = kModeSelect10;
  m_cdb[1] = static_cast<std::uint8_t>((m_pageFormat ? 0x10 : 0) | (m_savePages ? 0x01 : 0));
  BigEndian::Put16(m_cdb + 7, m_length);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool SCSILogSelect::Issue(SCSIDevice& device) {
  m_cdb[0] = kLogSelect;
  m_cdb[1] = static_cast<std::uint8_t>((m_reset ? 0x02 : 0) | (m_save ? 0x01 : 0));
  m_cdb[2] = static_cast<std::uint8_t>((m_pageControl << 6) | (m_pageCode & 0x3F));
  m_cdb[3] = m_subpage;
  if (m_pageCode == 0 && m_subpage == 0) BigEndian::Put16(m_cdb + 7, m_length);
  FillScsiRequest(m_request, Cmd::kDirectionOut, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool LogSensePage::Issue(SCSIDevice& device) {
  m_cdb[0] = kLogSense;
  m_cdb[2] = m_pageByte;
  BigEndian::Put16(m_cdb + 5, m_parameterPointer);
  // The allocation length as the page's command sets it, also where it is
  // above the buffer (page 0x36: 4096 into 260 bytes): the request's
  // transfer length below is the buffer's, and no more is moved.
  BigEndian::Put16(m_cdb + 7, m_allocation);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool SupportedLogPagesList::Issue(SCSIDevice& device) {
  std::memset(m_buffer, 0, m_length);
  if (!LogSensePage::Issue(device)) return false;
  MarkSupportedPages(m_buffer, m_length, m_bitmap);
  return true;
}

bool ReadWLLPage::Issue(SCSIDevice& device) {
  if (!LogSensePage::Issue(device)) return false;
  BigEndian::ToHost16(m_buffer, kLength, 21);
  BigEndian::ToHost64(m_buffer, kLength, 36);
  BigEndian::ToHost64(m_buffer, kLength, 44);
  return true;
}
