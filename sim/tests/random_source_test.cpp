// The simulated platform's random source: the topology's "randomSeed"
// decides every byte drawn, so two processes on the same topology draw the
// same secrets, and a seed that is not a non-negative integer is refused
// when the topology loads.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "sim/random_stream.h"
#include "sim/tests/port_fixture.h"

namespace Sim {
namespace {

class RandomSourceTest : public Testing::PortFixture {
 protected:
  std::shared_ptr<SimulatedPort> LoadWithSeed(const std::string& seed, std::string& error) {
    std::ofstream(TopologyPath(), std::ios::trunc)
        << "{\"name\": \"seeded\"" << (seed.empty() ? "" : ", \"randomSeed\": " + seed) << ", \"controllers\": []}";
    return SimulatedPort::Load(TopologyPath(), error);
  }
  static std::vector<std::uint8_t> Draw(SimulatedPort& port, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    EXPECT_EQ(0, port.GetRandom(bytes.data(), bytes.size()));
    return bytes;
  }
};

TEST_F(RandomSourceTest, TheSeedDecidesTheStreamAndDrawsContinueIt) {
  std::string error;
  auto first = LoadWithSeed("6013", error);
  ASSERT_TRUE(first) << error;
  const std::vector<std::uint8_t> a = Draw(*first, 5), b = Draw(*first, 11);
  auto again = LoadWithSeed("6013", error);
  ASSERT_TRUE(again) << error;
  std::vector<std::uint8_t> whole = Draw(*again, 16);
  std::vector<std::uint8_t> joined(a);
  joined.insert(joined.end(), b.begin(), b.end());
  EXPECT_EQ(joined, whole);

  // The stream a test builds from the seed is the one the port serves.
  RandomStream stream(6013);
  std::vector<std::uint8_t> expected(16);
  stream.Fill(expected.data(), expected.size());
  EXPECT_EQ(expected, whole);

  auto other = LoadWithSeed("6014", error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(whole, Draw(*other, 16));
  auto unseeded = LoadWithSeed("", error);
  ASSERT_TRUE(unseeded) << error;
  RandomStream zero(0);
  EXPECT_EQ(zero.NextByte(), Draw(*unseeded, 1)[0]);
}

TEST_F(RandomSourceTest, ASeedThatIsNotANonNegativeIntegerIsRefused) {
  for (const char* seed : {"-1", "1.5", "\"7\"", "null"}) {
    std::string error;
    EXPECT_FALSE(LoadWithSeed(seed, error)) << seed;
    EXPECT_NE(std::string::npos, error.find("randomSeed")) << seed << ": " << error;
  }
}

}  // namespace
}  // namespace Sim
