// ErrorReportDevice: one diagnostic message of the error report, as the
// diagnostic rules make it and the report library's interface hands it on.

#ifndef QMVLK_REPORT_LIBRARY_RULES_ERROR_REPORT_DEVICE_H_
#define QMVLK_REPORT_LIBRARY_RULES_ERROR_REPORT_DEVICE_H_

#include <cstdint>
#include <string>

namespace VLKSDL {

// Severity 0 "Critical", 1 "Warning", 2 "Info".
struct ErrorReportDevice {
  std::string m_uniqueId;
  uint32_t m_severity = 0;
  std::string m_message;
};

}  // namespace VLKSDL

#endif  // QMVLK_REPORT_LIBRARY_RULES_ERROR_REPORT_DEVICE_H_
