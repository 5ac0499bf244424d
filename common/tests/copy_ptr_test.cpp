#include "common/copy_ptr.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 1)
struct Record {
  std::uint8_t kind;
  std::uint32_t length;
  std::uint8_t data[11];
};
#pragma pack(pop)
static_assert(sizeof(Record) == 16, "packed controller record");

bool AllZero(const unsigned char* bytes, unsigned int size) {
  for (unsigned int i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(CopyPtr, EachKindStartsZeroFilledWithItsFields) {
  struct Case {
    Common::copy_ptr<Record> holder;
    unsigned int count;
    bool isByteArray;
    unsigned int size;
  };
  // Destroying each holder frees it in its own form; a mismatch between
  // new and delete forms is reported by the address sanitiser.
  const Case cases[] = {
      {Common::copy_ptr<Record>(), 1, false, 16},
      {Common::copy_ptr<Record>(4), 4, false, 64},
      {Common::copy_ptr<Record>::ByteArray(100), 1, true, 100},
      // An array written to, then reset to a larger byte array.
      {[] {
         Common::copy_ptr<Record> holder(3);
         holder[2].length = 0x11223344;
         holder.ResetToByteArray(70);
         return holder;
       }(),
       1, true, 70},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.count, c.holder.count());
    EXPECT_EQ(c.isByteArray, c.holder.isByteArray());
    EXPECT_EQ(c.size, c.holder.size());
    ASSERT_NE(nullptr, c.holder.get());
    EXPECT_TRUE(AllZero(c.holder.bytes(), c.size));
  }
  // A count of 0 owns one structure, as a count of 1 does; its size is 0.
  Common::copy_ptr<Record> none(0u);
  ASSERT_NE(nullptr, none.get());
  EXPECT_EQ(0u, none.size());
  EXPECT_TRUE(AllZero(none.bytes(), sizeof(Record)));
}

TEST(CopyPtr, CopiesAreIndependentBuffersOfTheSameKind) {
  Common::copy_ptr<Record> array(3);
  array[2].length = 0x11223344;
  Common::copy_ptr<Record> copy(array);
  EXPECT_NE(array.get(), copy.get());
  EXPECT_EQ(0, std::memcmp(array.get(), copy.get(), array.size()));
  copy[2].length = 5;
  EXPECT_EQ(0x11223344u, static_cast<std::uint32_t>(array[2].length));

  Common::copy_ptr<Record> bytes = Common::copy_ptr<Record>::ByteArray(40);
  bytes.bytes()[39] = 0xAB;
  Common::copy_ptr<Record> single;
  single = bytes;  // takes the byte-array kind and size
  EXPECT_TRUE(single.isByteArray());
  EXPECT_EQ(40u, single.size());
  EXPECT_EQ(0xAB, single.bytes()[39]);
  single.bytes()[39] = 0;
  EXPECT_EQ(0xAB, bytes.bytes()[39]);
}

TEST(CopyPtr, SelfAssignmentAndNullCopiesKeepTheData) {
  Common::copy_ptr<Record> holder = Common::copy_ptr<Record>::CopyOf(
      Record{7, 9, {1, 2, 3}});
  Common::copy_ptr<Record>& alias = holder;
  holder = alias;
  EXPECT_EQ(7, holder->kind);
  EXPECT_EQ(3, holder->data[2]);

  // A holder of count 0 copies as one structure of size 0: its own buffer.
  Common::copy_ptr<Record> none(0u);
  Common::copy_ptr<Record> copyOfNone(none);
  ASSERT_NE(nullptr, copyOfNone.get());
  EXPECT_NE(none.get(), copyOfNone.get());
  holder = none;
  ASSERT_NE(nullptr, holder.get());
  EXPECT_EQ(0u, holder.size());
  EXPECT_EQ(0u, holder.count());
}

TEST(CopyPtr, AssignCopiesSizeBytesIntoAFreshBuffer) {
  Common::copy_ptr<Record> holder;
  Record source = {1, 2, {3}};
  holder.Assign(&source);
  EXPECT_EQ(0, std::memcmp(&source, holder.get(), sizeof(Record)));

  // The source may lie in the holder's own buffer.
  Common::copy_ptr<Record> bytes = Common::copy_ptr<Record>::ByteArray(24);
  bytes.bytes()[23] = 0x5A;
  bytes.Assign(bytes.bytes());
  EXPECT_EQ(0x5A, bytes.bytes()[23]);
  EXPECT_EQ(24u, bytes.size());

  // Count 0 gets one fresh zero-filled structure and copies its size, none.
  Common::copy_ptr<Record> none(0u);
  const Record* before = none.get();
  none.Assign(&source);
  ASSERT_NE(nullptr, none.get());
  EXPECT_NE(before, none.get());
  EXPECT_TRUE(AllZero(none.bytes(), sizeof(Record)));
  EXPECT_EQ(0u, none.count());
  EXPECT_EQ(0u, none.size());
}

TEST(CopyPtr, SwapExchangesBuffersOfDifferentKinds) {
  // Each holder frees the other's buffer afterwards in that buffer's own
  // form, which the address sanitiser checks.
  Common::copy_ptr<Record> array(3);
  array[2].length = 0x11223344;
  Common::copy_ptr<Record> bytes = Common::copy_ptr<Record>::ByteArray(40);
  bytes.bytes()[39] = 0xAB;
  const Record* arrayBuffer = array.get();
  array.swap(bytes);
  EXPECT_TRUE(array.isByteArray());
  EXPECT_EQ(40u, array.size());
  EXPECT_EQ(1u, array.count());
  EXPECT_EQ(0xAB, array.bytes()[39]);
  EXPECT_FALSE(bytes.isByteArray());
  EXPECT_EQ(3u, bytes.count());
  EXPECT_EQ(48u, bytes.size());
  EXPECT_EQ(arrayBuffer, bytes.get());
  EXPECT_EQ(0x11223344u, static_cast<std::uint32_t>(bytes[2].length));
}

}  // namespace
