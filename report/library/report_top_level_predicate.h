// ReportTopLevelControllerPredicate: steers the re-enumeration that a report
// run makes before its walk. It skips the mirror-group, parity-group and phy
// discoveries the report does not need, announces every selected top-level
// controller (at its storage-enclosure discovery) and host bus adapter, and
// hands every device of the notifying walk, and every array controller just
// below the module root, to the run's callbacks.
//
// ExchangeSort, SortDeviceList: the exchange sort with which the walk
// orders a controller's drives.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_TOP_LEVEL_PREDICATE_H_
#define QMVLK_REPORT_LIBRARY_REPORT_TOP_LEVEL_PREDICATE_H_

#include <cstddef>
#include <string>
#include <utility>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

typedef void (*ReportCallbackFunction)(Common::shared_ptr<Core::Device> device, void* context,
                                       const std::string& filter);

class ReportTopLevelControllerPredicate : public Core::Device::ReenumeratePredicate {
 public:
  ReportTopLevelControllerPredicate(ReportCallbackFunction discoverCallback, ReportCallbackFunction topLevelCallback,
                                    ReportCallbackFunction deviceCallback, void* context, const std::string& filter);
  ~ReportTopLevelControllerPredicate() override;

  // The report's discovery filter (`DiscoverFilter`), under the name the
  // re-enumeration asks it by. Announces a selected controller or adapter; no for the three
  // skipped discoveries, yes for every other.
  bool ShouldDiscover(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;
  // The report callback (`ReportCallback`), under the name the
  // re-enumeration asks it by.
  // In a notifying walk (notClearing set): the device callback, and the
  // top-level callback for an array controller below the module root; yes.
  bool ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) override;
  // Yes.
  bool ShouldDeferWriteOperations() override;

 private:
  ReportCallbackFunction m_discoverCallback;
  ReportCallbackFunction m_topLevelCallback;
  ReportCallbackFunction m_deviceCallback;
  void* m_context;
  std::string m_filter;
};

typedef Common::list<Common::shared_ptr<Core::Device> > DeviceList;
typedef bool (*DeviceOrder)(Common::shared_ptr<Core::Device> first, const Common::shared_ptr<Core::Device>& second);

// Sorts the elements from first up to, not including, last in place:
// passes over the adjacent pairs from the front, exchanging a pair whenever
// less of (earlier, later) is false, one pair fewer each pass. A pair for
// which less holds is never exchanged. less need not be a strict weak
// order (equal elements change places at each comparison), only give the
// same answer for the same pair each time: then a pass that exchanges
// nothing leaves every later pass nothing to exchange, and the sort ends
// there with the order the remaining passes would have left.
template <typename Iterator, typename Less>
void ExchangeSort(Iterator first, Iterator last, Less less) {
  std::size_t n = 0;
  for (Iterator it = first; it != last; ++it) ++n;
  bool exchanged = true;
  while (n > 1 && exchanged) {
    exchanged = false;
    Iterator a = first;
    Iterator b = first;
    ++b;
    for (std::size_t pair = 0; pair + 1 < n; ++pair, ++a, ++b) {
      if (!less(*a, *b)) {
        std::swap(*a, *b);
        exchanged = true;
      }
    }
    --n;
  }
}

// ExchangeSort of a device list.
void SortDeviceList(DeviceList::iterator first, DeviceList::iterator last, DeviceOrder less);
// The same sort under the name the walk uses.
inline void SortDevices(DeviceList::iterator first, DeviceList::iterator last, DeviceOrder less) {
  SortDeviceList(first, last, less);
}

// The prefix followed by the value's text; the prefix alone for a value
// that holds nothing.
std::string PrefixAttributeValue(const char* prefix, const Core::AttributeValue& value);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_TOP_LEVEL_PREDICATE_H_
