// What the simulated platform shows besides the controllers' commands: the
// /proc texts, device nodes, driver-information ioctls, extra files and
// links, physical memory, libraries and the clock.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "sim/tests/sim_fixture.h"
#include "sim/wire_formats.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::SimFixture;

// The value the driver-text reader takes for key: the given number of
// characters after it, or the rest cut before the first `cut`.
std::string AfterKey(const std::string& text, const std::string& key, std::size_t count) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? "<absent>" : text.substr(at + key.size(), count);
}

class PlatformFilesTest : public SimFixture {};

TEST_F(PlatformFilesTest, DriverTextsCarryTheIdentityInTheDriversForm) {
  SimulatedPort& port = Load(BaseTopology());
  std::vector<std::string> names;
  ASSERT_EQ(port.ListDirectory("/proc/driver/qmra/", names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"qmra0"});

  std::string text;
  ASSERT_EQ(port.ReadFile("/proc/driver/qmra/qmra0", text), 0);
  // Subsystem device first in the board id, device first in the PCI id;
  // the reader swaps the halves back.
  EXPECT_EQ(AfterKey(text, "Board ID: 0x", 8), "40011E5C");
  EXPECT_EQ(AfterKey(text, "PCI ID: 0x", 8), "04001E5C");
  EXPECT_EQ(AfterKey(text, "Firmware Version:", 5), " 2.10");
  // The version line is followed by one that begins with "Driver", where
  // the reader cuts the value.
  const std::string version = AfterKey(text, "Driver Version: ", std::string::npos);
  EXPECT_EQ(version.substr(0, version.find("Driver")), "3.4.4-1\n");
  const std::string inBrackets = AfterKey(text, "Driver (v", std::string::npos);
  EXPECT_EQ(inBrackets.substr(0, inBrackets.find(')')), "3.4.4-1");

  // A topology's own text replaces the generated one.
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["driverText"] = "Board ID: 0x12";
  SimulatedPort& custom = Load(topology);
  ASSERT_EQ(custom.ReadFile("/proc/driver/qmra/qmra0", text), 0);
  EXPECT_EQ(text, "Board ID: 0x12");
}

TEST_F(PlatformFilesTest, PciListAndConfigurationSpaceMatchTheTopology) {
  SimulatedPort& port = Load(BaseTopology());
  std::string devices;
  ASSERT_EQ(port.ReadFile("/proc/bus/pci/devices", devices), 0);
  EXPECT_EQ(devices.substr(0, 14), "030a\t1e5c0400\t") << devices;  // bus 3, device 1 function 2
  EXPECT_EQ(devices.substr(devices.size() - 6), "\tqmra\n");

  std::string config;
  ASSERT_EQ(port.ReadFile("/proc/bus/pci/03/01.2", config), 0);
  ASSERT_GE(config.size(), 50u);
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(config[at]) |
                                 (static_cast<unsigned char>(config[at + 1]) << 8));
  };
  EXPECT_EQ(word(0x00), 0x1E5Cu);
  EXPECT_EQ(word(0x02), 0x0400u);
  EXPECT_EQ(word(0x2C), 0x1E5Cu);
  EXPECT_EQ(word(0x2E), 0x4001u);
}

TEST_F(PlatformFilesTest, DriverInformationIoctls) {
  SimulatedPort& port = Load(BaseTopology());
  const int fd = OpenNode();
  std::uint32_t version = 0;
  ASSERT_EQ(port.Ioctl(fd, 0x80044209, &version), 0);
  EXPECT_EQ(version, 0x00030404u);
  std::uint8_t info[8];
  std::memset(info, 0xFF, sizeof info);
  ASSERT_EQ(port.Ioctl(fd, 0x80084201, info), 0);
  EXPECT_EQ(info[0], 3);     // bus
  EXPECT_EQ(info[1], 0x0A);  // device 1 in bits 3-7, function 2
  EXPECT_EQ(info[2] | (info[3] << 8), 0);
  EXPECT_EQ(info[4], 0x5C);
  EXPECT_EQ(info[7], 0x40);
  EXPECT_EQ(port.Ioctl(fd, 0x420E, nullptr), 0);  // register new disks
  EXPECT_EQ(port.Ioctl(fd, 0x12345678, info), -ENOTTY);
  EXPECT_EQ(port.Ioctl(fd, Wire::kGetDriverVersion, nullptr), -EFAULT);
  EXPECT_EQ(port.Close(fd), 0);
  EXPECT_EQ(port.Ioctl(fd, Wire::kGetDriverVersion, &version), -EBADF);
  EXPECT_EQ(port.Close(fd), -EBADF);
}

TEST_F(PlatformFilesTest, NothingOutsideTheTopologyExists) {
  SimulatedPort& port = Load(BaseTopology());
  for (const char* path : {"/dev/qmra1", "/dev/mem", "/dev/sda", "/sys/firmware/efi/systab", "/proc/efi/systab",
                           "/proc/scsi/aacraid/0", "/etc/passwd"}) {
    SCOPED_TRACE(path);
    struct stat info;
    EXPECT_EQ(port.Open(path, O_RDONLY), -ENOENT);
    EXPECT_EQ(port.Stat(path, info), -ENOENT);
  }
  std::vector<std::string> names;
  EXPECT_EQ(port.ListDirectory("/proc/driver/zrdrv", names), -ENOENT);
  std::uint8_t rom[16];
  EXPECT_EQ(port.ReadPhysicalMemory(0xF0000, rom, sizeof rom), -ENODEV);
  EXPECT_EQ(port.LoadLibrary("/usr/lib/libqmhltintrfc.so"), nullptr);
  std::string text;
  EXPECT_EQ(port.WriteFile("/proc/driver/qmra/qmra0", "x"), -EACCES);
  EXPECT_EQ(port.Open("/proc/driver/qmra/qmra0", O_WRONLY), -EACCES);
  const int fd = port.Open("/proc/driver/qmra/qmra0", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(port.Ioctl(fd, Wire::kSgIo, nullptr), -ENOTTY);
  port.Close(fd);
}

TEST_F(PlatformFilesTest, ExtraFilesLinksMemoryAndLibrariesFromTheTopology) {
  nlohmann::json topology = BaseTopology();
  topology["files"] = nlohmann::json::array({{{"path", "/sys/class/scsi_host/host4/scan"}, {"content", ""},
                                              {"writable", true}},
                                             {{"path", "/sys/class/scsi_host/host4/proc_name"},
                                              {"content", "qmra\n"}}});
  topology["links"] = nlohmann::json::array({{{"path", "/dev/aac0"}, {"target", "qmra0"}}});
  topology["physicalMemory"] = nlohmann::json::array({{{"address", "0xF0000"}, {"bytes", "0102030405"}}});
  topology["libraries"] = nlohmann::json::array({"/usr/lib/libqmhltintrfc.so"});
  SimulatedPort& port = Load(topology);

  ASSERT_EQ(port.WriteFile("/sys/class/scsi_host/host4/scan", "- - -"), 0);
  std::string text;
  ASSERT_EQ(port.ReadFile("/sys/class/scsi_host/host4/scan", text), 0);
  EXPECT_EQ(text, "- - -");
  const int fd = port.Open("/sys/class/scsi_host/host4/scan", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(port.Write(fd, "1", 1), 1);
  port.Close(fd);
  ASSERT_EQ(port.ReadFile("/sys/class/scsi_host/host4/scan", text), 0);
  EXPECT_EQ(text, "1");
  const int reader = port.Open("/sys/class/scsi_host/host4/proc_name", O_RDONLY);
  char buffer[3];
  EXPECT_EQ(port.Read(reader, buffer, sizeof buffer), 3);
  EXPECT_EQ(port.Read(reader, buffer, sizeof buffer), 2);
  EXPECT_EQ(port.Read(reader, buffer, sizeof buffer), 0);
  port.Close(reader);

  struct stat info;
  ASSERT_EQ(port.Lstat("/dev/aac0", info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(port.Stat("/dev/aac0", info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  ASSERT_EQ(port.ReadLink("/dev/aac0", text), 0);
  EXPECT_EQ(text, "qmra0");
  ASSERT_EQ(port.RealPath("/dev/./aac0", text), 0);
  EXPECT_EQ(text, "/dev/qmra0");
  EXPECT_EQ(port.ReadLink("/dev/qmra0", text), -EINVAL);

  std::uint8_t bytes[3] = {};
  ASSERT_EQ(port.ReadPhysicalMemory(0xF0002, bytes, 3), 0);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 5);
  EXPECT_EQ(port.ReadPhysicalMemory(0xF0003, bytes, 3), -EFAULT) << "past the end of the region";

  void* library = port.LoadLibrary("/usr/lib/libqmhltintrfc.so");
  EXPECT_NE(library, nullptr);
  EXPECT_EQ(port.LookupSymbol(library, "qmOpenRequest"), nullptr);
  port.UnloadLibrary(library);
}

// A path reaches its file through directories, links anywhere on the way
// (relative or absolute), ".", ".." and doubled slashes; a file or a
// missing entry on the way reaches nothing.
TEST_F(PlatformFilesTest, PathsReachTheirFileThroughLinksAndDotsAnywhereOnTheWay) {
  nlohmann::json topology = BaseTopology();
  topology["files"] = nlohmann::json::array({{{"path", "/opt/cvx/data/f"}, {"content", "x"}}});
  topology["links"] = nlohmann::json::array({{{"path", "/opt/cvx/l"}, {"target", "data"}},
                                             {{"path", "/opt/top"}, {"target", "/opt/cvx/data/f"}},
                                             {{"path", "/opt/cvx/data/up"}, {"target", "../l"}}});
  SimulatedPort& port = Load(topology);
  struct Case {
    const char* path;
    int result;
    const char* reached;
  } cases[] = {
      {"/opt/cvx/data/f", 0, "/opt/cvx/data/f"},
      {"/opt//cvx/./data/f", 0, "/opt/cvx/data/f"},
      {"/opt/cvx/data/../data/f", 0, "/opt/cvx/data/f"},
      {"/opt/cvx/l/f", 0, "/opt/cvx/data/f"},
      {"/opt/top", 0, "/opt/cvx/data/f"},
      {"/opt/cvx/data/up/f", 0, "/opt/cvx/data/f"},
      {"/opt/cvx/l", 0, "/opt/cvx/data"},
      {"/opt/cvx/data/f/g", -ENOENT, ""},
      {"/opt/cvx/none/f", -ENOENT, ""},
      {"/opt/cvx/l/none", -ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string reached;
    EXPECT_EQ(port.RealPath(c.path, reached), c.result);
    EXPECT_EQ(reached, c.reached);
  }
  const int fd = port.Open("/opt/cvx/l/f", O_RDONLY);
  ASSERT_GE(fd, 0);
  char byte = 0;
  EXPECT_EQ(port.Read(fd, &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  port.Close(fd);
}

TEST_F(PlatformFilesTest, SleepingAdvancesTheVirtualClockWithoutWaiting) {
  SimulatedPort& port = Load(BaseTopology());
  const auto realStart = std::chrono::steady_clock::now();
  const std::uint64_t start = port.MonotonicMicroseconds();
  for (int i = 0; i < 61; ++i) port.SleepMicroseconds(2'000'000);
  EXPECT_EQ(port.MonotonicMicroseconds() - start, 122'000'000u);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
}

}  // namespace
}  // namespace Sim
