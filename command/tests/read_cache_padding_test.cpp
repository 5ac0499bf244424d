// Answers kept by the controller read cache without their runs of zeros:
// a read served from memory gets every byte of the answer and of its
// sense data, the zeros between and past the kept bytes included, whatever
// its buffers held before.
#include <gtest/gtest.h>

#include <algorithm>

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
  std::uint32_t hole = 0;  // zeros that end every 64 bytes of the answer
};

class ReadCachePaddingTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    CM::CreateControllerCacheState(kController);
    const std::uint32_t answered = GetParam().answered;
    const std::uint32_t hole = GetParam().hole;
    scope.controller->respond = [answered, hole](const qmvlk_test::Exchange& exchange, std::uint8_t* data) {
      if (data != nullptr) {
        std::memset(data, 0, exchange.length);
        for (std::uint32_t i = 0; i < answered && i < exchange.length; ++i) {
          if (i % 64 < 64 - hole) data[i] = static_cast<std::uint8_t>(i % 255 + 1);
        }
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
  Read second(c.scsi, c.length);
  ASSERT_TRUE(second.Send());
  EXPECT_EQ(scope.controller->exchanges.size(), 1u) << c.what;
  EXPECT_EQ(second.data, first.data) << c.what;
  EXPECT_EQ(std::memcmp(second.sense, first.sense, sizeof first.sense), 0) << c.what;

  // A shorter read is served the first bytes of the record; a longer one
  // is sent to the device, and its answer replaces the record.
  std::size_t sent = 1;
  for (const std::uint32_t other : {c.again, c.length + 1}) {
    if (other == c.length) continue;
    Read another(c.scsi, other);
    ASSERT_TRUE(another.Send());
    if (other > c.length) ++sent;
    EXPECT_EQ(scope.controller->exchanges.size(), sent) << c.what << ", " << other << " bytes";
    std::vector<std::uint8_t> expected(first.data.begin(), first.data.begin() + std::min(other, c.length));
    expected.resize(other, 0);
    EXPECT_EQ(another.data, expected) << c.what;
    Read again(c.scsi, other);
    ASSERT_TRUE(again.Send());
    EXPECT_EQ(scope.controller->exchanges.size(), sent) << c.what << ", " << other << " bytes";
    EXPECT_EQ(again.data, another.data) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadCachePaddingTest,
    ::testing::Values(Case{"bmic, zeros after data", false, 40, 512, 512},
                      Case{"bmic, shorter read past the data", false, 40, 512, 100},
                      Case{"bmic, shorter read inside the data", false, 40, 512, 20},
                      Case{"bmic, all zeros", false, 0, 512, 512},
                      Case{"bmic, no zeros at the end", false, 512, 512, 512},
                      Case{"bmic, long holes", false, 1000, 2048, 2048, 40},
                      Case{"bmic, shorter read ending in a hole", false, 1000, 2048, 250, 40},
                      Case{"bmic, short holes", false, 1000, 2048, 1500, 5},
                      Case{"scsi, zeros after data", true, 36, 96, 96},
                      Case{"scsi, all zeros", true, 0, 96, 50},
                      Case{"scsi, long holes", true, 96, 96, 96, 30}));

// A kept answer's sense bytes read back beside its data: a success may
// carry sense data (a recovered error, say).
TEST(ReadCacheSenseTest, SenseReadsBackBesideTheData) {
  CM::SetCommandCacheEnabled(true);
  CM::SetDeviceCacheDefaultEnabled(true);
  CM::CreateControllerCacheState(kController);
  Read kept(false, 600);
  for (std::size_t i = 0; i < kept.data.size(); ++i) kept.data[i] = i % 100 < 10 ? static_cast<std::uint8_t>(i + 1) : 0;
  std::memset(kept.sense, 0, sizeof kept.sense);
  kept.sense[0] = 0x70;
  kept.sense[2] = 0x01;
  kept.sense[12] = 0x17;
  bool cacheable = false;
  CM::BmicQuestion question;
  std::uint64_t generation = 0;
  ASSERT_FALSE(CM::ReadCache::ServeBMIC(kController, kept.bmicRequest, false, cacheable, question, generation));
  ASSERT_TRUE(cacheable);
  CM::ReadCache::StoreBMIC(kController, question, kept.bmicRequest, generation);

  Read served(false, 600);
  EXPECT_TRUE(CM::ReadCache::ServeBMIC(kController, served.bmicRequest, false, cacheable, question, generation));
  EXPECT_EQ(served.data, kept.data);
  EXPECT_EQ(std::memcmp(served.sense, kept.sense, sizeof kept.sense), 0);
  CM::SetCommandCacheEnabled(false);
}

}  // namespace
