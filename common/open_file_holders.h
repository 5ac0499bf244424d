// The processes that hold a file open, found through each process's open
// descriptors under /proc: for a message about a lock file, whose creator
// keeps it open while it holds the lock, so that an administrator can tell
// a controller still held from a lock file left by a run that was killed.
// It decides nothing: the lock rules stay those of the lock files
// themselves.

#ifndef QMVLK_COMMON_OPEN_FILE_HOLDERS_H_
#define QMVLK_COMMON_OPEN_FILE_HOLDERS_H_

#include <string>
#include <vector>

namespace VLKCOMMON {

// The ids of the running processes that have path open (this one too), in
// ascending order; empty when none does, or when path does not exist.
// Processes whose descriptors this process may not read are not seen.
std::vector<long> ProcessesHoldingOpen(const std::string& path);

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_OPEN_FILE_HOLDERS_H_
