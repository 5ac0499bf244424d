// INQUIRY in its forms: the standard inquiry data, the vital product data
// pages (serial number, extended inquiry, the vendor page 0xD0, device
// identification) and the volume identifiers taken from the device
// identification page. Each class fills its CDB in Issue and, where noted,
// parses the page after a successful send with SCSI status 0.
//
// The allocation length of INQUIRY is 16 bits wide (CDB bytes 3 and 4):
// a length of 256 or more is sent whole, never cut to its low byte.
#pragma once

#include <cstdint>
#include <string>

#include "command/scsi_command.h"
#include "common/list.h"

// An INQUIRY into a caller's buffer of a set length: the standard data, or
// with evpd the vital product data page given. The subclasses below fix
// the page and, where the page has one, the length.
class InquiryIntoBuffer : public ScsiCommand {
 protected:
  InquiryIntoBuffer(bool evpd, std::uint8_t pageCode, std::uint8_t* buffer, std::uint32_t length)
      : m_buffer(buffer), m_length(length), m_evpd(evpd), m_pageCode(pageCode) {}

  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  bool m_evpd;
  std::uint8_t m_pageCode;
  std::uint8_t m_cdb[6] = {};
};

class ReportStandardInquiry : public InquiryIntoBuffer {
 public:
  static constexpr std::uint32_t kLength = 95;
  explicit ReportStandardInquiry(std::uint8_t* buffer) : InquiryIntoBuffer(false, 0, buffer, kLength) {}
};

// Standard inquiry data of the caller's length.
class SCSIIdentify : public InquiryIntoBuffer {
 public:
  SCSIIdentify(std::uint8_t* buffer, std::uint32_t length) : InquiryIntoBuffer(false, 0, buffer, length) {}
};

// Any VPD page, of the caller's length.
class SCSIReadVPDPage : public InquiryIntoBuffer {
 public:
  SCSIReadVPDPage(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageCode)
      : InquiryIntoBuffer(true, pageCode, buffer, length) {}
};

// Fixed-length VPD pages into the caller's buffer: unit serial number
// (255 bytes), extended inquiry data (64) and vendor page 0xD0 (60).
class VPDPage80 : public InquiryIntoBuffer {
 public:
  static constexpr std::uint32_t kLength = 255;
  explicit VPDPage80(std::uint8_t* buffer) : InquiryIntoBuffer(true, 0x80, buffer, kLength) {}
};

class VPDPage86 : public InquiryIntoBuffer {
 public:
  static constexpr std::uint32_t kLength = 64;
  explicit VPDPage86(std::uint8_t* buffer) : InquiryIntoBuffer(true, 0x86, buffer, kLength) {}
};

class VPDPageD0 : public InquiryIntoBuffer {
 public:
  static constexpr std::uint32_t kLength = 60;
  explicit VPDPageD0(std::uint8_t* buffer) : InquiryIntoBuffer(true, 0xD0, buffer, kLength) {}
};

// One designation descriptor of the device identification page.
struct DesignationDescriptor {
  std::uint8_t codeSet = 0;
  std::uint8_t designatorType = 0;
  std::uint8_t association = 0;
  std::uint8_t designatorLength = 0;
  std::string designator;  // designatorLength raw bytes
};

// The device identification page (0x83), read into a 157-byte buffer of
// its own and kept as its list of designation descriptors.
class VPDPage83 : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 157;
  using Descriptors = Common::list<DesignationDescriptor>;

  VPDPage83() = default;
  Descriptors::iterator Begin() { return m_descriptors.begin(); }
  Descriptors::iterator End() { return m_descriptors.end(); }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  Descriptors m_descriptors;
  std::uint8_t m_page[kLength] = {};
  std::uint8_t m_cdb[6] = {};
};

// The volume's 16-byte NAA 6 identifier and its 4-byte vendor identifier
// from the device identification page, into a caller's 20-byte result.
// Issue is true when the NAA part of the result is not all zero.
class VolumeIdentification : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 157;
  static constexpr std::size_t kResultSize = 20;
  explicit VolumeIdentification(std::uint8_t* result) : m_result(result) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_result;
  std::uint8_t m_page[kLength] = {};
  std::uint8_t m_cdb[6] = {};
};

// Walks the designation descriptors of a device identification page of
// received bytes: every descriptor that starts before byte 4 + page length
// is taken whole, also one that runs past that end; calls visit(type,
// codeSet, association, designator pointer, designator length). The walk
// also stops at the received bytes: a descriptor whose header or designator
// runs past them would be read past the buffer (page length 0xFF, and at
// byte 148 of the 157 bytes a descriptor with a 20-byte designator), so it
// ends the walk. The page length is bytes 2-3, as the page defines it:
// read from byte 3 alone, a page of length 0x0110 (a drive with many
// designators) would end the walk after 16 bytes and drop the descriptors
// received behind them, such as a SAS drive's target-port NAA after its
// logical-unit NAA, the one its world wide name is taken from.
template <typename Visit>
void ForEachDesignationDescriptor(const std::uint8_t* page, std::size_t received, Visit visit) {
  if (received < 4) return;
  const std::size_t pageLength = (static_cast<std::size_t>(page[2]) << 8) | page[3];
  const std::size_t end = 4 + pageLength;
  std::size_t at = 4;
  while (at < end && at + 4 <= received) {
    const std::size_t length = page[at + 3];
    if (at + 4 + length > received) break;
    visit(static_cast<std::uint8_t>(page[at + 1] & 0x0F), static_cast<std::uint8_t>(page[at] & 0x0F),
          static_cast<std::uint8_t>((page[at + 1] >> 4) & 3), page + at + 4, length);
    at += length + 4;
  }
}
