// The decoding of a performance-monitor sample: which records it reads,
// how much of each, and that it never reads past the bytes received.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "operations/diagnostic/pms_sample_decoder.h"

namespace {

using Operations::DecodePMSSample;
using Operations::PMSSampleInput;
using Operations::RecordMapOf;
using Operations::RecordNode;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

struct Children {
  std::vector<std::size_t> volumeSizes;
  std::vector<std::size_t> physicalSizes;
};

Children Decode(const PMSSampleInput& input) {
  RecordNode root = DecodePMSSample(input);
  Children children;
  for (auto it = root->Begin(); it != root->End(); ++it) {
    const std::size_t size = RecordMapOf(**it)->size();
    ((*it)->first == "ATTR_NAME_PMS_VOLUME_DATA" ? children.volumeSizes : children.physicalSizes).push_back(size);
  }
  return children;
}

PMSSampleInput Sample(std::vector<std::uint8_t>& bytes) {
  PMSSampleInput input;
  input.bytes = bytes.data();
  input.size = static_cast<std::uint32_t>(bytes.size());
  input.maxLogical = 4;
  input.maxPhysical = 4;
  input.logicalDrives = {"0", "2"};
  input.physicalDrives = {"0", "1", "2", "3"};
  return input;
}

TEST(PMSSampleDecoderTest, RecordsFillAsTheLayoutSays) {
  std::vector<std::uint8_t> bytes(5464, 0);
  Put32(bytes, 0, 0x80000001u);  // published unsigned
  PMSSampleInput input = Sample(bytes);
  // Version 100: 8 volume fields, no physical record.
  Children old = Decode(input);
  EXPECT_EQ(old.volumeSizes, (std::vector<std::size_t>{2 + 8, 2 + 8}));
  EXPECT_TRUE(old.physicalSizes.empty());
  // Version 108: 21 volume fields (not the coalesced requests), 6 physical.
  input.layout = {104, 104 + 4 * 96, 96, 52, 84, 24};
  Children v108 = Decode(input);
  EXPECT_EQ(v108.volumeSizes, (std::vector<std::size_t>{2 + 21, 2 + 21}));
  EXPECT_EQ(v108.physicalSizes, (std::vector<std::size_t>(4, 2 + 6)));
  RecordNode root = DecodePMSSample(input);
  EXPECT_EQ(RecordMapOf(*root)->find("ATTR_NAME_SAMPLE_INTERVAL")->second.GetText(), "2147483649");
}

TEST(PMSSampleDecoderTest, RecordsPastTheBytesReceivedAreLeftOut) {
  std::vector<std::uint8_t> bytes(5464, 0);
  PMSSampleInput input = Sample(bytes);
  // The sample's own offsets put logical drive 2 and physical drives 2 and
  // 3 past the end, drive 0's volume record just inside.
  input.layout = {5464 - 2 * 320, 5464 - 2 * 28 - 52, 320, 52, 320, 28};
  Children children = Decode(input);
  EXPECT_EQ(children.volumeSizes, (std::vector<std::size_t>{2 + 22 + 56}));
  EXPECT_EQ(children.physicalSizes, (std::vector<std::size_t>{2 + 7, 2 + 7}));
  // Offsets that wrap 32 bits read nothing either.
  input.layout = {0xFFFFFF00u, 0xFFFFFFF0u, 320, 52, 320, 28};
  children = Decode(input);
  EXPECT_TRUE(children.volumeSizes.empty());
  EXPECT_TRUE(children.physicalSizes.empty());
}

// Each record is read at its place: a version-100 sample's volume records
// follow the header at 88, 64 bytes apart (drives 0 and 2 at 88 and 216);
// a version-104 sample's physical records follow the volume records of
// every possible logical drive.
TEST(PMSSampleDecoderTest, EachRecordIsReadAtItsPlace) {
  std::vector<std::uint8_t> bytes(5464, 0);
  Put32(bytes, 88, 100);
  Put32(bytes, 216, 102);
  Put32(bytes, 88 + 4 * 64, 200);
  Put32(bytes, 88 + 4 * 64 + 3 * 52, 203);
  PMSSampleInput input = Sample(bytes);
  const struct {
    const char* version;
    Operations::PMSSampleLayout layout;
    std::vector<std::string> values;  // ATTR_NAME_LOGICAL_WRITES, then ATTR_NAME_READ_REQUESTS, child by child
  } cases[] = {
      {"100", {88, 88 + 4 * 64, 64, 52, 32, 0}, {"100", "102"}},
      {"104", {88, 88 + 4 * 64, 64, 52, 56, 20}, {"100", "102", "200", "0", "0", "203"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    input.layout = c.layout;
    RecordNode root = DecodePMSSample(input);
    std::vector<std::string> values;
    for (auto it = root->Begin(); it != root->End(); ++it) {
      const auto& map = *RecordMapOf(**it);
      const bool volume = (*it)->first == "ATTR_NAME_PMS_VOLUME_DATA";
      values.push_back(map.find(volume ? "ATTR_NAME_LOGICAL_WRITES" : "ATTR_NAME_READ_REQUESTS")->second.GetText());
    }
    EXPECT_EQ(values, c.values);
  }
}

}  // namespace
