// The controller interface's two LUN reports: REPORT LOGICAL LUNS (0xC2)
// lists the logical volumes behind a controller, REPORT PHYSICAL LUNS
// (0xC3) its physical devices. Each report is two commands: the first reads
// the 8-byte header for the list length, the second header and list.
//
// Reply header (big-endian): bytes 0-3 the list length, byte 4 the reply
// format (0 plain logical, 1 extended logical, 2 physical type 2). Entries
// are kept byte for byte in reply order; a report sent twice on one object
// appends the second list after the first.
//
// The device's list length is not trusted: the entries read are bounded by
// the second reply's own length and by the buffer, and the second request
// asks for Core::SysMod::LunReportAllocationLength of it (a length beyond
// the longest list read is cut). Every whole entry is kept, all-zero ones
// too: in the plain format that is LUN 0.
#pragma once

#include <array>
#include <cstdint>

#include "command/scsi_command.h"
#include "common/list.h"
#include "sysmod/lun_report.h"

// Plain (format 0) or, through ReportLogicalLunsEx, extended logical report.
class ReportLogicalLuns : public ScsiCommand {
 public:
  using Entry = std::array<std::uint8_t, 8>;

  ReportLogicalLuns() : ReportLogicalLuns(0) {}
  explicit ReportLogicalLuns(std::uint8_t format) : m_format(format) {}
  ~ReportLogicalLuns() override = default;

  Common::list<Entry>::iterator Begin() { return m_entries.begin(); }
  Common::list<Entry>::iterator End() { return m_entries.end(); }

 protected:
  bool Issue(SCSIDevice& device) override;
  // Appends one entry of the reply.
  virtual void AddEntry(const std::uint8_t* entry);

  std::uint8_t m_format;

 private:
  Common::list<Entry> m_entries;
};

// Extended logical report (format 1), 24-byte entries; the plain list of
// its base stays empty.
class ReportLogicalLunsEx : public ReportLogicalLuns {
 public:
  using Entry = std::array<std::uint8_t, 24>;

  ReportLogicalLunsEx() : ReportLogicalLuns(1) {}
  ~ReportLogicalLunsEx() override = default;

  Common::list<Entry>::iterator Begin() { return m_entries.begin(); }
  Common::list<Entry>::iterator End() { return m_entries.end(); }

 protected:
  void AddEntry(const std::uint8_t* entry) override;

 private:
  Common::list<Entry> m_entries;
};

// Physical report in format 2, 24-byte entries.
class ReportPhysicalLunsType2 : public ScsiCommand {
 public:
  using Entry = std::array<std::uint8_t, 24>;

  ReportPhysicalLunsType2() = default;
  ~ReportPhysicalLunsType2() override = default;

  Common::list<Entry>::iterator Begin() { return m_entries.begin(); }
  Common::list<Entry>::iterator End() { return m_entries.end(); }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  Common::list<Entry> m_entries;
};
