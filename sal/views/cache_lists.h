// The cache devices of a controller as the client's tree shows them: the
// cache-manager node ("<controller id>:CM") of a controller that offers the
// cache feature; below it the controller-cache node (":CC"), the caching
// logical drives and the data drives of caching arrays; and the caching
// arrays. Every id handed out resolves through the device manager. The
// cache filter groups the cache list by array.

#ifndef QMVLK_SAL_VIEWS_CACHE_LISTS_H_
#define QMVLK_SAL_VIEWS_CACHE_LISTS_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// The one selected controller's cache-manager id; both node ids then
// resolve to the controller.
void GetCacheManagerList(Common::vector<std::string>& ids);
// With the cache-manager node selected; a selected id of fewer than three
// characters gives an empty list.
void GetCacheList(Common::vector<std::string>& ids);
void GetZephcacheArrayList(Common::vector<std::string>& ids);

void GetCacheFilter(VLKSAL::FilterInfo& filter);
void BuildCacheFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CACHE_LISTS_H_
