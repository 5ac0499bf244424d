// The "modify" keywords of an enclosure processor (SEP):
// "configurationmode" (0 to 7, the mode the SEP saves for its next power
// cycle) and "sepzoning" (on or off).
//
// The leftover and target checks come first: a command they refuse reads
// nothing, sends nothing and re-reads nothing. Each selected SEP then has
// its modes read, so that "?" marks the value in force, and gets the
// change or the reason it cannot have it; one SEP's refusal does not stop
// the others, and the exit code tells that one failed. A SEP that took
// the change is read again, so that the next command shows it. Zoning on a
// SEP saved in a mode other than 0 or 2 is refused, naming that mode.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_SEP_H_
#define QMVLK_CLI_DISPATCH_MODIFY_SEP_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// word is "configurationmode" or "sepzoning".
void ModifySepSetting(StorageUTILS& utils, const std::string& word);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_SEP_H_
