// Reading a controller structure by offset: numbers are little-endian of
// their width, and every byte the buffer does not hold reads as 0, so a
// field that runs past the end keeps only the bytes inside.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "operations/framework/structure_bytes.h"

namespace {

using Operations::StructureBytes;

TEST(StructureBytesTest, NumbersAreLittleEndianAndStopAtTheBufferEnd) {
  const std::vector<std::uint8_t> data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  const StructureBytes bytes(data.data(), data.size());
  EXPECT_EQ(0x0201u, bytes.U16(0));
  EXPECT_EQ(0x04030201u, bytes.U32(0));
  EXPECT_EQ(0x0807060504030201ull, bytes.U64(0));
  EXPECT_EQ(0x0908070605040302ull, bytes.U64(1));
  EXPECT_EQ(0x060504030201ull, bytes.Unsigned(0, 6));
  EXPECT_EQ(0x0605ull, bytes.Unsigned(4, 2));
  EXPECT_EQ(0u, bytes.Unsigned(3, 0));
  // Past the end: only the bytes held count.
  EXPECT_EQ(0x09u, bytes.U16(8));
  EXPECT_EQ(0x0908ull, bytes.U64(7));
  EXPECT_EQ(0x09ull, bytes.Unsigned(8, 6));
  EXPECT_EQ(0u, bytes.U64(9));
  EXPECT_EQ(0u, StructureBytes(nullptr, 16).U64(0));
}

}  // namespace
