// The simulated controller's collection of a firmware image: segments are
// taken only in order, whole but the last, and a flash takes only a
// complete collection of an image the controller lists.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "sim/controller_flash.h"

namespace {

using Sim::FlashCollection;
using Sim::ScsiExchange;

std::uint32_t Block(std::uint16_t number, std::uint16_t count) {
  return static_cast<std::uint32_t>(count >> 8) << 24 | static_cast<std::uint32_t>(number >> 8) << 16 |
         static_cast<std::uint32_t>(count & 0xFF) << 8 | (number & 0xFF);
}

// Sends one segment; the ASC of the refusal, 0 when taken.
int Collect(FlashCollection& collection, std::uint16_t number, std::uint16_t count, std::vector<std::uint8_t> data) {
  ScsiExchange exchange;
  exchange.direction = ScsiExchange::Direction::kToDevice;
  exchange.data = data.data();
  exchange.dataLength = data.size();
  collection.Collect(Block(number, count), exchange);
  return exchange.sense.size() > 12 ? exchange.sense[12] : 0;
}

int Flash(FlashCollection& collection, Sim::Controller& controller, std::uint32_t block) {
  ScsiExchange exchange;
  collection.Flash(controller, block, exchange);
  return exchange.sense.size() > 12 ? exchange.sense[12] : 0;
}

Sim::Controller ListingImage(const std::vector<std::uint8_t>& image) {
  Sim::Controller controller;
  const auto crc = static_cast<std::uint32_t>(crc32(0L, image.data(), static_cast<uInt>(image.size())));
  controller.extra["information"]["flash"]["images"] =
      nlohmann::json::array({{{"size", image.size()}, {"crc32", crc}, {"version", "1.70"}}});
  return controller;
}

TEST(ControllerFlashTest, SegmentsOutOfOrderOrOfTheWrongLengthDropTheCollection) {
  const std::vector<std::uint8_t> whole(16384, 1);
  const struct {
    const char* name;
    std::uint16_t secondNumber;
    std::uint16_t secondCount;
    std::size_t firstLength;
  } kCases[] = {
      {"a number skipped", 3, 3, 16384},
      {"a number repeated", 1, 3, 16384},  // opens a new collection: taken
      {"another count", 2, 4, 16384},
      {"a short segment before the last", 2, 3, 100},
  };
  for (const auto& c : kCases) {
    FlashCollection collection;
    const std::vector<std::uint8_t> first(c.firstLength, 1);
    const int firstAsc = Collect(collection, 1, 3, first);
    const int secondAsc = firstAsc == 0 ? Collect(collection, c.secondNumber, c.secondCount, whole) : 0;
    const bool refused = firstAsc == 0x24 || secondAsc == 0x24;
    EXPECT_EQ(refused, c.secondNumber != 1) << c.name;
    // After a refusal only a new first segment is taken.
    if (refused) {
      EXPECT_EQ(Collect(collection, 2, 3, whole), 0x24) << c.name;
    }
  }
  FlashCollection collection;
  EXPECT_EQ(Collect(collection, 1, 2, whole), 0);
  EXPECT_EQ(Collect(collection, 2, 2, std::vector<std::uint8_t>(16385, 3)), 0x24);  // a last segment too long
}

TEST(ControllerFlashTest, OnlyACompleteListedImageBecomesThePendingVersion) {
  std::vector<std::uint8_t> image(16384 + 100, 7);
  Sim::Controller controller = ListingImage(image);
  const std::vector<std::uint8_t> first(image.begin(), image.begin() + 16384);
  const std::vector<std::uint8_t> last(image.begin() + 16384, image.end());

  FlashCollection collection;
  EXPECT_EQ(Collect(collection, 1, 2, first), 0);
  EXPECT_EQ(Flash(collection, controller, 0), 0x2C);  // one segment short
  EXPECT_FALSE(controller.extra["information"]["flash"].contains("pendingVersion"));

  EXPECT_EQ(Collect(collection, 1, 2, first), 0);
  EXPECT_EQ(Collect(collection, 2, 2, last), 0);
  EXPECT_EQ(Flash(collection, controller, 2), 0x24);  // ZIRL on a controller without it
  EXPECT_EQ(Flash(collection, controller, 0), 0x2C);  // the refused flash emptied the collection

  std::vector<std::uint8_t> changed = last;
  changed[5] ^= 1;
  EXPECT_EQ(Collect(collection, 1, 2, first), 0);
  EXPECT_EQ(Collect(collection, 2, 2, changed), 0);
  EXPECT_EQ(Flash(collection, controller, 0), 0x2C);  // not an image the controller lists

  EXPECT_EQ(Collect(collection, 1, 2, first), 0);
  EXPECT_EQ(Collect(collection, 2, 2, last), 0);
  EXPECT_EQ(Flash(collection, controller, 0), 0);
  EXPECT_EQ(controller.extra["information"]["flash"]["pendingVersion"], "1.70");
  EXPECT_EQ(controller.extra["information"]["flash"]["lastImage"]["size"], image.size());
}

}  // namespace
