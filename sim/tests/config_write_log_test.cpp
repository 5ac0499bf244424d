// The configuration write log counts the bytes of a write that differ from
// the record last sensed for its drive.
#include "sim/config_write_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Sim {
namespace {

// A record of 64 bytes, most of them the zeros that end it.
std::vector<std::uint8_t> Record(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                                 std::size_t length = 64) {
  // Each pair is an offset and its value; the offset must be below length, as it is not checked.
  std::vector<std::uint8_t> record(length, 0);
  for (const auto& [at, value] : bytes) record[at] = value;
  return record;
}

TEST(ConfigWriteLogTest, CountsTheBytesThatDifferFromTheLastSense) {
  // Its three non-zero bytes are why an all-zero write counts 3 changes.
  const std::vector<std::uint8_t> sensed = Record({{0, 0x11}, {3, 0x22}, {9, 0x33}});
  const struct {
    const char* what;
    std::vector<std::uint8_t> written;
    bool sense;  // whether the drive's record was sensed first
    // Records of another length than the sensed one count whole (65 and 63), as does a write with
    // nothing sensed (64); at equal length only the differing bytes count, trailing zeros
    // included.
    std::size_t changed;
  } cases[] = {
      {"the record as sensed", sensed, true, 0},
      {"one byte of its start", Record({{0, 0x11}, {3, 0x23}, {9, 0x33}}), true, 1},
      {"a byte dropped", Record({{0, 0x11}, {9, 0x33}}), true, 1},
      {"a byte among the zeros that ended it", Record({{0, 0x11}, {3, 0x22}, {9, 0x33}, {63, 1}}), true, 1},
      {"two bytes past its last one", Record({{0, 0x11}, {3, 0x22}, {9, 0x33}, {10, 4}, {40, 5}}), true, 2},
      {"all zero", Record({}), true, 3},
      {"a longer record", Record({{0, 0x11}, {3, 0x22}, {9, 0x33}}, 65), true, 65},
      {"a shorter record", Record({{0, 0x11}, {3, 0x22}, {9, 0x33}}, 63), true, 63},
      {"no record sensed", sensed, false, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log for each case, or the record sensed in one would still be there for "no record
    // sensed".
    ConfigWriteLog log;
    if (c.sense) log.NoteSensed(1, 7, sensed.data(), sensed.size());
    log.NoteWrite(1, 0x51, 7, c.written.data(), c.written.size(), true, "");
    // The sense adds no entry of its own. ASSERT stops the test before entry 0 is read from an
    // empty list.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].bytesChanged, c.changed);
  }
}

TEST(ConfigWriteLogTest, ALaterSenseReplacesTheRecordOfItsDriveAlone) {
  ConfigWriteLog log;
  // All three records are 64 bytes long; longer only has its last non-zero byte further on, at 50,
  // so it differs from shorter by one byte.
  const std::vector<std::uint8_t> longer = Record({{0, 1}, {50, 2}});
  const std::vector<std::uint8_t> shorter = Record({{0, 1}});
  const std::vector<std::uint8_t> zeros = Record({});
  log.NoteSensed(0, 3, longer.data(), longer.size());
  log.NoteSensed(0, 4, longer.data(), longer.size());
  log.NoteSensed(1, 3, longer.data(), longer.size());
  log.NoteSensed(0, 3, shorter.data(), shorter.size());
  log.NoteWrite(0, 0x51, 3, shorter.data(), shorter.size(), true, "");  // as last sensed
  log.NoteWrite(0, 0x51, 4, shorter.data(), shorter.size(), true, "");  // another drive
  log.NoteWrite(1, 0x51, 3, shorter.data(), shorter.size(), true, "");  // another controller
  // With zeros sensed last, the refused write below differs in byte 0 alone, and it is counted
  // although not accepted.
  log.NoteSensed(0, 3, zeros.data(), zeros.size());
  log.NoteWrite(0, 0x51, 3, shorter.data(), shorter.size(), false, "refused");
  log.NoteWrite(0, 0x51, 3, nullptr, 0, false, "no record");
  const std::vector<ConfigWriteLog::Entry> entries = log.Entries();
  // Five writes, in the order made; the five senses leave no entry.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].bytesChanged, 0u);
  EXPECT_EQ(entries[1].bytesChanged, 1u);
  EXPECT_EQ(entries[2].bytesChanged, 1u);
  EXPECT_EQ(entries[3].bytesChanged, 1u);
  EXPECT_FALSE(entries[3].accepted);
  EXPECT_EQ(entries[3].reason, "refused");
  EXPECT_EQ(entries[4].bytesChanged, 0u);
}

}  // namespace
}  // namespace Sim
