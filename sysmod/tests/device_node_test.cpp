// A device node opens the path its address names, except for the CSMI
// control forms, which open the driver's control node and keep the
// controller number; a failed open keeps its errno and opens nothing.
#include "sysmod/device_node.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "fake_port.h"

namespace Core::SysMod {
namespace {

using qmvlk_test::FakePort;
using qmvlk_test::ScopedPort;

TEST(DeviceNodeTest, OpensThePathOrTheControlNodeOfACsmiForm) {
  const struct Case {
    const char* given;
    const char* opened;
    std::int32_t csmiController;
    bool bsg;
  } cases[] = {
      {"/dev/zrdrv-c0d0", "/dev/zrdrv-c0d0", -1, false},
      {"/dev/sg3", "/dev/sg3", -1, false},
      {"/dev/bsg/0:0:0:0", "/dev/bsg/0:0:0:0", -1, true},
      {"/dev/mpt2ctl", "/dev/mpt2ctl", -1, false},
      {"/dev/mpt2ctl:3", kCsmiControlNode, 3, false},
      {"/dev/mpt2ctl:12:CSMIDEVID:9", kCsmiControlNode, 12, false},
      // The marker alone does not make a control path: only its part before
      // the marker is opened.
      {"/dev/zr0:CSMIDEVID:9", "/dev/zr0", 0, false},
      {"", "", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    auto port = std::make_shared<FakePort>();
    ScopedPort scoped(port);
    DeviceNode node;
    // A node opened before keeps nothing of that open.
    ASSERT_TRUE(node.OpenPath("/dev/bsg/9:0:0:0", false));
    ASSERT_TRUE(node.OpenPath(c.given, false));
    ASSERT_EQ(port->opens.size(), 2u);
    EXPECT_EQ(port->opens[1].path, c.opened);
    EXPECT_EQ(port->opens[1].flags, O_RDWR);
    EXPECT_EQ(node.csmiController, c.csmiController);
    EXPECT_EQ(node.isBsg, c.bsg);
    EXPECT_EQ(port->openDescriptors, 1);
  }
}

TEST(DeviceNodeTest, AddressOpensItsNodeFieldAndAFailedOpenKeepsTheError) {
  auto port = std::make_shared<FakePort>();
  ScopedPort scoped(port);
  port->openErrors["/dev/missing"] = ENOENT;
  AddressFields fields;
  fields[kFieldAdapterKey] = "zr0";
  fields[kFieldNodePath] = "/dev/mpt2ctl:5";
  DeviceNode node;
  ASSERT_TRUE(node.OpenAddress(fields, true));
  EXPECT_EQ(port->opens.back().path, kCsmiControlNode);
  EXPECT_EQ(port->opens.back().flags, O_RDONLY | O_NONBLOCK);
  EXPECT_EQ(node.csmiController, 5);
  EXPECT_EQ(node.key, "zr0");

  fields[kFieldNodePath] = "/dev/missing";
  EXPECT_FALSE(node.OpenAddress(fields, false));
  EXPECT_FALSE(node.IsOpen());
  EXPECT_EQ(node.openError, static_cast<std::uint32_t>(ENOENT));
  EXPECT_EQ(node.csmiController, -1);
  EXPECT_EQ(port->openDescriptors, 0);
}

}  // namespace
}  // namespace Core::SysMod
