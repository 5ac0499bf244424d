// The "modify" keywords of an enclosure processor (SEP):
// "configurationmode" (0 to 7, the mode the SEP saves for its next power
// cycle) and "sepzoning" (on or off).
//
// Both are the single-parameter change: the leftover and target checks,
// then the change on each selected SEP in turn, stopping at the first that
// fails and naming those left as they were. A query alone reads the SEPs'
// settings first, so that "?" marks the value in force. After "sepzoning",
// whatever it came to, the first target is read anew.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_SEP_H_
#define QMVLK_CLI_DISPATCH_MODIFY_SEP_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// word is "configurationmode" or "sepzoning".
void ModifySepSetting(StorageUTILS& utils, const std::string& word);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_SEP_H_
