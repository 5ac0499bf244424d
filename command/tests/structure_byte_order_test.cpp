// Byte order of controller structures and the performance-monitor sample
// layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/controller_traits.h"
#include "command/structure_byte_order.h"

namespace {

TEST(StructureByteOrderTest, MakeQWordPutsTheHighWordOnTop) {
  EXPECT_EQ(MakeQWord(0x89ABCDEFu, 0x01234567u), 0x0123456789ABCDEFull);
  EXPECT_EQ(MakeQWord(0xFFFFFFFFu, 0), 0xFFFFFFFFull);
  ControllerQWord field{};
  const std::uint8_t bytes[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  std::memcpy(&field, bytes, sizeof field);
  EXPECT_EQ(MakeQWord(field.low, field.high), 0x0000000200000001ull);
}

TEST(StructureByteOrderTest, ConvertersLeaveEveryByteOnThisHost) {
  using Converter = void (*)(void*, std::size_t, std::uint32_t);
  const Converter converters[] = {
      &SenseLogicalDriveStatusTrait::Convert,    &IdentifyLogicalDriveTrait::Convert,
      &SetLogicalDriveConfigurationTrait::Convert, &SenseMNPStatisticsTrait::Convert,
      &IdentifyPhysicalDriveTrait::Convert,      &IdentifyControllerTrait::Convert,
      &GetSerialSCSIPhysicalDriveErrorLogTrait::Convert, &SetControllerCacheConfigStatusTrait::Convert,
      &SenseControllerParametersTrait::Convert,  &SenseMNPStatusTrait::Convert,
      &SenseSurfaceStatusTrait::Convert,         &SenseBusParametersTrait::Convert,
  };
  std::vector<std::uint8_t> original(8192);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (Converter convert : converters) {
    for (std::size_t size : {std::size_t{8192}, std::size_t{512}, std::size_t{3}}) {
      std::vector<std::uint8_t> buffer = original;
      convert(buffer.data(), size, kFromController);
      convert(buffer.data(), size, kToController);
      EXPECT_EQ(buffer, original);
    }
  }
}

// Swapping forced as on a big-endian host: each converter reverses exactly
// the fields of its structure's layout, and a second pass undoes it.
TEST(StructureByteOrderTest, ConvertersSwapTheirStructuresFields) {
  using Converter = void (*)(void*, std::size_t, std::uint32_t);
  struct Field {
    std::size_t offset, width;
  };
  struct Case {
    const char* name;
    Converter convert;
    std::vector<Field> fields;  // a 64-bit field is two 32-bit words
  };
  std::vector<Field> errorLog = {{4, 4}};
  for (std::size_t r = 0; r < 64; ++r) errorLog.push_back({20 + r * 20 + 4, 2});
  const Case cases[] = {
      {"logical drive status", &SenseLogicalDriveStatusTrait::Convert, {{988, 4}, {992, 4}, {998, 2}}},
      {"identify logical drive", &IdentifyLogicalDriveTrait::Convert, {{94, 4}, {98, 4}}},
      {"logical drive configuration", &SetLogicalDriveConfigurationTrait::Convert,
       {{16, 4}, {20, 4}, {234, 4}, {238, 4}, {242, 4}, {246, 4}}},
      {"statistics", &SenseMNPStatisticsTrait::Convert,
       {{72, 4}, {76, 4}, {88, 4}, {92, 4}, {96, 4}, {100, 4}, {112, 4}, {116, 4}, {120, 4}, {124, 4}, {208, 4}}},
      {"identify physical drive", &IdentifyPhysicalDriveTrait::Convert,
       {{122, 4}, {126, 4}, {130, 4}, {134, 4}, {1858, 2}}},
      {"identify controller", &IdentifyControllerTrait::Convert, {{280, 2}}},
      {"error log", &GetSerialSCSIPhysicalDriveErrorLogTrait::Convert, errorLog},
      {"cache configuration", &SetControllerCacheConfigStatusTrait::Convert, {{222, 2}}},
      {"controller parameters", &SenseControllerParametersTrait::Convert, {{132, 4}}},
      {"monitor status", &SenseMNPStatusTrait::Convert, {{4, 2}}},
      {"surface status", &SenseSurfaceStatusTrait::Convert, {{100, 2}}},
      {"bus parameters", &SenseBusParametersTrait::Convert, {}},
  };
  std::vector<std::uint8_t> original(8192);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 37 + 11);
  ByteOrder::SetForcedSwapping(true);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> expected = original;
    for (const Field& f : c.fields) std::reverse(expected.begin() + f.offset, expected.begin() + f.offset + f.width);
    std::vector<std::uint8_t> buffer = original;
    c.convert(buffer.data(), buffer.size(), kFromController);
    EXPECT_EQ(buffer, expected) << c.name;
    c.convert(buffer.data(), buffer.size(), kToController);
    EXPECT_EQ(buffer, original) << c.name;
  }
  // A field that does not fit in the buffer is left alone.
  std::vector<std::uint8_t> shortBuffer(original.begin(), original.begin() + 1000);
  SenseLogicalDriveStatusTrait::Convert(shortBuffer.data(), 999, kFromController);
  std::vector<std::uint8_t> expected(original.begin(), original.begin() + 1000);
  std::reverse(expected.begin() + 988, expected.begin() + 992);
  std::reverse(expected.begin() + 992, expected.begin() + 996);
  EXPECT_EQ(shortBuffer, expected);
  ByteOrder::SetForcedSwapping(false);
}

struct LayoutCase {
  const char* name;
  std::uint32_t version;
  bool flag;
  std::uint16_t volumes;
  std::uint32_t volumeStride, volumeRecordSize, physicalRecordSize, volumeOffset, physicalOffset;
};

TEST(StructureByteOrderTest, PerformanceSampleLayoutFollowsItsVersion) {
  const LayoutCase cases[] = {
      {"version 100", 100, false, 32, 64, 32, 0, 88, 88 + 32 * 64},
      {"version 103", 103, false, 2, 64, 56, 12, 88, 88 + 2 * 64},
      {"version 104 with the flag", 104, true, 2, 64, 56, 20, 88, 88 + 2 * 64},
      {"version 105 with the flag", 105, true, 2, 64, 56, 20, 400, 1200},
      {"version 105 without the flag", 105, false, 2, 64, 56, 20, 88, 88 + 2 * 64},
      {"version 107", 107, false, 1, 64, 64, 24, 88, 88 + 64},
      {"version 108", 108, false, 1, 96, 84, 24, 88, 88 + 96},
      {"version 109", 109, false, 1, 96, 84, 28, 88, 88 + 96},
      {"version 112", 112, false, 1, 320, 320, 28, 88, 88 + 320},
  };
  for (const LayoutCase& c : cases) {
    std::vector<std::uint8_t> sample(5464);
    std::memcpy(&sample[4], &c.version, 4);
    const std::uint32_t storedVolume = 400, storedPhysical = 1200;
    std::memcpy(&sample[80], &storedVolume, 4);
    std::memcpy(&sample[84], &storedPhysical, 4);
    const std::vector<std::uint8_t> before = sample;
    std::uint32_t vs = 0, ps = 0, vr = 0, pr = 0, vo = 0, po = 0;
    ConvertPMSDataByteOrder(sample.data(), static_cast<std::uint32_t>(sample.size()), c.flag, c.volumes, 4, vs, ps, vr,
                         pr, vo, po);
    EXPECT_EQ(vs, c.volumeStride) << c.name;
    EXPECT_EQ(ps, 52u) << c.name;
    EXPECT_EQ(vr, c.volumeRecordSize) << c.name;
    EXPECT_EQ(pr, c.physicalRecordSize) << c.name;
    EXPECT_EQ(vo, c.volumeOffset) << c.name;
    EXPECT_EQ(po, c.physicalOffset) << c.name;
    EXPECT_EQ(sample, before) << c.name;
  }
}

TEST(StructureByteOrderTest, ShortOrHostileSampleStaysInsideItsBuffer) {
  // Under the address sanitizer a read or write past the 8 bytes would fail.
  std::vector<std::uint8_t> tiny(8);
  const std::uint32_t version = 110;
  std::memcpy(&tiny[4], &version, 4);
  std::uint32_t vs = 0, ps = 0, vr = 0, pr = 0, vo = 0, po = 0;
  ConvertPMSDataByteOrder(tiny.data(), 8, true, 0xFFFF, 0xFFFF, vs, ps, vr, pr, vo, po);
  EXPECT_EQ(vr, 320u);
  EXPECT_EQ(vo, 0u);  // the stored offsets lie beyond the sample
  EXPECT_EQ(po, 0u);
}

}  // namespace
