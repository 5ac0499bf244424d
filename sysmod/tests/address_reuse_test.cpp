// Requests to several devices in turn: each one reaches the node and LUN of
// its own address, whichever addresses were sent to just before it (the
// split fields of recent addresses are kept between requests).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_port.h"
#include "sysmod/driver_records.h"
#include "sysmod/entry_points.h"

namespace Core::SysMod {
namespace {

namespace Cmd = Interface::SysMod::Command;
using qmvlk_test::FakePort;
using qmvlk_test::ScopedPort;

struct Device {
  const char* node;
  const char* protocol;
  std::uint8_t lun[8];
};

std::string Address(const Device& device) {
  AddressFields fields;
  fields[kFieldAdapterKey] = "zr0";
  fields[kFieldNodePath] = device.node;
  fields[kFieldTransportMode] = "0";
  fields[kFieldProtocolAddress] = device.protocol;
  return JoinDeviceAddress(fields);
}

TEST(AddressReuseTest, EveryRequestReachesItsOwnDeviceWhateverWasSentBefore) {
  auto port = std::make_shared<FakePort>();
  ScopedPort scoped(port);
  std::vector<std::vector<std::uint8_t>> luns;
  port->onIoctl = [&](unsigned long request, void* arg) {
    if (request == ZRDRV_PASSTHRU) {
      const auto* record = static_cast<const ZrdrvPassThruNative*>(arg);
      luns.emplace_back(record->head.lun, record->head.lun + 8);
    }
    return 0;
  };
  const Device devices[] = {
      {"/dev/zr0", "KVSI:0000000000000000", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"/dev/zr0", "KVSI:0000004000000001", {0, 0, 0, 0x40, 0, 0, 0, 1}},
      {"/dev/zr0", "KVSI:0000004000000002", {0, 0, 0, 0x40, 0, 0, 0, 2}},
      {"/dev/zr1", "KVSI:0000004000000001", {0, 0, 0, 0x40, 0, 0, 0, 1}},
  };
  // Runs of one device, alternation of two, a third breaking in, and the
  // oldest coming back after two others.
  const int order[] = {0, 0, 1, 0, 1, 2, 1, 0, 3, 2, 0, 3, 3, 1};
  std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
  std::uint8_t data[36] = {};
  for (int index : order) {
    Cmd::SCSIRequest request{};
    request.direction = Cmd::kDirectionIn;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.buffer = data;
    request.length = sizeof data;
    ASSERT_TRUE(SendSCSIRequest(Address(devices[index]), &request)) << index;
  }
  ASSERT_EQ(port->opens.size(), std::size(order));
  ASSERT_EQ(luns.size(), std::size(order));
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    const Device& device = devices[order[i]];
    EXPECT_EQ(port->opens[i].path, device.node);
    EXPECT_EQ(std::memcmp(luns[i].data(), device.lun, 8), 0);
  }
}

}  // namespace
}  // namespace Core::SysMod
