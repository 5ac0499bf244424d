// The simulated controller's component images (0x6C): a component that is
// not there refuses the image and keeps nothing; one that is there keeps
// the image it was sent, and no other component does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/component_flash.h"

namespace {

using nlohmann::json;
using Sim::ScsiExchange;

// Slot 3 of flash-lab.json in small: the cache installed, a backplane in
// box 1 but none in box 0, drive 261 with an authenticated carrier and
// drive 5 with one that is not.
Sim::Controller Lab() {
  Sim::Controller controller;
  controller.extra["information"]["identify"]["features"] = {3, 60, 0, 6};
  controller.enclosures.resize(2);
  controller.enclosures[1].extra["environment"]["backplane"] = {{"application", 3}};
  Sim::PhysicalDrive authenticated;
  authenticated.number = 261;
  authenticated.extra["details"]["authentication"] = {{"carrier", 1}};
  Sim::PhysicalDrive refused;
  refused.number = 5;
  refused.extra["details"]["authentication"] = {{"carrier", 3}};
  controller.physicalDrives = {authenticated, refused};
  return controller;
}

// Sends an image of size bytes; the ASC of the refusal, 0 when taken.
int Send(Sim::Controller& controller, std::uint32_t block, std::uint8_t driveHigh, std::size_t size) {
  std::vector<std::uint8_t> image(size, 0x5A);
  ScsiExchange exchange;
  exchange.direction = ScsiExchange::Direction::kToDevice;
  exchange.data = image.data();
  exchange.dataLength = image.size();
  Sim::FlashComponent(controller, block, driveHigh, exchange);
  return exchange.sense.size() > 12 ? exchange.sense[12] : 0;
}

TEST(ComponentFlashTest, ComponentsThatAreNotThereRefuseAndKeepNothing) {
  const struct {
    const char* what;
    std::uint32_t block;
    std::uint8_t driveHigh;
    std::size_t size;
  } kCases[] = {
      {"a box without a backplane", 0x00020000, 0, 10},
      {"a box the controller does not have", 0x07020000, 0, 10},
      {"a carrier that did not authenticate", 0x05010000, 0, 10},
      {"a drive number no drive has", 0x06010000, 1, 10},
      {"a component kind that does not exist", 0x00030000, 0, 10},
      {"the low bytes of the block set", 0x00000001, 0, 10},
      {"an empty image", 0x05010000, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Sim::Controller controller = Lab();
    const Sim::Controller before = controller;
    EXPECT_EQ(Send(controller, c.block, c.driveHigh, c.size), 0x24);
    EXPECT_EQ(controller.extra, before.extra);
    EXPECT_EQ(controller.enclosures[1].extra, before.enclosures[1].extra);
    for (std::size_t i = 0; i < controller.physicalDrives.size(); ++i)
      EXPECT_EQ(controller.physicalDrives[i].extra, before.physicalDrives[i].extra);
  }
  Sim::Controller noCache = Lab();
  noCache.extra["information"]["identify"]["features"][3] = 2;  // supported, not installed
  EXPECT_EQ(Send(noCache, 0, 0, 10), 0x24);
}

TEST(ComponentFlashTest, TheNamedComponentKeepsTheImage) {
  Sim::Controller controller = Lab();
  ASSERT_EQ(Send(controller, 0x05010000, 1, 300), 0);
  EXPECT_EQ(controller.physicalDrives[0].extra["details"]["authentication"]["lastImage"]["size"], 300);
  EXPECT_FALSE(controller.extra["information"].contains("flash"));
  ASSERT_EQ(Send(controller, 0x01020000, 0, 20), 0);
  EXPECT_EQ(controller.enclosures[1].extra["environment"]["backplane"]["lastImage"]["size"], 20);
  ASSERT_EQ(Send(controller, 0, 0, 40000), 0);
  EXPECT_EQ(controller.extra["information"]["flash"]["fbwc"]["lastImage"]["size"], 40000);
}

}  // namespace
