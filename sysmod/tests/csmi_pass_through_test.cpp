#include "sysmod/csmi_pass_through.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_port.h"
#include "sysmod/pass_through.h"
#include "sysmod/requests.h"

namespace Core::SysMod {
namespace {

using qmvlk_test::FakePort;
using qmvlk_test::ScopedPort;

class CsmiPassThroughTest : public ::testing::Test {
 protected:
  CsmiPassThroughTest() : m_port(std::make_shared<FakePort>()), m_scoped(m_port) {
    EXPECT_TRUE(m_node.OpenPath("/dev/mpt2ctl:3", false));
  }

  // Keeps a copy of every CSMI buffer the driver sees, and lets answer
  // change it as the driver would.
  void Capture(std::function<void(std::uint8_t*)> answer = nullptr) {
    m_port->onIoctl = [this, answer](unsigned long request, void* arg) {
      auto* b = static_cast<std::uint8_t*>(arg);
      std::uint32_t length;
      std::memcpy(&length, b + 4, 4);
      m_requests.push_back(request);
      m_buffers.emplace_back(b, b + length);
      if (answer) answer(b);
      return 0;
    };
  }

  std::shared_ptr<FakePort> m_port;
  ScopedPort m_scoped;
  DeviceNode m_node;
  std::vector<unsigned long> m_requests;
  std::vector<std::vector<std::uint8_t>> m_buffers;
};

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(CsmiPassThroughTest, ControlNodeNumberReachesTheHeader) {
  Capture();
  EXPECT_EQ(m_port->opens.back().path, "/dev/mpt2ctl");
  CSMIContext context;
  ASSERT_TRUE(CSMIGetControllerConfig(context, m_node));
  ASSERT_EQ(m_requests.back(), 0xCC770002ul);
  const auto& b = m_buffers.back();
  EXPECT_EQ(Get32(b, 0), 3u);    // controller number
  EXPECT_EQ(Get32(b, 4), 200u);  // length
  EXPECT_EQ(Get32(b, 12), 60u);  // timeout
}

TEST_F(CsmiPassThroughTest, SspBufferFollowsTheDirection) {
  struct Case {
    std::uint32_t direction;
    std::uint32_t flags;
    std::uint16_t headerDirection;
    bool dataIn, dataOut;
  } cases[] = {
      {Interface::SysMod::Command::kDirectionIn, 1, 0, true, false},
      {Interface::SysMod::Command::kDirectionOut, 2, 1, false, true},
      {Interface::SysMod::Command::kDirectionInOut, 2, 1, true, true},
      {Interface::SysMod::Command::kDirectionNone, 4, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    m_buffers.clear();
    Capture([](std::uint8_t* b) {
      std::uint32_t total;
      std::memcpy(&total, b + 4, 4);
      if (total > 360) std::memset(b + 360, 0xD0, total - 360);
      const std::uint32_t transferred = total - 360;
      std::memcpy(b + 356, &transferred, 4);
      b[97] = 0;
    });
    CSMITarget target;
    target.phy = 5;
    target.sasAddress[0] = 0x50;
    target.sasAddress[7] = 0x07;
    const std::uint8_t cdb[10] = {0x28, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    std::uint8_t data[16];
    std::memset(data, 0xA5, sizeof data);
    std::uint32_t length = c.direction == Interface::SysMod::Command::kDirectionNone ? 0 : 16;
    std::uint8_t status = 0xFF;
    CSMIContext context;
    ASSERT_TRUE(CSMISSPPassThrough(context, m_node, c.direction, target, cdb, sizeof cdb, data, length, nullptr, 0,
                                   status));
    const auto& b = m_buffers.back();
    ASSERT_EQ(b.size(), 360u + (c.direction == Interface::SysMod::Command::kDirectionNone ? 0 : 16));
    EXPECT_EQ(Get32(b, 60), c.flags);
    EXPECT_EQ(b[16], c.headerDirection);
    EXPECT_EQ(b[20], 5);
    EXPECT_EQ(b[21], 0xFF);
    EXPECT_EQ(b[24], 0x50);
    EXPECT_EQ(b[31], 0x07);
    EXPECT_EQ(b[40], 10);
    EXPECT_EQ(b[44], 0x28);
    if (length > 0) {
      EXPECT_EQ(b[360], c.dataOut ? 0xA5 : 0x00);
    }
    EXPECT_EQ(data[0], c.dataIn ? 0xD0 : 0xA5);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(CsmiPassThroughTest, ShortTransferAndSenseAreBoundedByWhatCameBack) {
  Capture([](std::uint8_t* b) {
    std::memset(b + 360, 0x11, 512);
    const std::uint32_t transferred = 100;
    std::memcpy(b + 356, &transferred, 4);
    b[96] = 2;  // sense data present
    b[97] = 2;  // CHECK CONDITION
    b[98] = 0;
    b[99] = 18;
    b[100] = 0x70;
    b[102] = 0x03;
  });
  std::vector<std::uint8_t> data(512, 0);
  std::uint8_t sense[40];
  std::memset(sense, 0xEE, sizeof sense);
  std::uint32_t length = 512;
  std::uint8_t status = 0;
  CSMIContext context;
  const std::uint8_t cdb[6] = {0x08, 0, 0, 0, 1, 0};
  EXPECT_TRUE(CSMISSPPassThrough(context, m_node, 0, CSMITarget{}, cdb, sizeof cdb, data.data(), length, sense,
                                 sizeof sense, status));
  EXPECT_EQ(length, 100u);
  EXPECT_EQ(data[99], 0x11);
  EXPECT_EQ(data[100], 0x00);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(sense[0], 0x70);
  EXPECT_EQ(sense[2], 0x03);
  EXPECT_EQ(sense[18], 0xEE);  // only the 18 bytes the device sent
}

// A response length beyond the 256-byte response area copies only that
// area: the bytes after it are the transfer count and the data.
TEST_F(CsmiPassThroughTest, SenseStaysInsideTheResponseArea) {
  Capture([](std::uint8_t* b) {
    b[96] = 2;     // sense data present
    b[98] = 0x04;  // response length 1024
    b[99] = 0x00;
    std::memset(b + 100, 0x5E, 256);
  });
  std::vector<std::uint8_t> sense(1024, 0xEE);
  std::uint32_t length = 0;
  std::uint8_t status = 0xFF;
  CSMIContext context;
  const std::uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
  EXPECT_TRUE(CSMISSPPassThrough(context, m_node, Interface::SysMod::Command::kDirectionNone, CSMITarget{}, cdb,
                                 sizeof cdb, nullptr, length, sense.data(), static_cast<std::uint32_t>(sense.size()),
                                 status));
  EXPECT_EQ(sense[255], 0x5E);
  EXPECT_EQ(sense[256], 0xEE);
}

// A CDB longer than the 16-byte field is carried as its first 16 bytes,
// and the length field says 16: told as 20, the driver would send the
// flags that follow the field as the command's last bytes.
TEST_F(CsmiPassThroughTest, TheCdbLengthFieldNeverCountsPastTheCdbField) {
  Capture();
  std::uint8_t cdb[20];
  for (std::uint8_t i = 0; i < sizeof cdb; ++i) cdb[i] = static_cast<std::uint8_t>(0xA0 + i);
  std::uint32_t length = 0;
  std::uint8_t status = 0;
  CSMIContext context;
  ASSERT_TRUE(CSMISSPPassThrough(context, m_node, Interface::SysMod::Command::kDirectionNone, CSMITarget{}, cdb,
                                 sizeof cdb, nullptr, length, nullptr, 0, status));
  const auto& b = m_buffers.back();
  EXPECT_EQ(b[40], 16);
  EXPECT_EQ(std::memcmp(b.data() + 44, cdb, 16), 0);
  EXPECT_EQ(Get32(b, 60), 4u);  // the flags stay the flags
}

TEST_F(CsmiPassThroughTest, FailuresCarryTheirReason) {
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
  std::uint8_t data[36];
  {
    SCOPED_TRACE("driver return code");
    Capture([](std::uint8_t* b) {
      const std::uint32_t code = 0x2002;
      std::memcpy(b + 8, &code, 4);
      b[97] = 0x08;
    });
    std::uint32_t length = sizeof data;
    std::uint8_t status = 0;
    CSMIContext context;
    EXPECT_FALSE(CSMISSPPassThrough(context, m_node, 0, CSMITarget{}, cdb, 6, data, length, nullptr, 0, status));
    EXPECT_EQ(status, 0x08);
    EXPECT_EQ(context.lowLevelStatus, 0u);
  }
  {
    SCOPED_TRACE("ioctl errno");
    m_port->onIoctl = [](unsigned long, void*) { return -ENODEV; };
    std::uint32_t length = sizeof data;
    std::uint8_t status = 0;
    CSMIContext context;
    EXPECT_FALSE(CSMISSPPassThrough(context, m_node, 0, CSMITarget{}, cdb, 6, data, length, nullptr, 0, status));
    EXPECT_EQ(context.lowLevelStatus, static_cast<std::uint32_t>(ENODEV));
  }
  {
    SCOPED_TRACE("node not open");
    m_port->openErrors["/dev/mpt2ctl"] = ENOENT;
    DeviceNode closed;
    closed.OpenPath("/dev/mpt2ctl:0", false);
    std::uint32_t length = sizeof data;
    std::uint8_t status = 0;
    CSMIContext context;
    EXPECT_FALSE(CSMISSPPassThrough(context, closed, 0, CSMITarget{}, cdb, 6, data, length, nullptr, 0, status));
    EXPECT_EQ(context.lowLevelStatus, static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(CSMIDeviceRequest(context, closed, CSMITarget{}, 1));
  }
}

TEST_F(CsmiPassThroughTest, OnlyTheControlNodeWithItsNumberCarriesCsmi) {
  Capture();
  struct Case {
    const char* path;
    bool control;
  } cases[] = {{"/dev/mpt2ctl:0", true}, {"/dev/mpt2ctl:2:CSMIDEVID:9", true}, {"/dev/mpt2ctl", false},
               {"/dev/zrdrv-c0d0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_requests.clear();
    DeviceNode node;
    ASSERT_TRUE(node.OpenPath(c.path, false));
    EXPECT_EQ(IsCSMIControlNode(node), c.control);
    CSMIContext context;
    EXPECT_EQ(CSMIGetDriverInfo(context, node), c.control);
    std::uint32_t length = 0;
    std::uint8_t status = 0;
    const std::uint8_t cdb[6] = {};
    EXPECT_EQ(CSMISSPPassThrough(context, node, 5, CSMITarget{}, cdb, 6, nullptr, length, nullptr, 0, status),
              c.control);
    EXPECT_EQ(m_requests.size(), c.control ? 2u : 0u);
    if (!c.control) {
      EXPECT_EQ(context.lowLevelStatus, kRefusedPath);
    }
  }
}

TEST_F(CsmiPassThroughTest, DeviceRequestByteChoosesTheCode) {
  Capture();
  CSMITarget target;
  ASSERT_TRUE(ParseCSMITarget("2:5000C50000000101", target));
  CSMIContext context;
  EXPECT_TRUE(CSMIDeviceRequest(context, m_node, target, 0));
  EXPECT_TRUE(CSMIDeviceRequest(context, m_node, target, 1));
  ASSERT_EQ(m_requests.size(), 2u);
  EXPECT_EQ(m_requests[0], 0xCC770032ul);
  EXPECT_EQ(m_requests[1], 0xCC770031ul);
  EXPECT_EQ(m_buffers[0].size(), 92u);
  EXPECT_EQ(m_buffers[0][20], 0x50);
  EXPECT_EQ(m_buffers[0][27], 0x01);

  CSMITarget ignored;
  EXPECT_FALSE(ParseCSMITarget("5000C50000000101", ignored));
  EXPECT_FALSE(ParseCSMITarget(":5000C50000000101", ignored));
  EXPECT_FALSE(ParseCSMITarget("2:5000C500", ignored));
  EXPECT_FALSE(ParseCSMITarget("2x:5000C50000000101", ignored));
}

}  // namespace
}  // namespace Core::SysMod
