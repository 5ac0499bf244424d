/*
 * Exercises the platform port, the layer through which system calls pass, in two ways. The fixture
 * tests drive a real Linux port against a scratch directory and the running kernel, expecting
 * failures to come back as negative errno values. The remaining tests cover which port `Get()`
 * hands out: the default one, one put in place by `Install`, or the one chosen through
 * `QMVLK_SIMULATION`. That choice is shared by the whole process, so a test that changes it must
 * restore it or run in a child process.
 */
#include "sysmod/port/platform_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fake_port.h"
#include "sysmod/entry_points.h"
#include "sysmod/requests.h"

namespace Interface::SysMod::Platform {
namespace {

namespace fs = std::filesystem;

class LinuxPortTest : public ::testing::Test {
 protected:
  LinuxPortTest() : m_port(MakeLinuxPort()) {
    // `mkdtemp` overwrites the X's in place, so the pattern must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/qmvlk_port_XXXXXX";
    m_root = ::mkdtemp(pattern);
  }
  ~LinuxPortTest() override { fs::remove_all(m_root); }

  std::shared_ptr<Port> m_port;
  std::string m_root;
};

TEST_F(LinuxPortTest, WholeFilesAreReadInChunksToTheEndAndWrittenBack) {
  const std::string big(10000, 'k');
  ASSERT_EQ(m_port->WriteFile(m_root + "/big", big), 0);
  std::string contents;
  ASSERT_EQ(m_port->ReadFile(m_root + "/big", contents), 0);
  EXPECT_EQ(contents, big);

  // /proc files report size 0 and must still be read whole.
  ASSERT_EQ(m_port->ReadFile("/proc/self/status", contents), 0);
  EXPECT_NE(contents.find("Name:"), std::string::npos);
  EXPECT_EQ(contents.back(), '\n');

  // A failed read must also clear the caller's string, which still holds the status text from the
  // read before.
  EXPECT_EQ(m_port->ReadFile(m_root + "/none", contents), -ENOENT);
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(m_port->WriteFile(m_root + "/no/such/dir", "x"), -ENOENT);
}

TEST_F(LinuxPortTest, DescriptorsListingsAndLinks) {
  const int fd = m_port->Open(m_root + "/node", O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(m_port->Write(fd, "abc", 3), 3);
  EXPECT_EQ(m_port->Ioctl(fd, 0x2285, nullptr), -ENOTTY);  // no SG_IO on a plain file
  EXPECT_EQ(m_port->Close(fd), 0);
  EXPECT_EQ(m_port->Open(m_root + "/missing", O_RDONLY), -ENOENT);

  // The target is relative, so it resolves against the link's own directory: `ReadLink` gives the
  // bare "node", while `Stat` and `RealPath` reach the file.
  ASSERT_EQ(::symlink("node", (m_root + "/link").c_str()), 0);
  std::vector<std::string> names;
  ASSERT_EQ(m_port->ListDirectory(m_root, names), 0);
  // Directory entries come in no fixed order; the exact comparison also proves that "." and ".."
  // are left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link", "node"}));
  std::string target;
  ASSERT_EQ(m_port->ReadLink(m_root + "/link", target), 0);
  EXPECT_EQ(target, "node");
  struct stat info;
  ASSERT_EQ(m_port->Lstat(m_root + "/link", info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(m_port->Stat(m_root + "/link", info), 0);
  EXPECT_EQ(info.st_size, 3);
  std::string real;
  ASSERT_EQ(m_port->RealPath(m_root + "/link", real), 0);
  // The expected path is canonicalised too, since the temporary directory may itself lie behind a
  // link.
  EXPECT_EQ(real, fs::canonical(m_root).string() + "/node");
  EXPECT_EQ(m_port->ListDirectory(m_root + "/node", names), -ENOTDIR);
}

TEST_F(LinuxPortTest, ClockAdvancesAcrossASleep) {
  const std::uint64_t before = m_port->MonotonicMicroseconds();
  m_port->SleepMicroseconds(2000);
  // Only a lower bound is checked, because a sleep may overrun.
  EXPECT_GE(m_port->MonotonicMicroseconds() - before, 2000u);
  EXPECT_EQ(m_port->LoadLibrary(m_root + "/none.so"), nullptr);
  EXPECT_EQ(m_port->LookupSymbol(nullptr, "x"), nullptr);
}

TEST(PortSelectionTest, WithoutTheVariableTheRealSystemServesAndFindsNoDriver) {
  ASSERT_EQ(std::getenv("QMVLK_SIMULATION"), nullptr);
  EXPECT_FALSE(IsSimulated());
  Command::BMICRequest request{};
  EXPECT_FALSE(Core::SysMod::SendBMICRequest(
      "\r\n\r\n\r\nzr0\r\n/dev/qmvlk-no-such-node\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n"
      "\r\n\r\n\r\n\r\n\r\n",
      &request));
  // The request carries the errno as a positive number, unlike the port's negative results.
  EXPECT_EQ(request.lowLevelStatus, static_cast<std::uint32_t>(ENOENT));
}

TEST(PortSelectionTest, InstalledPortServesUntilTheChoiceIsRestored) {
  auto fake = std::make_shared<qmvlk_test::FakePort>();
  Port& before = Get();
  Install(fake);
  EXPECT_EQ(&Get(), fake.get());
  EXPECT_EQ(Get().Open("/dev/zr0", O_RDWR), 10);
  // Null drops the installed port and returns to the usual choice, which must be the very same
  // object as before.
  Install(nullptr);
  EXPECT_EQ(&Get(), &before);
}

// The "threadsafe" style runs the statement in a freshly executed child, so the variable and the
// changed port never reach other tests. The file read exists on any real Linux system, so -ENODEV
// with empty contents shows the call was not passed on. The child exits with 0 only if all three
// conditions hold, and its stderr must contain "Error: ".
TEST(PortSelectionDeathTest, UnloadableSimulationFailsEveryCallAndNeverReachesTheSystem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("QMVLK_SIMULATION", "/nonexistent/topology.json", 1);
        Install(nullptr);
        const bool simulated = IsSimulated();
        std::string contents;
        const int rc = Get().ReadFile("/proc/self/status", contents);
        std::exit(simulated && rc == -ENODEV && contents.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Error: ");
}

}  // namespace
}  // namespace Interface::SysMod::Platform
