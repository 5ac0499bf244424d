#include "command/scsi_inquiry_commands.h"

#include <cstring>

#include "command/scsi_request_fill.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kEvpd = 0x01;
constexpr std::uint8_t kDeviceIdentificationPage = 0x83;
constexpr std::uint8_t kDesignatorVendor = 0;
constexpr std::uint8_t kDesignatorNaa = 3;

// INQUIRY with the length's low byte as allocation length (byte 4); byte 3
// stays 0. The request's data length is the whole length.
void BuildInquiry(std::uint8_t* cdb, bool evpd, std::uint8_t page, std::uint32_t length) {
  cdb[0] = kInquiry;
  cdb[1] = evpd ? kEvpd : 0;
  cdb[2] = page;
  cdb[3] = 0;
  cdb[4] = static_cast<std::uint8_t>(length);
  cdb[5] = 0;
}

void PrepareInquiry(Cmd::SCSIRequest& request, std::uint8_t* cdb, bool evpd, std::uint8_t page, void* buffer,
                    std::uint32_t length) {
  BuildInquiry(cdb, evpd, page, length);
  FillScsiRequest(request, Cmd::kDirectionIn, cdb, 6, buffer, length);
}

}  // namespace

bool InquiryIntoBuffer::Issue(SCSIDevice& device) {
  PrepareInquiry(m_request, m_cdb, m_evpd, m_pageCode, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}

bool VPDPage83::Issue(SCSIDevice& device) {
  m_descriptors.clear();
  std::memset(m_page, 0, sizeof m_page);
  PrepareInquiry(m_request, m_cdb, true, kDeviceIdentificationPage, m_page, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  // "No descriptors" is decided by the page length of bytes 2-3, the
  // length the walk reads: by byte 3 alone, a page of length 0x0104 (a
  // drive with many designators) would give no descriptor at all, and the
  // drive no world wide name, though its 157 bytes hold them.
  const unsigned pageLength = (static_cast<unsigned>(m_page[2]) << 8) | m_page[3];
  if (m_page[1] != kDeviceIdentificationPage || pageLength <= 7) return true;
  ForEachDesignationDescriptor(m_page, kLength,
                               [this](std::uint8_t type, std::uint8_t codeSet, std::uint8_t association,
                                      const std::uint8_t* designator, std::size_t length) {
                                 DesignationDescriptor record;
                                 record.codeSet = codeSet;
                                 record.designatorType = type;
                                 record.association = association;
                                 record.designatorLength = static_cast<std::uint8_t>(length);
                                 record.designator.assign(reinterpret_cast<const char*>(designator), length);
                                 m_descriptors.push_back(record);
                               });
  return true;
}

bool VolumeIdentification::Issue(SCSIDevice& device) {
  std::memset(m_page, 0, sizeof m_page);
  PrepareInquiry(m_request, m_cdb, true, kDeviceIdentificationPage, m_page, kLength);
  const bool sent = ScsiCommand::Issue(device);
  if (sent && m_page[1] == kDeviceIdentificationPage && m_page[3] >= 28) {
    ForEachDesignationDescriptor(m_page, kLength,
                                 [this](std::uint8_t type, std::uint8_t, std::uint8_t, const std::uint8_t* designator,
                                        std::size_t length) {
                                   if (type == kDesignatorNaa && length == 16 && (designator[0] >> 4) == 0x6)
                                     std::memcpy(m_result, designator, 16);
                                   else if (type == kDesignatorVendor && length == 4)
                                     std::memcpy(m_result + 16, designator, 4);
                                 });
  }
  for (std::size_t i = 0; i < 16; ++i)
    if (m_result[i] != 0) return true;
  return false;
}
