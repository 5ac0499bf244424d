// The working set's mount of a removable device on a directory it names:
// the directory made with its parents, the device mounted there as "vfat"
// with no flags, a busy device taken as mounted, and each failure printed
// on the standard output.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/dispatch/storage_utils.h"
#include "sim/tests/port_fixture.h"

namespace {

using nlohmann::json;

class MountRemovableDeviceTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    json media = {{"floppy", false},
                  {"byId", json::array({{{"name", "usb-A"}, {"device", "sdb"}}})},
                  {"mounts", json::array()}};
    json topology = {{"name", "media"}, {"controllers", json::array()}, {"removableMedia", media}};
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
};

TEST_F(MountRemovableDeviceTest, MakesTheDirectoryMountsAndPrintsEachFailure) {
  const struct {
    const char* device;
    const char* directory;
    bool mounted;
    const char* printed;
  } cases[] = {
      {"/dev/sdb", "/tmp/usb/report/disk", true, ""},
      // The same device again on the same directory: busy there, mounted.
      {"/dev/sdb", "/tmp/usb/report/disk", true, ""},
      {"/dev/sdz", "/tmp/other", false, "ERROR could not mount device\nerrno=2\n"},
      {"/dev/sdb", "/proc/mounts/x", false, "ERROR: could not create temporary mount point\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.mounted, StorageUTILS::MountRemovableDevice(c.device, c.directory)) << c.device << c.directory;
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.device << c.directory;
  }
  struct stat info {};
  ASSERT_EQ(0, m_port->Stat("/tmp/usb/report/disk", info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  const auto calls = m_port->MountCalls();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ("/tmp/usb/report/disk", calls[0].target);
  EXPECT_EQ("vfat", calls[0].type);
  EXPECT_EQ(0ul, calls[0].flags);
  EXPECT_EQ(0, calls[0].result);
  EXPECT_EQ(-EBUSY, calls[1].result);
}

}  // namespace
