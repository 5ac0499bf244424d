// YRNStateReporter: the progress observer of a report run. The report walk
// hands it its counters and texts as it goes; the answer tells the walk to
// go on (true) or stop (false). An observer that has answered false keeps
// answering false until the next run.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_STATE_REPORTER_H_
#define QMVLK_REPORT_LIBRARY_REPORT_STATE_REPORTER_H_

#include <cstdint>
#include <string>

namespace VLKSDL_PRIVATE {

class YRNStateReporter {
 public:
  virtual ~YRNStateReporter() = default;
  virtual bool UpdateState(uint32_t topLevelCount, uint32_t deviceIndex, uint32_t deviceCount,
                           const std::string& topLevelName, uint32_t visitedDevices, uint32_t totalDevices,
                           const std::string& activity) = 0;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_STATE_REPORTER_H_
