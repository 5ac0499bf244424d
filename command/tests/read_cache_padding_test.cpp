// Answers kept by the controller read cache without their trailing zeros:
// a read served from memory gets every byte of the answer and of its
// sense data, the zeros past the kept bytes included, whatever its buffers
// held before.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "command/command_layer.h"
#include "command/read_cache.h"
#include "command/tests/fake_controller.h"

namespace {

namespace Cmd = Interface::SysMod::Command;
namespace CM = Interface::CommandMod;

const std::string kController = qmvlk_test::FakeAddress();

constexpr std::uint8_t kGarbage = 0xA5;

struct Read {
  Read(bool scsi, std::uint32_t length) : data(length, kGarbage) {
    std::memset(sense, kGarbage, sizeof sense);
    if (scsi) {
      std::memset(&scsiRequest, 0, sizeof scsiRequest);
      scsiRequest.direction = Cmd::kDirectionIn;
      scsiRequest.cdb = cdb;
      scsiRequest.cdbLength = sizeof cdb;
      scsiRequest.buffer = data.data();
      scsiRequest.length = length;
      scsiRequest.sense = sense;
      scsiRequest.senseLength = sizeof sense;
    } else {
      std::memset(&bmicRequest, 0, sizeof bmicRequest);
      bmicRequest.direction = Cmd::kDirectionIn;
      bmicRequest.opcode = 0x11;
      bmicRequest.buffer = data.data();
      bmicRequest.length = length;
      bmicRequest.sense = sense;
      bmicRequest.senseLength = sizeof sense;
    }
    this->scsi = scsi;
  }
  bool Send() {
    return scsi ? CM::SendSCSIRequest(kController, &scsiRequest, false, false)
                : CM::SendBMICRequest(kController, &bmicRequest, false, false);
  }
  bool scsi;
  Cmd::BMICRequest bmicRequest;
  Cmd::SCSIRequest scsiRequest;
  std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0x60, 0};  // INQUIRY
  std::vector<std::uint8_t> data;
  std::uint8_t sense[32] = {};
};

struct Case {
  const char* what;
  bool scsi;
  std::uint32_t answered;  // bytes the device writes before zeros
  std::uint32_t length;    // buffer of the first read
  std::uint32_t again;     // buffer of the read served from memory
};

class ReadCachePaddingTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    CM::CreateControllerCacheState(kController);
    const std::uint32_t answered = GetParam().answered;
    scope.controller->respond = [answered](const qmvlk_test::Exchange& exchange, std::uint8_t* data) {
      if (data != nullptr) {
        std::memset(data, 0, exchange.length);
        for (std::uint32_t i = 0; i < answered && i < exchange.length; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
      }
      return qmvlk_test::Answer{};
    };
  }
  void TearDown() override { CM::SetCommandCacheEnabled(false); }
  qmvlk_test::FakeControllerScope scope;
};

TEST_P(ReadCachePaddingTest, ServedReadGetsTheZerosOfTheAnswer) {
  const Case& c = GetParam();
  Read first(c.scsi, c.length);
  ASSERT_TRUE(first.Send());
  Read second(c.scsi, c.again);
  ASSERT_TRUE(second.Send());
  EXPECT_EQ(scope.controller->exchanges.size(), 1u) << c.what;
  std::vector<std::uint8_t> expected(first.data.begin(), first.data.begin() + c.again);
  EXPECT_EQ(second.data, expected) << c.what;
  EXPECT_EQ(std::memcmp(second.sense, first.sense, sizeof first.sense), 0) << c.what;

  // A read longer than the answer is still sent to the device.
  Read longer(c.scsi, c.length + 1);
  ASSERT_TRUE(longer.Send());
  EXPECT_EQ(scope.controller->exchanges.size(), 2u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadCachePaddingTest,
    ::testing::Values(Case{"bmic, zeros after data", false, 40, 512, 512},
                      Case{"bmic, shorter read past the data", false, 40, 512, 100},
                      Case{"bmic, shorter read inside the data", false, 40, 512, 20},
                      Case{"bmic, all zeros", false, 0, 512, 512},
                      Case{"bmic, no zeros at the end", false, 512, 512, 512},
                      Case{"scsi, zeros after data", true, 36, 96, 96},
                      Case{"scsi, all zeros", true, 0, 96, 50}));

}  // namespace
