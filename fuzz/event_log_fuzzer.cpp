// The event ring of a drive's reserved information sector, decoded from
// bytes as the drive gives them: any length, any start index and order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/list.h"
#include "report/console/event_log.h"
#include "report/console/event_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool filled = (VLKSDL_PRIVATE::InitializeEventStrings(), true);
  (void)filled;
  Common::list<VLKSDL_PRIVATE::EventLogEntry> entries;
  std::string serial;
  VLKSDL_PRIVATE::ParseEventLog(data, size, entries, serial);
  return 0;
}
