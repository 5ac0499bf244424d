// Bytes packed without their runs of zeros read back exactly, into a
// buffer of any length up to theirs whatever it held before, and long runs
// of zeros are not kept.
#include "command/zero_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

namespace CM = Interface::CommandMod;

using Bytes = std::vector<std::uint8_t>;

// length bytes of zeros with the given bytes set to 0x5A.
Bytes With(std::uint32_t length, std::initializer_list<std::uint32_t> set) {
  Bytes bytes(length, 0);
  for (std::uint32_t at : set) bytes[at] = 0x5A;
  return bytes;
}

// Every prefix of the packed bytes reads back as the prefix of the bytes.
void ExpectReadsBack(const Bytes& bytes, const std::string& what) {
  std::string packed;
  CM::AppendZeroRuns(packed, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    Bytes out(length + 1, 0xA5);
    CM::UnpackZeroRuns(packed, out.data(), static_cast<std::uint32_t>(length));
    ASSERT_EQ(Bytes(out.begin(), out.begin() + length), Bytes(bytes.begin(), bytes.begin() + length))
        << what << ", read of " << length;
    ASSERT_EQ(out[length], 0xA5) << what << ": wrote past " << length;
  }
}

std::size_t PackedSize(const Bytes& bytes) {
  std::string packed;
  CM::AppendZeroRuns(packed, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return packed.size();
}

struct Case {
  const char* what;
  Bytes bytes;
};

TEST(ZeroRunsTest, ReadsBackEveryPrefix) {
  Bytes counting(300);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i % 255 + 1);
  const Case cases[] = {
      {"empty", {}},
      {"all zeros", Bytes(200, 0)},
      {"no zeros", counting},
      {"one byte first", With(130, {0})},
      {"one byte last", With(131, {130})},
      {"last byte in a part word", With(13, {12})},
      {"gaps of seven and eight", With(40, {1, 9, 18, 30})},
      {"gap of eight across two words", With(40, {4, 13, 22})},
      {"gap of one whole word", With(40, {7, 16})},
      {"gap longer than a block", With(400, {3, 200, 399})},
      {"a run longer than 127", [] {
         Bytes b(600, 0);
         for (std::size_t i = 170; i < 470; ++i) b[i] = 1;
         return b;
       }()},
  };
  for (const Case& c : cases) ExpectReadsBack(c.bytes, c.what);
}

TEST(ZeroRunsTest, RandomSparseBytesReadBack) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Bytes bytes(random() % 700);
    const unsigned density = random() % 6 + 1;  // one byte in 2^density is set
    for (auto& b : bytes) b = (random() & ((1u << density) - 1)) == 0 ? static_cast<std::uint8_t>(random() | 1) : 0;
    ExpectReadsBack(bytes, "round " + std::to_string(round));
  }
}

TEST(ZeroRunsTest, LongRunsOfZerosAreNotKept) {
  // A drive's identify data: a few fields in two kilobytes.
  EXPECT_LE(PackedSize(With(2048, {0, 1, 2, 900, 2040})), 16u);
  EXPECT_EQ(PackedSize(Bytes(4096, 0)), 0u);
  // Gaps shorter than kMinZeroGap stay inside their run; the bytes after
  // the last one that is not zero are dropped.
  EXPECT_EQ(PackedSize(With(64, {0, CM::kMinZeroGap})), 2u + CM::kMinZeroGap + 1);
  EXPECT_EQ(PackedSize(With(64, {0, CM::kMinZeroGap + 1})), 2u + 1 + 2 + 1);
}

TEST(ZeroRunsTest, NullDataPacksAsZeros) {
  std::string packed = "kept";
  CM::AppendZeroRuns(packed, nullptr, 64);
  EXPECT_EQ(packed, "kept");
}

}  // namespace
