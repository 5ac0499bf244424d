// The foundation library's process-wide state at start-up and at exit.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/global_lock.h"
#include "common/logger.h"
#include "common/tests/scratch_dir.h"

namespace {

// Runs first in its own program: nothing has registered anything yet.
TEST(ModuleGlobals, StartUpStateIsEmptyAndQuiet) {
  EXPECT_FALSE(Common::DebugLog::IsActive());
  EXPECT_TRUE(VLKCOMMON::Logger::s_outputStreamList.empty());
  EXPECT_EQ(VLKCOMMON::Logger::s_logLevel, 0);
  EXPECT_FALSE(VLKCOMMON::Logger::s_logPaused);
  EXPECT_FALSE(VLKCOMMON::Logger::s_showTimestamp);
  ASSERT_TRUE(VLKCOMMON::logger_mutex);
  EXPECT_EQ(VLKCOMMON::gLockFilePrefix, "/tmp/qmvlk.lock.");
  EXPECT_TRUE(VLKCOMMON::gControllerLockInstances.empty());
}

TEST(ModuleGlobals, ANormalExitReleasesTheLocksStillHeld) {
  qmvlk_test::TempDir scratch;
  const std::string name = scratch.path() + "/held";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      // Only the process-wide map holds the lock when exit() runs.
      VLKCOMMON::shared_ptr<VLKCOMMON::GlobalLock> lock(new VLKCOMMON::GlobalLock(name));
      if (!lock->Create(true)) _exit(2);
      VLKCOMMON::gControllerLockInstances[name] = lock;
    }
    // The files exist now; exit() runs the static destructors.
    std::exit(access(name.c_str(), F_OK) == 0 && access((name + ".locked").c_str(), F_OK) == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(access(name.c_str(), F_OK), 0);
  EXPECT_NE(access((name + ".locked").c_str(), F_OK), 0);
}

}  // namespace
