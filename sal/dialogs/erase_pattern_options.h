// The erase patterns each drive of the erase-drives dialog accepts, read
// from the capability tree of its own erase operation, and the drives
// grouped by the set of patterns they share.

#ifndef QMVLK_SAL_DIALOGS_ERASE_PATTERN_OPTIONS_H_
#define QMVLK_SAL_DIALOGS_ERASE_PATTERN_OPTIONS_H_

#include <string>

#include "common/pair.h"
#include "common/vector.h"

namespace VLKSAL {

// One entry per set of patterns: the patterns in the capability order of
// the entry's first drive (possibly followed by
// "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE" when the drive may
// complete a sanitize unrestricted), and the ids of the drives offered
// that same set, in call order.
typedef Common::pair<Common::vector<std::string>, Common::vector<std::string> > ErasePatternSet;
typedef Common::vector<ErasePatternSet> ErasePatternSets;

// Adds the drive of id to the entry whose patterns hold the same values
// (in any order), or to a new entry at the end. A drive the registry does
// not hold, or one that does not offer the erase now, gets no entry: it
// has no patterns to offer and is never erased through the dialog.
void GetErasePatternOptions(ErasePatternSets& sets, const std::string& id);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_DIALOGS_ERASE_PATTERN_OPTIONS_H_
