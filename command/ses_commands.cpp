#include "command/ses_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command/big_endian.h"
#include "command/scsi_request_fill.h"
#include "common/string_utils.h"

namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kReceiveDiagnosticResults = 0x1C;
constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kVendorBufferVersions = 0xD0;
constexpr std::size_t kVersionCharacters = 4;

// Positions of the configuration page whose descriptors carry versions.
constexpr bool kCarriesVersions[ReadEnclosureSubcomponentVersions2::kPositions] = {
    false, false, false, true,  true,  true,  true,  false, false, false, true,
    false, true,  false, false, false, true,  false, true,  true,  false, false};

// The CDB's allocation length may exceed the transfer length (the
// configuration page asks for 1,036 bytes and takes 1,032): the transfer
// length bounds what the device writes.
void BuildReceiveDiagnostic(std::uint8_t* cdb, std::uint8_t page, std::uint16_t allocation) {
  cdb[0] = kReceiveDiagnosticResults;
  cdb[1] = 0x01;  // page code valid
  cdb[2] = page;
  BigEndian::Put16(cdb + 3, allocation);
}

void BuildReadBuffer(std::uint8_t* cdb, std::uint8_t mode, std::uint8_t bufferId, std::uint32_t length) {
  cdb[0] = kReadBuffer;
  cdb[1] = mode;
  cdb[2] = bufferId;
  BigEndian::Put24(cdb + 6, length);
}

// The page length (bytes 2-3) and generation code (4-7) to host order.
void ConvertDiagnosticHeader(std::uint8_t* page, std::size_t size) {
  BigEndian::ToHost16(page, size, 2);
  BigEndian::ToHost32(page, size, 4);
}

}  // namespace

void AppendComponentVersion(std::string& text, std::uint16_t& counter, const std::uint8_t* field,
                            std::size_t fieldLength) {
  const std::string version =
      Common::ExtractNumericText(field, static_cast<std::uint16_t>(fieldLength < kVersionCharacters
                                                                       ? fieldLength
                                                                       : kVersionCharacters));
  if (version.empty()) return;
  ++counter;
  if (counter > 1) text += ", ";
  char number[16];
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(counter));
  text += std::string("(") + number + ") " + version;
}

bool ReadEnclosureConfigurationDiagnosticPage::Issue(SCSIDevice& device) {
  BuildReceiveDiagnostic(m_cdb, 0x01, 0x040C);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  ConvertDiagnosticHeader(m_buffer, kLength);
  return true;
}

std::string ReadEnclosureConfigurationDiagnosticPage::GetProductRevision() const {
  return Common::ExtractNumericText(m_buffer + 44, 4);
}

bool ReadEnclosureSubcomponentVersions2::Issue(SCSIDevice& device) {
  BuildReceiveDiagnostic(m_cdb, 0x07, 0x0408);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  ConvertDiagnosticHeader(m_buffer, kLength);
  return true;
}

bool ReadEnclosureSubcomponentVersions2::ParseVersions(const std::uint8_t* configurationPage) {
  for (std::string& version : m_versions) version.clear();
  std::uint16_t counters[kPositions] = {};
  const std::uint8_t* page = m_buffer;
  // The element page holds as much as its page length says, within what
  // was read; its length field was converted to host order.
  std::uint16_t pageLength = 0;
  std::memcpy(&pageLength, page + 2, sizeof pageLength);
  const std::size_t received = std::min<std::size_t>(kLength, static_cast<std::size_t>(pageLength) + 4);
  // So does the configuration page: a type descriptor header past its
  // page length ends the walk, whatever the buffer holds there.
  std::uint16_t configurationLength = 0;
  std::memcpy(&configurationLength, configurationPage + 2, sizeof configurationLength);
  const std::size_t configurationReceived =
      std::min<std::size_t>(kLength, static_cast<std::size_t>(configurationLength) + 4);

  const std::size_t enclosureLength = configurationPage[11];
  std::size_t at = 8;
  for (std::size_t k = 0; k < kPositions; ++k) {
    const std::size_t header = 12 + enclosureLength + 4 * k;
    if (header + 4 > configurationReceived) break;
    const std::size_t elements = configurationPage[header + 1];
    // The overall descriptor.
    if (at + 4 > received) break;
    const std::size_t overallLength = page[at + 3];
    if (at + 4 + overallLength > received) break;
    const std::uint8_t* overallText = page + at + 4;
    at += 4 + overallLength;
    // The element descriptors, all as long as the first.
    std::size_t elementLength = 0;
    const std::size_t firstElement = at;
    if (elements > 0) {
      if (at + 4 > received) break;
      elementLength = page[at + 3];
      const std::size_t span = elements * (4 + elementLength);
      if (at + span > received) break;
      at += span;
    }
    // Only a marked position carries versions; one without elements may
    // still carry its version in the overall descriptor.
    if (!kCarriesVersions[k]) continue;
    if (overallLength > 0) {
      AppendComponentVersion(m_versions[k], counters[k], overallText, overallLength);
    } else if (elementLength > 0) {
      for (std::size_t e = 0; e < elements; ++e)
        AppendComponentVersion(m_versions[k], counters[k], page + firstElement + e * (4 + elementLength) + 4,
                               elementLength);
    }
  }
  if (m_versions[6].empty())
    m_versions[6] = m_versions[12];
  else if (m_versions[12].empty())
    m_versions[12] = m_versions[6];
  return true;
}

bool ReadEnclosureSubcomponentVersions::Issue(SCSIDevice& device) {
  BuildReadBuffer(m_cdb, 0x01, kVendorBufferVersions, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  BigEndian::ToHost16(m_buffer, kLength, 2);
  return true;
}

bool ReadEnclosureSubcomponentVersions::ParseVersions() {
  for (std::string& version : m_versions) version.clear();
  std::uint16_t counters[kComponentTypes] = {};
  constexpr std::size_t kEntries = 20;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const std::uint8_t* entry = m_buffer + 4 + 8 * i;
    if (entry[0] != 0x10) break;
    const std::uint8_t type = entry[2];
    if (type >= kComponentTypes) continue;
    AppendComponentVersion(m_versions[type], counters[type], entry + 4, 4);
  }
  return true;
}

bool ReadExpanderAsicRevision::Issue(SCSIDevice& device) {
  BuildReadBuffer(m_cdb, 0x01, kVendorBufferVersions, kLength);
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, kLength);
  if (!ScsiCommand::Issue(device)) return false;
  BigEndian::ToHost32(m_buffer, kLength, 20);
  return true;
}

bool ReadSEPSubComponentNVRAM::Issue(SCSIDevice& device) {
  BuildReadBuffer(m_cdb, 0x01, m_bufferId, AllocationLength(m_length, 3));
  FillScsiRequest(m_request, Cmd::kDirectionIn, m_cdb, sizeof m_cdb, m_buffer, m_length);
  return ScsiCommand::Issue(device);
}
