#include "report/library/report_cache_flush.h"

#include "command/read_cache.h"
#include "core/root_settings.h"

namespace VLKSDL_PRIVATE {

void FlushReportCache(const Common::shared_ptr<Core::Device>& device) {
  if (Interface::CommandMod::IsReadOnlyRunOpen()) return;
  VLKCOMMON::FlushDeviceCache(device);
}

}  // namespace VLKSDL_PRIVATE
