// The debug-log and performance-sample requests as the transport receives
// them.
#include <gtest/gtest.h>

#include <cstring>

#include "command/diagnostic_commands.h"
#include "command/tests/fake_bmic_device.h"

namespace {

using qmvlk_test::BmicRequest;
using qmvlk_test::FakeBmicDevice;

// A controller whose sample reports length at 72.
std::function<bool(BmicRequest&)> SampleOfLength(std::uint32_t length) {
  return [length](BmicRequest& request) {
    if (request.buffer != nullptr && request.length >= 76)
      std::memcpy(static_cast<std::uint8_t*>(request.buffer) + 72, &length, sizeof length);
    return true;
  };
}

TEST(DiagnosticCommandsTest, DebugLogRequestsGoStraightToTheCallersMemory) {
  FakeBmicDevice device;
  char piece[100];
  SenseDebugLogInfo data(1, 1, 32768, piece, sizeof piece);
  EXPECT_TRUE(data.Execute(&device));
  ASSERT_EQ(device.requests.size(), 1u);
  const BmicRequest& request = device.requests[0];
  EXPECT_EQ(request.opcode, 0x77);
  EXPECT_EQ(request.direction, 0u);
  EXPECT_EQ(request.driveNumber, 0x0101);
  EXPECT_EQ(request.commandValue, 32768u);
  EXPECT_EQ(request.buffer, static_cast<void*>(piece));
  EXPECT_EQ(request.length, 100u);
  EXPECT_TRUE(device.sizes.empty());  // no transfer size learnt or asked for
  // A data-in command like every other: the read cache may answer it and
  // keep its answer.
  EXPECT_FALSE(data.GetBypassCache());
  EXPECT_FALSE(data.GetNoCacheStore());
}

TEST(DiagnosticCommandsTest, SampleProbesWithoutResettingAndSendsAgainOnlyWhenItMust) {
  struct Case {
    const char* name;
    std::uint32_t word;
    std::uint32_t reported;
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> lengths;
  } cases[] = {
      // A reset probe would have reset the counts the full read returns.
      {"longer, reset", 0xF00, 6000, {0xE00, 0xF00}, {5464, 6000}},
      {"longer, no reset", 0xC00, 6000, {0xC00, 0xC00}, {5464, 6000}},
      {"fits, no reset", 0xE00, 5000, {0xE00}, {5464}},
      {"no length, no reset", 0xC00, 0, {0xC00}, {5464}},
      // The reset has to reach the controller: the probe did not carry it.
      {"fits, reset", 0xD00, 5464, {0xC00, 0xD00}, {5464, 5464}},
  };
  for (const Case& c : cases) {
    FakeBmicDevice device;
    device.answer = SampleOfLength(c.reported);
    SamplePMSData sample(c.word);
    EXPECT_TRUE(sample.Execute(&device)) << c.name;
    std::vector<std::uint32_t> words, lengths;
    for (const BmicRequest& r : device.requests) {
      words.push_back(r.commandValue);
      lengths.push_back(r.length);
    }
    EXPECT_EQ(words, c.words) << c.name;
    EXPECT_EQ(lengths, c.lengths) << c.name;
    // The next sample sends once, at the learnt size.
    device.requests.clear();
    SamplePMSData next(c.word);
    EXPECT_TRUE(next.Execute(&device)) << c.name;
    ASSERT_EQ(device.requests.size(), 1u) << c.name;
    EXPECT_EQ(device.requests[0].commandValue, c.word) << c.name;
    EXPECT_EQ(device.requests[0].length, c.lengths.back()) << c.name;
  }
}

TEST(DiagnosticCommandsTest, SampleLayoutComesFromTheSampleAfterTheSend) {
  FakeBmicDevice device(4, 8);
  device.answer = [](BmicRequest& request) {
    auto* bytes = static_cast<std::uint8_t*>(request.buffer);
    const std::uint32_t version = 110, volumes = 104, physicals = 104 + 4 * 320;
    std::memcpy(bytes + 4, &version, 4);
    std::memcpy(bytes + 80, &volumes, 4);
    std::memcpy(bytes + 84, &physicals, 4);
    return true;
  };
  SamplePMSData sample(SamplePMSData::kBaseWord);
  EXPECT_TRUE(sample.Execute(&device));
  EXPECT_EQ(sample.GetLogicalRecordCount(), 4);
  EXPECT_EQ(sample.GetPhysicalRecordCount(), 8);
  EXPECT_EQ(sample.GetVolumeDataOffset(), 104u);
  EXPECT_EQ(sample.GetPhysicalDataOffset(), 104u + 4u * 320u);
  EXPECT_EQ(sample.GetVolumeRecordStride(), 320u);
  EXPECT_EQ(sample.GetPhysicalRecordLength(), 28u);
}

}  // namespace
