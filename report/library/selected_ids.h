// The device-id list of a report: the unique ids of the report's top-level
// devices joined with "," (no blanks); the empty list stands for all of
// them.
//
// A device is in the list when its id occurs anywhere in the list's text:
// the text is not split at its commas, so a device whose id is the start
// or a part of a listed id is selected with it.

#ifndef QMVLK_REPORT_LIBRARY_SELECTED_IDS_H_
#define QMVLK_REPORT_LIBRARY_SELECTED_IDS_H_

#include <string>

#include "common/vector.h"

namespace VLKSDL_PRIVATE {

// True when id occurs in ids as a substring (an empty id occurs in any
// text).
bool IsIdInList(const std::string& ids, const std::string& id);

// A non-empty list selects the devices it names; the empty list all.
inline bool IsIdSelected(const std::string& ids, const std::string& id) {
  return ids.empty() || IsIdInList(ids, id);
}

// The ids joined with "," in order; the empty text for none.
std::string JoinDeviceIds(const Common::vector<std::string>& ids);

// Takes the first id off list: first is the text before the first ","
// (the whole list without one). With nothing after that comma, or without
// a comma, more is cleared and the list stays; otherwise the list becomes
// the text after the comma. More is only ever cleared.
void SplitFirstDeviceId(std::string& list, std::string& first, bool& more);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_SELECTED_IDS_H_
