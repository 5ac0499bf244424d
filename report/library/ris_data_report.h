// RISDataCollector: the digest of a report's RIS (reserved information
// sector) sections, read back from the report's text through a report
// scanner: the header values, then per controller (in report order) each
// area with its devices, the controller serial number recorded in it and
// the controller events decoded from it. WriteText and WriteJSON write the
// two forms of the digest; the JSON form escapes every value, so that a
// quote, backslash or control byte in a name or text keeps it valid.
#ifndef QMVLK_REPORT_LIBRARY_RIS_DATA_REPORT_H_
#define QMVLK_REPORT_LIBRARY_RIS_DATA_REPORT_H_

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/output_stream.h"
#include "common/shared_ptr.h"
#include "report/console/event_log.h"
#include "report/writers/report_scanner.h"

namespace VLKSDL_PRIVATE {

extern const char* const APPLICATION_NAME;
extern const char* const APPLICATION_VERSION;
extern const char* const NIMBAPI_VERSION;
extern const char* const RAVLIX_VERSION;
extern const char* const TIMESTAMP;
extern const char* const DEVICE_NAMES;
extern const char* const CTRL_SERIAL_NUMBER;

struct RISArea {
  Common::map<std::string, std::string> m_properties;
  Common::list<RISEvent> m_events;
};

class RISDataCollector {
 public:
  explicit RISDataCollector(const Common::shared_ptr<ReportScanner>& scanner);

  // The header and, when it read, the controllers; the header's result.
  bool Collect();
  // The header pairs up to "Time Generated" (the line after it stays
  // unread); false at a pair that is none of the header's.
  bool ReadHeader();
  bool ReadControllers();
  // Pairs until both "Device Number" and "RIS Hex Dump" were met; false
  // when a read fails first.
  bool ReadRISArea(RISArea& area);

  void WriteText(Common::OutputStream& out);
  void WriteJSON(Common::OutputStream& out);

  const std::string& Error() const { return m_error; }

 private:
  Common::shared_ptr<ReportScanner> m_scanner;
  std::string m_error;
  Common::map<std::string, std::string> m_header;
  Common::list<std::string> m_controllers;
  Common::map<std::string, Common::list<RISArea> > m_areas;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_RIS_DATA_REPORT_H_
