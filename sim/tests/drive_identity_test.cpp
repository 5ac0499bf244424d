// A drive made from its identity answers every command as the drive made
// from the description that identity stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/simulated_drive.h"

namespace Sim {
namespace {

struct Answer {
  std::uint8_t scsiStatus = 0;
  std::vector<std::uint8_t> sense;
  std::size_t transferred = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const Answer&) const = default;
};

Answer Execute(SimulatedDrive& drive, const std::vector<std::uint8_t>& cdb) {
  std::vector<std::uint8_t> buffer(4096, 0xA5);
  ScsiExchange exchange;
  exchange.cdb = cdb;
  exchange.direction = ScsiExchange::Direction::kFromDevice;
  exchange.data = buffer.data();
  exchange.dataLength = buffer.size();
  drive.Execute(exchange);
  return {exchange.scsiStatus, exchange.sense, exchange.transferred, buffer};
}

TEST(DriveIdentityTest, ADriveMadeFromItsIdentityAnswersAsOneMadeFromItsDescription) {
  DriveIdentity plain;
  plain.sasAddress = {0x50, 0x01, 0xE5, 0xC0, 0x12, 0x34, 0x00, 0x07};
  plain.vendor = "CORVEX";
  plain.product = "SD1200";
  plain.revision = "C101";
  plain.serialNumber = "CVXL000007";
  plain.sizeBlocks = 2344225968;
  plain.blockSize = 512;

  DriveIdentity sparse;  // a one-word model, no revision or serial number, no block size
  sparse.sata = true;
  sparse.product = "SSD960";
  sparse.sizeBlocks = 8589934592;

  DriveIdentity extras = plain;
  extras.blockSize = 4096;
  extras.extras = {{"logs", {{"temperature", 41}, {"wear", {{"powerOnHours", 1200}}}}},
                   {"sanitize", nlohmann::json::object()},
                   {"modePages", {"1C0A00000000000000000000"}}};

  const std::vector<std::vector<std::uint8_t>> cdbs = {
      {0x12, 0x00, 0x00, 0x00, 0xFF, 0x00},                                      // INQUIRY
      {0x12, 0x01, 0x00, 0x00, 0xFF, 0x00},                                      // supported pages
      {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00},                                      // serial number
      {0x12, 0x01, 0x83, 0x00, 0xFF, 0x00},                                      // device identification
      {0x12, 0x01, 0xB1, 0x00, 0xFF, 0x00},                                      // block device characteristics
      {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},                                         // READ CAPACITY (10)
      {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0},                 // READ CAPACITY (16)
      {0x5A, 0x00, 0x3F, 0, 0, 0, 0, 0x10, 0x00, 0},                             // MODE SENSE (10), all pages
      {0x4D, 0x00, 0x00, 0, 0, 0, 0, 0x10, 0x00, 0},                             // LOG SENSE, supported pages
      {0x4D, 0x00, 0x0D, 0, 0, 0, 0, 0x10, 0x00, 0},                             // LOG SENSE, temperature
      {0x48, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},                                      // SANITIZE, no data
      {0x85, 0x08, 0x0E, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0xA0, 0xEC, 0},       // ATA IDENTIFY DEVICE
      {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0},                                         // READ (10)
  };
  for (const DriveIdentity* identity : {&plain, &sparse, &extras}) {
    SCOPED_TRACE(identity->Description().dump());
    SimulatedDrive made(*identity);
    std::string error;
    SimulatedDrive described(identity->Description(), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(made.GetType(), described.GetType());
    EXPECT_EQ(made.SasAddress(), described.SasAddress());
    for (const auto& cdb : cdbs) {
      SCOPED_TRACE(static_cast<int>(cdb[0]));
      EXPECT_TRUE(Execute(made, cdb) == Execute(described, cdb));
    }
  }
}

}  // namespace
}  // namespace Sim
