// The flush with which the report library starts each of its refreshes
// and re-enumerations: the command read cache below the device emptied,
// so that the reads after it reach the controllers. Inside a read-only
// run (command/read_cache.h) the cache is current for the whole run and
// is kept: every refresh of the run shares the structures read once.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_CACHE_FLUSH_H_
#define QMVLK_REPORT_LIBRARY_REPORT_CACHE_FLUSH_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

void FlushReportCache(const Common::shared_ptr<Core::Device>& device);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_CACHE_FLUSH_H_
