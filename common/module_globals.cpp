// The process-wide objects of the foundation library that other files
// reach by name, in one place.
//
// They are constructed here, in this order, before the entry point runs,
// and destroyed in the reverse order at normal exit. No initialiser here
// reads a global of another file. The order is chosen for the exit: the
// controller locks still held are released first (removing their lock
// files), while the logger they may write through still exists. The debug
// log keeps its own state in common/debug_log.cpp and goes quiet before it
// is destroyed, so a late destructor's trace reaches nothing freed.

#include <cstdint>
#include <string>

#include "common/global_lock.h"
#include "common/list.h"
#include "common/logger.h"
#include "common/map.h"
#include "common/mutex.h"
#include "common/shared_ptr.h"

namespace VLKCOMMON {

// The levelled logger: a recursive mutex held in a shared pointer (count
// 1), no stream; level, pause and time-stamp flags are zero-initialised.
Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> logger_mutex(
    new Common::Synchronization::RecursiveProcessMutex());
int32_t Logger::s_logLevel;
bool Logger::s_logPaused;
bool Logger::s_showTimestamp;
Common::list<Common::shared_ptr<Common::OutputStream> > Logger::s_outputStreamList;

// Controller lock files: the name prefix and the locks this process holds.
std::string gLockFilePrefix = "/tmp/qmvlk.lock.";
Common::map<std::string, VLKCOMMON::shared_ptr<GlobalLock> > gControllerLockInstances;

}  // namespace VLKCOMMON
