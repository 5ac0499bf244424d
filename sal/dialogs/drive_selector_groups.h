// The groups a drive selector offers with its candidate drives: per drive
// interface (in ascending text order) one group "STR_NONE" with the drives
// by size and by location, and, when the drives sit in more than one
// enclosure, a group "STR_ENCLOSURE" with the interface's drives of each
// enclosure by bay. Every list holds positions in the control's values.

#ifndef QMVLK_SAL_DIALOGS_DRIVE_SELECTOR_GROUPS_H_
#define QMVLK_SAL_DIALOGS_DRIVE_SELECTOR_GROUPS_H_

#include <string>

#include "common/pair.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/physical_drive_location.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

typedef Common::vector<Common::pair<std::string, Common::vector<VLKSAL::Group> > > NamedGroups;

// Sets groupAttribute to "ATTR_NAME_INTERFACE" and appends one entry per
// interface of the drives in ids. A drive the device registry does not
// resolve is grouped under the empty interface and enclosure.
void BuildDriveSelectorGroups(Common::vector<std::string> ids, std::string& groupAttribute, NamedGroups& groups);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DRIVE_SELECTOR_GROUPS_H_
