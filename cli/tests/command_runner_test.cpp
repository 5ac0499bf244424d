// The runner's report delivery to a removable device in offline mode,
// driven by a scripted command server and a stand-in for the devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/runner/client_command.h"
#include "cli/runner/command_runner.h"
#include "cli/tests/command_server.h"
#include "sim/simulated_port.h"
#include "sysmod/port/platform_port.h"

namespace {

using nlohmann::json;
using qmvlk_test::CommandServer;
using qmvlk_test::Reply;

// Stands in for the devices behind the RemovableMedia interface. Tests set devices and mountWorks
// before a run, then read mounted and unmounts to see what the delivery did. Nothing is really
// mounted: the mount point is an ordinary directory.
class FakeMedia : public VLKCOMMON::RemovableMedia {
 public:
  explicit FakeMedia(std::string mountPoint) : m_mountPoint(std::move(mountPoint)) {}
  bool List(std::map<std::string, std::string>& found) override {
    found = devices;
    // An empty map reports failure, while an entry with an empty path still counts as found, so
    // "no device" and "only entries without a path" reach the delivery by different results.
    return !found.empty();
  }
  bool Mount(const std::string& device, std::string&, std::string& error) override {
    // Recorded before the outcome is decided, so failed attempts count too.
    mounted.push_back(device);
    if (!mountWorks) error = "ERROR: could not mount device\nerrno=19\n";
    return mountWorks;
  }
  bool Unmount(const std::string&) override {
    ++unmounts;
    return true;
  }
  std::string MountPoint() override { return m_mountPoint; }

  std::map<std::string, std::string> devices;
  bool mountWorks = true;
  std::vector<std::string> mounted;
  int unmounts = 0;

 private:
  std::string m_mountPoint;
};

// Installs the fake for each test. The pointer refers to a fixture member, so TearDown must
// withdraw it before that member is destroyed; the server address is global and is cleared so that
// it does not reach the next test.
class OfflineDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { VLKCOMMON::SetRemovableMedia(&m_media); }
  void TearDown() override {
    VLKCOMMON::SetRemovableMedia(nullptr);
    QMVLKCLI::sRemoteServerAddress.clear();
  }
  qmvlk_test::ScratchDir m_dir;
  // Declared after m_dir because its initializer reads m_dir's path. What is delivered to the
  // "device" therefore lands in the scratch directory.
  FakeMedia m_media{m_dir.path() + "/"};
};

TEST_F(OfflineDeliveryTest, TheOnlyDeviceIsUsedWithoutAskingAndGetsOnlyTheFileName) {
  m_media.devices = {{"/dev/disk/by-id/usb-Stick", "Stick"}};
  // The first reply, with Result 5, leads to a second request, and the reply to that one carries
  // the file's content.
  CommandServer server(json::array({Reply({{"Result", "5"}, {"ParamOut", "x"}}),
                                    Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "DATA"}})}));
  QMVLKCLI::sRemoteServerAddress = server.address();
  // Starts as true so that the check below proves RunCommand cleared it.
  bool stop = true;
  // Joined unchanged to the mount point, /tmp/qmvlk_cli_XXXXXX/../../r.zip would mean /r.zip; the
  // file must appear as r.zip in the scratch directory instead.
  EXPECT_EQ(RunCommand("controller all diag file=\"../../r.zip\"", true, stop), 0);
  EXPECT_FALSE(stop);
  EXPECT_EQ(qmvlk_test::ReadFile(m_dir.file("r.zip")), "DATA");
  EXPECT_EQ(m_media.mounted, std::vector<std::string>{"/dev/disk/by-id/usb-Stick"});
  EXPECT_EQ(m_media.unmounts, 1);
}

TEST_F(OfflineDeliveryTest, RepeatedFailuresEndTheCommandInsteadOfLeavingItWaiting) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> devices;
    bool mountWorks;
  } cases[] = {
      {"no device", {}, true},
      {"only entries without a path", {{"", "Nameless"}}, true},
      {"mount fails", {{"/dev/sdz", "Disk"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_media.devices = c.devices;
    m_media.mountWorks = c.mountWorks;
    CommandServer server(json::array({Reply({{"Result", "5"}, {"ParamOut", "x"}}), Reply({{"ReturnCode", "0"}})}));
    QMVLKCLI::sRemoteServerAddress = server.address();
    bool stop = false;
    EXPECT_EQ(RunCommand("controller all diag file=\"r.zip\"", true, stop), 1);
    const auto requests = server.Requests();
    // Fatal on a mismatch, because the next line indexes the second request: the one that tells
    // the server the file could not be opened.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["body"], "PN0=Reason&PV0=ARFileOpenFailed,");
  }
  // The list is not cleared between cases, so this is the total of all three. Only the last case
  // offers a path to mount, which makes it ten attempts before giving up.
  EXPECT_EQ(m_media.mounted.size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("r.zip")));
}

// The standard input holds text for the length of a test; then it is
// what it was again.
class StandardInputFrom {
 public:
  // Descriptor 0 is duplicated before the body replaces it, which is what lets the destructor put
  // it back.
  StandardInputFrom(const std::string& path, const std::string& text) : m_saved(::dup(0)) {
    qmvlk_test::WriteFile(path, text);
    std::fflush(stdin);
    // This descriptor is needed only until dup2 has copied it onto 0; closing it afterwards leaves
    // 0 open on the file.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::dup2(fd, 0);
    ::close(fd);
    // The end-of-file mark belongs to the stream, not the descriptor, and would outlast the switch
    // to another file.
    std::clearerr(stdin);
  }
  ~StandardInputFrom() {
    ::dup2(m_saved, 0);
    ::close(m_saved);
    std::clearerr(stdin);
  }

 private:
  int m_saved;
};

TEST_F(OfflineDeliveryTest, WithTwoDevicesOnlyAListedNumberAsTypedChoosesOne) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> mounted;
    int result;
  } cases[] = {
      // "01" is no listed number; "2" is.
      {"a zero-padded answer is asked again", "01\n2\n", {"/dev/b"}, 0},
      // No answer can come: the delivery gives up, it never loops.
      {"the end of the input chooses none", "", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map is ordered by path, so /dev/a is number 1 and /dev/b is number 2.
    m_media.devices = {{"/dev/a", "Disk A"}, {"/dev/b", "Disk B"}};
    m_media.mounted.clear();
    // Both cases share one scratch directory; the first case's file would otherwise make the
    // second look delivered.
    std::filesystem::remove(m_dir.file("r.zip"));
    CommandServer server(json::array({Reply({{"Result", "5"}, {"ParamOut", "x"}}),
                                      Reply({{"Result", "1"}, {"ReturnCode", "0"}, {"OutputBuffer", "DATA"}})}));
    QMVLKCLI::sRemoteServerAddress = server.address();
    // Lives for one pass of the loop, so the standard input is restored before the next case
    // replaces it.
    StandardInputFrom input(m_dir.file("typed"), c.typed);
    bool stop = false;
    EXPECT_EQ(RunCommand("controller all diag file=\"r.zip\"", true, stop), c.result);
    EXPECT_EQ(m_media.mounted, c.mounted);
    EXPECT_EQ(std::filesystem::exists(m_dir.file("r.zip")), c.result == 0);
  }
}

TEST(RemovableMediaTest, TheMachinesUsbDisksAndFloppyAreListedButNotItsVirtualMedia) {
  qmvlk_test::ScratchDir dir;
  json topology = json::parse(qmvlk_test::ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json"));
  topology["removableMedia"] = {{"floppy", true},
                                {"byId", json::array({{{"name", "usb-Corvex_Stick_0001-0:0"}, {"device", "sdb"}},
                                                      {{"name", "usb-Corvex_Virtual_DVD-ROM_0-0:0"}, {"device", "sdc"}},
                                                      {{"name", "ata-Corvex_Boot_0002"}, {"device", "sda"}},
                                                      // A partition link whose path holds the one
                                                      // before it replaces it: -part10 replaces -part1.
                                                      {{"name", "usb-Corvex_Card-0:0"}, {"device", "sdd"}},
                                                      {{"name", "usb-Corvex_Card-0:0-part1"}, {"device", "sdd1"}},
                                                      {{"name", "usb-Corvex_Card-0:0-part10"}, {"device", "sdd10"}}})}};
  qmvlk_test::WriteFile(dir.file("topology.json"), topology.dump());
  std::string error;
  auto port = Sim::MakeSimulatedPort(dir.file("topology.json"), error);
  // Stops before Install, so a topology that fails to load never replaces the current port.
  ASSERT_TRUE(port) << error;
  auto previous = Interface::SysMod::Platform::Install(port);
  // The real class, not the fake: its List reads the simulated port installed above.
  VLKCOMMON::RemovableMedia media;
  std::map<std::string, std::string> devices;
  EXPECT_TRUE(media.List(devices));
  // Put back before the comparison; the check above is not fatal, so this line is reached even
  // when List fails.
  Interface::SysMod::Platform::Install(previous);
  // The shown name drops "usb-" and turns underscores into blanks: usb-Corvex_Stick_0001-0:0
  // becomes "Corvex Stick 0001-0:0". The "ata-" link is left out along with the virtual drive, and
  // the three card links leave one entry.
  const std::map<std::string, std::string> expected = {
      {"/dev/fd0", "Floppy Disk Drive"},
      {"/dev/disk/by-id/usb-Corvex_Card-0:0-part10", "Corvex Card-0:0-part10"},
      {"/dev/disk/by-id/usb-Corvex_Stick_0001-0:0", "Corvex Stick 0001-0:0"},
  };
  EXPECT_EQ(devices, expected);
}

}  // namespace
