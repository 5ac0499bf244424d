// Removable media on the simulated machine: which devices are offered,
// and how they are mounted and unmounted.

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/tests/port_fixture.h"
#include "sysmod/removable_media.h"

namespace {

using nlohmann::json;

class RemovableMediaTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // links: by-id name -> device; mounts: device -> mount point; planted:
  // other links on the machine, path -> target.
  void Machine(const std::vector<std::pair<std::string, std::string>>& links, bool floppy = false,
               const std::vector<std::pair<std::string, std::string>>& mounts = {},
               const std::vector<std::pair<std::string, std::string>>& planted = {}) {
    json media = {{"floppy", floppy}, {"byId", json::array()}, {"mounts", json::array()}};
    for (const auto& link : links) media["byId"].push_back({{"name", link.first}, {"device", link.second}});
    for (const auto& mount : mounts)
      media["mounts"].push_back({{"device", mount.first}, {"mountPoint", mount.second}, {"type", "vfat"}});
    json topology = {{"name", "media"}, {"controllers", json::array()}, {"removableMedia", media}};
    for (const auto& link : planted) topology["links"].push_back({{"path", link.first}, {"target", link.second}});
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  static std::string Listed(bool* found = nullptr) {
    Common::map<std::string, std::string> devices;
    const bool any = VLKCOMMON::ListRemovableDevices(devices);
    if (found != nullptr) *found = any;
    std::string text;
    for (auto it = devices.begin(); it != devices.end(); ++it) text += it->first + " = " + it->second + "\n";
    return text;
  }
};

TEST_F(RemovableMediaTest, OffersDisksThroughTheirPartitionsAndNeverTheBootDevice) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::pair<std::string, std::string>> mounts;
    std::string listed;
  };
  const std::string byId = "/dev/disk/by-id/";
  const Case cases[] = {
      // Listed in another order than by name: the listing sorts them.
      {"a disk with two partitions",
       {{"usb-A-part2", "sdb2"}, {"usb-A", "sdb"}, {"usb-A-part1", "sdb1"}},
       {},
       byId + "usb-A-part1 = A-part1\n" + byId + "usb-A-part2 = A-part2\n"},
      {"a plain disk beside the boot device",
       {{"usb-B", "sdb"}, {"usb-Z-part1", "sdc1"}},
       {{"/dev/sdc1", "/mnt/bootdevice"}},
       byId + "usb-B = B\n"},
      {"the boot device as a disk before another",
       {{"usb-Boot", "sdc"}, {"usb-C", "sdd"}},
       {{"/dev/sdc", "/mnt/bootdevice"}},
       byId + "usb-C = C\n"},
      {"labels lose their underscores",
       {{"usb-Vendor_Model_123-0:0", "sdb"}},
       {},
       byId + "usb-Vendor_Model_123-0:0 = Vendor Model 123-0:0\n"},
      // A link whose path holds the pending one replaces it: -part10
      // replaces -part1 as it replaced the disk.
      {"a partition link that holds the one before it",
       {{"usb-A", "sdb"}, {"usb-A-part1", "sdb1"}, {"usb-A-part10", "sdb10"}},
       {},
       byId + "usb-A-part10 = A-part10\n"},
      // /proc/mounts is read 511 characters at a time: a mount point cut at
      // the 511th character is no "/mnt/bootdevice", and the disk is offered.
      {"a boot mount whose line is cut inside its mount point",
       {{"usb-Z-part1", "sdc1"}},
       {{"/dev/" + std::string(490, 'x') + "/sdc1", "/mnt/bootdevice"}},
       byId + "usb-Z-part1 = Z-part1\n"},
      {"a boot mount whose line is long but not cut there",
       {{"usb-Z-part1", "sdc1"}},
       {{"/dev/" + std::string(600, 'x') + "/sdc1", "/mnt/bootdevice"}},
       ""},
      {"the server's own virtual devices",
       {{"usb-Corvex_Virtual_DVD-ROM_1-0:0", "sr0"},
        {"usb-Corvex_Mgmt_LUN_Media_0-0:0", "sde"},
        {"usb-Corvex_Mgmt_LUN_Other-0:1", "sdf"}},
       {},
       byId + "usb-Corvex_Mgmt_LUN_Other-0:1 = Corvex Mgmt LUN Other-0:1\n"},
  };
  for (const Case& c : cases) {
    Machine(c.links, false, c.mounts);
    EXPECT_EQ(Listed(), c.listed) << c.what;
  }
}

TEST_F(RemovableMediaTest, AFloppyAloneIsOfferedAndNothingAtAllIsReported) {
  bool found = false;
  Machine({}, true);
  EXPECT_EQ(Listed(&found), "/dev/fd0 = Floppy Disk Drive\n");
  EXPECT_TRUE(found);
  Machine({{"usb-Corvex_Mgmt_SD-CARD_1-0:0", "sdb"}});
  EXPECT_EQ(Listed(&found), "");
  EXPECT_FALSE(found);
}

TEST_F(RemovableMediaTest, MountsAtAFreshMountPointWithoutFlagsOrOptions) {
  Machine({{"usb-A", "sdb"}});
  std::string mountPoint = "/tmp/mnt1/";
  std::string error = "stale";
  ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/disk/by-id/usb-A", mountPoint, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(mountPoint.rfind("/tmp/mnt1", 0), 0u);
  EXPECT_EQ(mountPoint.size(), std::string("/tmp/mnt1").size() + 6);
  std::string mounts;
  ASSERT_EQ(m_port->ReadFile("/proc/mounts", mounts), 0);
  EXPECT_NE(mounts.find("/dev/sdb " + mountPoint + " vfat"), std::string::npos);

  // Busy is not mounted: a second mount of the device fails with EBUSY.
  std::string second = "/tmp/mnt1/";
  EXPECT_FALSE(VLKCOMMON::MountRemovableDevice("/dev/sdb", second, error));
  EXPECT_EQ(error, "ERROR: could not mount device\nerrno=16\n");

  ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(mountPoint));
  EXPECT_FALSE(VLKCOMMON::UnmountRemovableDevice(mountPoint));

  const std::vector<Sim::SimulatedPort::MountCall> calls = m_port->MountCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_TRUE(calls[0].mount);
  EXPECT_EQ(calls[0].source, "/dev/disk/by-id/usb-A");
  EXPECT_EQ(calls[0].type, "vfat");
  EXPECT_EQ(calls[0].flags, 0ul);
  EXPECT_EQ(calls[0].options, "");
  EXPECT_FALSE(calls[2].mount);
  EXPECT_EQ(calls[2].target, mountPoint);
  EXPECT_EQ(calls[2].flags, static_cast<unsigned long>(UMOUNT_NOFOLLOW));
  EXPECT_EQ(calls[2].result, 0);
}

// The shared name "/tmp/mnt1" can be a link any local user plants: taken
// as the mount point, as mkdir -p accepts it and mount follows it, the
// medium would be mounted over the link's target (here /dev) and the
// report written there. Each mount is made at a fresh directory of its
// own beside it, and the planted link is left as it is.
TEST_F(RemovableMediaTest, APlantedLinkAtTheMountPointsNameIsNotFollowed) {
  Machine({{"usb-A", "sdb"}}, false, {}, {{"/tmp/mnt1", "/dev"}});
  for (const char* asked : {"/tmp/mnt1/", "/tmp/mnt1"}) {
    SCOPED_TRACE(asked);
    std::string mountPoint = asked;
    std::string error;
    ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/sdb", mountPoint, error)) << error;
    struct stat info {};
    ASSERT_EQ(m_port->Lstat(mountPoint, info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << mountPoint;
    EXPECT_EQ(mountPoint.size(), std::string("/tmp/mnt1").size() + 6);
    std::string mounts;
    ASSERT_EQ(m_port->ReadFile("/proc/mounts", mounts), 0);
    EXPECT_NE(mounts.find("/dev/sdb " + mountPoint + " vfat"), std::string::npos) << mounts;
    ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(mountPoint));
    ASSERT_EQ(m_port->Lstat("/tmp/mnt1", info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
  for (const Sim::SimulatedPort::MountCall& call : m_port->MountCalls())
    EXPECT_TRUE(call.target != "/tmp/mnt1" && call.target != "/tmp/mnt1/") << call.target;
}

TEST_F(RemovableMediaTest, MountFailuresAreReportedAsTheyStand) {
  Machine({{"usb-A", "sdb"}});
  std::string error;
  // A parent that is a file: no mount point can be made below it.
  std::string nowhere = "/proc/mounts/mnt1";
  EXPECT_FALSE(VLKCOMMON::MountRemovableDevice("/dev/sdb", nowhere, error));
  EXPECT_EQ(error, "ERROR: could not create temporary mount point");
  // Missing parents are made, as mkdir -p makes them.
  std::string below = "/tmp/media/new/mnt1/";
  ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/sdb", below, error)) << error;
  EXPECT_EQ(below.rfind("/tmp/media/new/mnt1", 0), 0u);
  ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(below));
  std::string mountPoint = "/tmp/mnt1";
  EXPECT_FALSE(VLKCOMMON::MountRemovableDevice("/dev/sdz", mountPoint, error));
  EXPECT_EQ(error, "ERROR: could not mount device\nerrno=2\n");
}

// A mount point, once made, stays: after the unmount, and after a mount
// that failed (the device busy or absent, by either form); the next mount
// is made at a fresh one beside it and succeeds.
TEST_F(RemovableMediaTest, AMountPointStaysAfterItsMount) {
  Machine({{"usb-A", "sdb"}});
  const auto madeUnderTmp = [this] {
    std::vector<std::string> names;
    m_port->ListDirectory("/tmp", names);
    size_t count = 0;
    for (const std::string& name : names) count += name.rfind("mnt1", 0) == 0 ? 1 : 0;
    return count;
  };
  std::string mountPoint = "/tmp/mnt1/";
  std::string error;
  ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/sdb", mountPoint, error));
  EXPECT_EQ(madeUnderTmp(), 1u);
  ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(mountPoint + "/"));
  struct stat info {};
  EXPECT_EQ(m_port->Lstat(mountPoint, info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(madeUnderTmp(), 1u);
  // Failed mounts: the device busy, the device absent, by either form.
  std::string busy = "/tmp/mnt1/";
  ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/sdb", busy, error));
  EXPECT_EQ(madeUnderTmp(), 2u);
  std::string failed = "/tmp/mnt1/";
  EXPECT_FALSE(VLKCOMMON::MountRemovableDevice("/dev/sdb", failed, error));
  EXPECT_EQ(failed, "/tmp/mnt1/");
  EXPECT_EQ(madeUnderTmp(), 3u);
  ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(busy));
  EXPECT_FALSE(VLKCOMMON::MountRemovableDevice("/dev/sdz", failed, error));
  std::string byCommand = "/tmp/mnt1/";
  EXPECT_FALSE(VLKCOMMON::MountRemovableDeviceByCommand("/dev/sdz", byCommand));
  EXPECT_EQ(madeUnderTmp(), 5u);
  // Mounted again after all of them.
  std::string again = "/tmp/mnt1/";
  ASSERT_TRUE(VLKCOMMON::MountRemovableDevice("/dev/sdb", again, error)) << error;
  EXPECT_EQ(madeUnderTmp(), 6u);
  ASSERT_TRUE(VLKCOMMON::UnmountRemovableDevice(again));
}

TEST_F(RemovableMediaTest, TheSynchronousMountFirstUnmountsTheDeviceElsewhere) {
  // Named by its link, as the listing names it.
  Machine({{"usb-A", "sdb"}}, false, {{"/dev/sdb", "/media/stick"}});
  std::string mountPoint = "/tmp/mnt1/";
  ASSERT_TRUE(VLKCOMMON::MountRemovableDeviceByCommand("/dev/disk/by-id/usb-A", mountPoint));
  const std::vector<Sim::SimulatedPort::MountCall> calls = m_port->MountCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].target, "/media/stick");
  EXPECT_EQ(calls[0].result, 0);
  EXPECT_EQ(calls[1].flags, static_cast<unsigned long>(MS_SYNCHRONOUS));
  EXPECT_EQ(calls[1].target, mountPoint);
}

TEST(ListDirectoryMatching, SortsTheMatchesAndToleratesWhatCannotBeRead) {
  // The real file system: a directory that does not exist, and a bad
  // expression, give nothing.
  EXPECT_TRUE(VLKCOMMON::ListDirectoryMatching("/nonexistent-qmvlk", "^a").empty());
  EXPECT_TRUE(VLKCOMMON::ListDirectoryMatching("/", "\\(").empty());
}

}  // namespace
