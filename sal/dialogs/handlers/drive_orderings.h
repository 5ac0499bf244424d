// The three orders in which drive selectors offer their drives: by size,
// by location (port, box, bay) and by bay. Each holds a copy of the
// candidate id list and compares two positions of it; SortIndexes
// (operation_records.h) sorts index lists with them. A drive the device
// registry does not resolve carries no attribute.

#ifndef QMVLK_SAL_DIALOGS_HANDLERS_DRIVE_ORDERINGS_H_
#define QMVLK_SAL_DIALOGS_HANDLERS_DRIVE_ORDERINGS_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// True when the drive at first stands before the one at second: the port
// texts ("1I" before "2I", internal before external), then box, then bay.
class _DriveLocationSortPredicate {
 public:
  explicit _DriveLocationSortPredicate(const Common::vector<std::string>& ids) : m_ids(ids) {}
  bool operator()(unsigned int first, unsigned int second) const;
  static bool Before(const Common::shared_ptr<Core::Device>& a, const Common::shared_ptr<Core::Device>& b);

 private:
  Common::vector<std::string> m_ids;
};

// Smaller byte size first, equal sizes by location; drives without
// ATTR_NAME_TOTAL_BLOCKS and ATTR_NAME_BLOCK_SIZE by unique id.
class _DriveSizeSortPredicate {
 public:
  explicit _DriveSizeSortPredicate(const Common::vector<std::string>& ids) : m_ids(ids) {}
  bool operator()(unsigned int first, unsigned int second) const;

 private:
  Common::vector<std::string> m_ids;
};

// Smaller ATTR_NAME_BAY first; drives without one by unique id.
class _DriveBaySortPredicate {
 public:
  explicit _DriveBaySortPredicate(const Common::vector<std::string>& ids) : m_ids(ids) {}
  bool operator()(unsigned int first, unsigned int second) const;

 private:
  Common::vector<std::string> m_ids;
};

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_HANDLERS_DRIVE_ORDERINGS_H_
