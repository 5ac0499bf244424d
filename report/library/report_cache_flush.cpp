#include "report/library/report_cache_flush.h"

#include "command/read_cache.h"
#include "core/root_settings.h"

namespace VLKSDL_PRIVATE {

void FlushReportCache(const Common::shared_ptr<Core::Device>& device) {
  // Kept inside a read-only run: flushed there, "ctrl all diag file=r.zip" would send every read of its start-up
  // again at each of the report's refreshes, up to four times, where a report reads each structure once.
  if (Interface::CommandMod::IsReadOnlyRunOpen()) return;
  VLKCOMMON::FlushDeviceCache(device);
}

}  // namespace VLKSDL_PRIVATE
