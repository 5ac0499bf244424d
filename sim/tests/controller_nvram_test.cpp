// The simulated controller's NVRAMs (0x46): a read answers the saved
// contents, zeros where none are saved, and leaves the controller as it
// was; a write keeps the image it was sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/controller_nvram.h"

namespace {

using Sim::ScsiExchange;

// A controller whose box on bus 0 has bays: NVRAM 4 is there.
Sim::Controller WithBays() {
  Sim::Controller controller;
  controller.extra["information"]["identify"]["features"] = {3, 60, 0, 6};
  controller.enclosures.resize(1);
  controller.enclosures[0].bays = 8;
  return controller;
}

std::vector<std::uint8_t> Read(Sim::Controller& controller, bool& changed) {
  std::vector<std::uint8_t> bytes(256, 0xEE);
  ScsiExchange exchange;
  exchange.direction = ScsiExchange::Direction::kFromDevice;
  exchange.data = bytes.data();
  exchange.dataLength = bytes.size();
  Sim::NvramPassThrough(controller, 0x04000000, exchange);
  EXPECT_TRUE(exchange.sense.empty());
  changed = exchange.modelChanged;
  return bytes;
}

// The controller's data is compared whole: a read that made an empty
// "nvram" entry would have it saved with the next change of the run.
TEST(ControllerNvramTest, ReadAnswersTheContentsAndLeavesTheControllerAsItWas) {
  Sim::Controller controller = WithBays();
  const nlohmann::json before = controller.extra;
  bool changed = true;
  EXPECT_EQ(Read(controller, changed), std::vector<std::uint8_t>(256, 0));
  EXPECT_FALSE(changed);
  EXPECT_EQ(controller.extra, before);

  std::vector<std::uint8_t> image(256);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  ScsiExchange write;
  write.direction = ScsiExchange::Direction::kToDevice;
  write.data = image.data();
  write.dataLength = image.size();
  Sim::NvramPassThrough(controller, 0x04010000, write);
  EXPECT_TRUE(write.modelChanged);
  const nlohmann::json written = controller.extra;
  EXPECT_EQ(Read(controller, changed), image);
  EXPECT_FALSE(changed);
  EXPECT_EQ(controller.extra, written);
}

}  // namespace
