#include "common/system_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

TEST(SystemInfo, ReportsTheRunningSystem) {
  struct utsname names;
  ASSERT_EQ(::uname(&names), 0);
  EXPECT_EQ(Common::GetHostName(), names.nodename);
  EXPECT_EQ(Common::GetOSName(), "Linux");
  EXPECT_EQ(Common::GetOSVersion(), names.release);
  EXPECT_EQ(Common::IsRootUser(), ::geteuid() == 0);
}

}  // namespace
