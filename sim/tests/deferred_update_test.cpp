// The simulated controller's deferred drive updates: a package is queued
// only when it came in order, whole, with its checksums, the drive's
// serial number and an image the drive lists; anything else is refused and
// nothing is saved.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/deferred_update.h"

namespace {

using Sim::DeferredUpdates;
using Sim::ScsiExchange;

void Put32(std::vector<std::uint8_t>& p, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Crc(const std::vector<std::uint8_t>& p, std::size_t at, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(0L, p.data() + at, static_cast<uInt>(length)));
}

// A package of one TEST UNIT READY step and 100 image bytes for the drive
// of that serial number, its checksums right.
std::vector<std::uint8_t> Package(const std::string& serial) {
  std::vector<std::uint8_t> p(204 + 40 + 100, 0);
  Put32(p, 0, 0x436C4272);
  Put32(p, 4, 48);
  Put32(p, 12, 48);
  Put32(p, 16, 44);
  Put32(p, 24, 92);
  Put32(p, 28, 152);
  Put32(p, 36, 244);
  Put32(p, 40, 100);
  Put32(p, 48, 44);
  Put32(p, 92, 112);
  for (std::size_t i = 0; i < 20; ++i) p[172 + i] = i < serial.size() ? static_cast<std::uint8_t>(serial[i]) : 0;
  Put32(p, 192, 112);
  Put32(p, 196, 1);
  Put32(p, 200, 40);
  p[204] = 0x53;
  p[204 + 23] = 6;
  for (std::size_t i = 244; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i);
  return p;
}

void Seal(std::vector<std::uint8_t>& p) {
  Put32(p, 20, Crc(p, 48, 44));
  Put32(p, 32, Crc(p, 92, 152));
  Put32(p, 44, Crc(p, 244, p[40] | p[41] << 8));
  Put32(p, 8, Crc(p, 12, 36));
}

// ASC of the answer; 0 when taken.
int Asc(const ScsiExchange& exchange) { return exchange.sense.size() > 12 ? exchange.sense[12] : 0; }

int Chunk(DeferredUpdates& updates, std::uint16_t drive, std::uint8_t count, std::uint8_t number,
          std::vector<std::uint8_t> data) {
  data.resize(32768, 0);
  ScsiExchange exchange;
  exchange.direction = ScsiExchange::Direction::kToDevice;
  exchange.data = data.data();
  exchange.dataLength = data.size();
  updates.Collect(drive, count, number, exchange);
  return Asc(exchange);
}

// The drive of that number and serial number, listing the 100 image bytes
// of Package as revision NEW1.
Sim::PhysicalDrive ListingDrive(std::uint16_t number, const std::string& serial) {
  Sim::PhysicalDrive drive;
  drive.number = number;
  drive.serialNumber = serial;
  const std::vector<std::uint8_t> package = Package(serial);
  drive.extra["details"]["flash"]["images"] =
      nlohmann::json::array({{{"size", 100}, {"crc32", Crc(package, 244, 100)}, {"revision", "NEW1"}}});
  return drive;
}

int Queue(DeferredUpdates& updates, Sim::Controller& controller, std::uint16_t drive) {
  std::uint8_t word[4] = {2, 0, 0, 0};
  ScsiExchange exchange;
  exchange.direction = ScsiExchange::Direction::kToDevice;
  exchange.data = word;
  exchange.dataLength = sizeof word;
  updates.Queue(controller, drive, exchange);
  return Asc(exchange);
}

TEST(DeferredUpdateTest, OnlyAWholeSoundPackageForTheDriveIsQueued) {
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;  // after sealing
    int asc;
  } kCases[] = {
      {"sound", [](std::vector<std::uint8_t>&) {}, 0},
      {"another magic", [](std::vector<std::uint8_t>& p) { p[0] ^= 1; }, 0x26},
      {"an image byte changed", [](std::vector<std::uint8_t>& p) { p[300] ^= 1; }, 0x26},
      {"a request byte changed", [](std::vector<std::uint8_t>& p) { p[100] ^= 1; }, 0x26},
      {"a data size past the package", [](std::vector<std::uint8_t>& p) {
         Put32(p, 40, 40000);
         Seal(p);
       }, 0x26},
      {"another drive's serial number", [](std::vector<std::uint8_t>& p) {
         p[172] = 'X';
         Seal(p);
       }, 0x26},
      // The drive checks the image the package carries as it checks one it
      // takes at once: a foreign or cut one is refused as a bad image.
      {"a foreign image, sealed", [](std::vector<std::uint8_t>& p) {
         p[300] ^= 1;
         Seal(p);
       }, 0x2C},
      {"a cut image, sealed", [](std::vector<std::uint8_t>& p) {
         p.resize(p.size() - 10);
         Put32(p, 40, 90);
         Seal(p);
       }, 0x2C},
  };
  for (const auto& c : kCases) {
    Sim::Controller controller;
    controller.physicalDrives.push_back(ListingDrive(261, "SER261"));
    std::vector<std::uint8_t> package = Package("SER261");
    Seal(package);
    c.spoil(package);
    DeferredUpdates updates;
    ASSERT_EQ(Chunk(updates, 261, 1, 1, package), 0) << c.name;
    EXPECT_EQ(Queue(updates, controller, 261), c.asc) << c.name;
    const nlohmann::json& details = controller.physicalDrives[0].extra;
    EXPECT_EQ(details["details"].contains("deferredUpdate"), c.asc == 0) << c.name;
    if (c.asc == 0) {
      EXPECT_EQ(details["details"]["deferredUpdate"]["size"], 344);
      EXPECT_EQ(details["details"]["deferredUpdate"]["revision"], "NEW1");
      EXPECT_EQ(details["details"]["deferredUpdate"]["instructions"], nlohmann::json::array({"TEST UNIT READY"}));
    }
  }
}

TEST(DeferredUpdateTest, ChunksComeInOrderForOneDriveOrAreDropped) {
  Sim::Controller controller;
  controller.physicalDrives.push_back(ListingDrive(5, "SER5"));
  std::vector<std::uint8_t> package = Package("SER5");
  Seal(package);
  DeferredUpdates updates;
  EXPECT_EQ(Chunk(updates, 5, 2, 2, package), 0x2C);  // not the first
  EXPECT_EQ(Chunk(updates, 5, 2, 1, package), 0);
  EXPECT_EQ(Chunk(updates, 6, 2, 2, package), 0x2C);  // another drive's
  EXPECT_EQ(Queue(updates, controller, 5), 0x26);     // the collection is gone
  EXPECT_EQ(Chunk(updates, 5, 2, 1, package), 0);
  EXPECT_EQ(Queue(updates, controller, 5), 0x26);  // one chunk of two
  EXPECT_FALSE(controller.physicalDrives[0].extra["details"].contains("deferredUpdate"));
}

}  // namespace
