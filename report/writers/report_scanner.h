// Report scanners: read back a diagnostic report written as text and hand
// out the controllers' names, the RIS (reserved information sector) areas
// of each controller and the name/value pairs of the report header and of
// each area, with a "RIS Hex Dump" value decoded back into its bytes and a
// "Device Number" device table turned into a comma-separated name list.
//
// ReportScanner is the interface; TextReportScanner reads the layout of
// the text report: names in columns 0-39, values from column 40, headings
// "<controller> : Identify Controller" and "... : RIS Data Area" or
// "... : Corvex Configuration Metadata". The scanner moves forward only;
// one line can be pushed back. Nothing fails loudly: the end of the text
// or a line that is no pair ends a read with false.
#ifndef QMVLK_REPORT_WRITERS_REPORT_SCANNER_H_
#define QMVLK_REPORT_WRITERS_REPORT_SCANNER_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"

namespace VLKSDL_PRIVATE {

class ReportScanner {
 public:
  virtual ~ReportScanner() = default;
  // The next controller heading's name; false at the end of the text.
  virtual bool GetNextController(std::string& name) = 0;
  // The next RIS area heading of the current controller; false when the
  // next controller heading (kept for GetNextController) or the end of
  // the text comes first.
  virtual bool GetNextRISArea() = 0;
  // The next pair; false, name and value unchanged, at the end of the text
  // or at a line of 40 bytes or fewer (which is consumed).
  virtual bool GetNextPair(std::string& name, std::string& value) = 0;

  bool FindNextController(std::string& name) { return GetNextController(name); }
  bool FindNextRISSection() { return GetNextRISArea(); }
  bool ReadPair(std::string& name, std::string& value) { return GetNextPair(name, value); }
  bool Failed() const { return m_failed; }

 protected:
  bool m_failed = false;
};

class TextReportScanner : public ReportScanner {
 public:
  // The length of a decoded "RIS Hex Dump" value.
  static constexpr std::uint32_t kHexDumpSize = 163840;
  static constexpr std::size_t kValueColumn = 40;

  // text holds at least size bytes (no terminating zero needed).
  TextReportScanner(const Common::shared_ptr<std::string>& text, std::uint32_t size);
  ~TextReportScanner() override = default;

  bool GetNextController(std::string& name) override;
  bool GetNextRISArea() override;
  bool GetNextPair(std::string& name, std::string& value) override;

  bool ReadLine(std::string& line);
  bool ReadNextLine(std::string& line);

 private:
  void ReadHexDump(const std::string& firstLine, std::string& value);
  void ReadDeviceTable(std::string& value);

  Common::shared_ptr<std::string> m_text;
  std::uint32_t m_size;
  std::uint32_t m_position;
  std::string m_pending;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_REPORT_SCANNER_H_
