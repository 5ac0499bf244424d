// Reads of a storage enclosure processor (SEP) and its expander: the SES
// configuration and element descriptor diagnostic pages, the vendor
// buffer of subcomponent versions, the expander ASIC revision and a
// subcomponent's NVRAM. The version parsers turn what the enclosure lists
// into one text per component, such as "(1) 1.20, (2) 1.21".
//
// Every count and length the enclosure reports is bounded by the bytes
// actually read, so a malformed page ends a walk rather than leading it
// outside the buffer.
#pragma once

#include <cstdint>
#include <string>

#include "command/scsi_command.h"

// RECEIVE DIAGNOSTIC RESULTS, page 0x01, into a caller's 1,032 bytes;
// page length and generation code are converted to host order.
class ReadEnclosureConfigurationDiagnosticPage : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 1032;
  explicit ReadEnclosureConfigurationDiagnosticPage(std::uint8_t* buffer) : m_buffer(buffer) {}

  // The primary subenclosure's product revision level, digits and dots.
  std::string GetProductRevision() const;

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[6] = {};
};

// The element descriptor page (0x07) into a caller's 1,032 bytes, and the
// versions its descriptors carry, one text per type descriptor position
// of the enclosure's configuration page.
class ReadEnclosureSubcomponentVersions2 : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 1032;
  static constexpr std::size_t kPositions = 22;
  explicit ReadEnclosureSubcomponentVersions2(std::uint8_t* buffer) : m_buffer(buffer) {}

  // configurationPage: the enclosure's configuration page as read by
  // ReadEnclosureConfigurationDiagnosticPage (its 1,032 bytes).
  bool ParseVersions(const std::uint8_t* configurationPage);
  const std::string& GetVersion(std::size_t position) const { return m_versions[position]; }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::string m_versions[kPositions];
  std::uint8_t m_cdb[6] = {};
};

// READ BUFFER of vendor buffer 0xD0 (164 bytes): up to 20 version entries
// of component types 0 to 6.
class ReadEnclosureSubcomponentVersions : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 164;
  static constexpr std::size_t kComponentTypes = 7;
  explicit ReadEnclosureSubcomponentVersions(std::uint8_t* buffer) : m_buffer(buffer) {}

  bool ParseVersions();
  const std::string& GetVersion(std::size_t type) const { return m_versions[type]; }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::string m_versions[kComponentTypes];
  std::uint8_t m_cdb[10] = {};
};

// READ BUFFER of vendor buffer 0xD0, 24 bytes; the 32-bit field at 20 is
// converted to host order.
class ReadExpanderAsicRevision : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 24;
  explicit ReadExpanderAsicRevision(std::uint8_t* buffer) : m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[10] = {};
};

// READ BUFFER of any vendor buffer id, of the caller's length.
class ReadSEPSubComponentNVRAM : public ScsiCommand {
 public:
  ReadSEPSubComponentNVRAM(std::uint8_t bufferId, std::uint8_t* buffer, std::uint32_t length)
      : m_bufferId(bufferId), m_buffer(buffer), m_length(length) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_bufferId;
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  std::uint8_t m_cdb[10] = {};
};

// Appends one version to a component's text: "(n) text", separated from
// the earlier ones by ", ". Empty versions are skipped.
void AppendComponentVersion(std::string& text, std::uint16_t& counter, const std::uint8_t* field,
                            std::size_t fieldLength);
