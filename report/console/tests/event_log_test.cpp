// The controller event text tables and the decoding of the event log a
// controller keeps in its reserved-information data, on small hand-made
// areas: the walk's order over the ring, the serial number, the timestamp,
// the detail texts built from the data words and the status texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/tests/fresh_process.h"
#include "report/console/event_log.h"
#include "report/console/event_strings.h"

namespace {

using namespace VLKSDL_PRIVATE;

// Stores the value most significant byte first: with two bytes, 0x12AB becomes 0x12 at `at` and
// 0xAB after it. Bits above the given width are dropped, and the area must already be long enough,
// as nothing here grows it.
void PutBig(std::vector<std::uint8_t>& area, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) area[at + i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

struct Record {
  std::uint16_t eventClass = 11, subclass = 0, detail = 0;
  std::uint32_t data[5] = {0, 0, 0, 0, 0};
  // Year in the upper 16 bits, then month and day in a byte each, which decodes to 2014-01-05.
  std::uint32_t date = (2014u << 16) | (1u << 8) | 5u;
  // Seconds since midnight: 3600 + 2 * 60 + 3 gives 01:02:03.
  std::uint32_t seconds = 3723;
};

// Writes the fields at the offsets the decoder reads them from: class, subclass and detail at 0, 2
// and 4, the five data words from 8 to 27, date at 28 and seconds at 32. Bytes 6 and 7 are not
// written and keep what the area held.
void PutRecord(std::vector<std::uint8_t>& area, std::size_t index, const Record& r) {
  const std::size_t at = kEventLogRing + kEventRecordSize * index;
  PutBig(area, at, r.eventClass, 2);
  PutBig(area, at + 2, r.subclass, 2);
  PutBig(area, at + 4, r.detail, 2);
  for (int w = 0; w < 5; ++w) PutBig(area, at + 8 + 4 * w, r.data[w], 4);
  PutBig(area, at + 28, r.date, 4);
  PutBig(area, at + 32, r.seconds, 4);
}

// An area whose record n is a console event whose first data word is n,
// so that the detail text tells which record an entry came from.
std::vector<std::uint8_t> NumberedArea(std::uint16_t count, std::uint16_t start) {
  // This is the shortest area that still yields events; one byte less gives none.
  std::vector<std::uint8_t> area(kEventLogAreaEnd, 0);
  for (std::size_t n = 0; n < kEventRingRecords; ++n) {
    Record r;
    r.data[0] = static_cast<std::uint32_t>(n);
    PutRecord(area, n, r);
  }
  PutBig(area, kEventLogCount, count, 2);
  PutBig(area, kEventLogStart, start, 2);
  return area;
}

// Gives the ring positions in the order the walk visited them, recovered from the detail texts, so
// it works only on areas from NumberedArea.
std::vector<std::uint32_t> RecordsRead(const std::vector<std::uint8_t>& area) {
  Common::list<EventLogEntry> entries;
  std::string serial;
  EXPECT_TRUE(ParseEventLog(area.data(), area.size(), entries, serial));
  std::vector<std::uint32_t> records;
  std::uint32_t expectedIndex = 0;
  for (const EventLogEntry& entry : entries) {
    // The index numbers the entries of the walk from 0 and is not the ring position: with start 3
    // the first entry has index 0 but comes from record 3.
    EXPECT_EQ(expectedIndex++, entry.m_index);
    // "Data 1: " takes eight characters and eight hexadecimal digits follow, so "Data 1:
    // 0000007F." gives 127.
    records.push_back(static_cast<std::uint32_t>(std::stoul(entry.m_detail.substr(8, 8), nullptr, 16)));
  }
  return records;
}

// The upper bound is left out: Range(3, 6) gives 3, 4, 5, and equal bounds give nothing.
std::vector<std::uint32_t> Range(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> values;
  for (std::uint32_t v = from; v < to; ++v) values.push_back(v);
  return values;
}

class EventTablesTest : public ::testing::Test {
 protected:
  // The tables are shared by the whole process, so a test may find empty rows that earlier lookups
  // left behind; the fill puts the real texts back but does not remove those rows.
  void SetUp() override { InitializeEventStrings(); }
};

// In a process of its own: a lookup of a code without a row leaves an empty
// row behind, so the counts hold only for tables nothing has looked in yet.
TEST_F(EventTablesTest, FillingTwiceKeepsEveryRowOnce) {
  qmvlk_test::InFreshProcess([] {
    // SetUp has filled the tables once already, so this second fill must land on the same keys for
    // the counts to hold.
    InitializeEventStrings();
    EXPECT_EQ(13u, eventClassStrings.size());
    EXPECT_EQ(46u, eventSubClassStrings.size());
    EXPECT_EQ(127u, eventDetailStrings.size());
  });
}

TEST_F(EventTablesTest, LookupsGiveTheRowsTextOrNothing) {
  struct Case {
    std::uint16_t eventClass, subclass, detail;
    const char *classText, *subclassText, *detailText;
  };
  const Case cases[] = {
      {0, 0, 2, "Event Notifier", "Status", "Event timeout. No events to report."},
      {12, 2, 0, "FW Errors", "", ""},  // no subclass row
      {9, 4, 0, "LLPI", "", ""},        // a class without subclasses
      {8, 0, 80, "FC HBA/KVSI", "Path Mode Change", "Path preferred active."},
      {8, 0, 2, "FC HBA/KVSI", "Path Mode Change", ""},  // details 0, 1, 80, 81 only
      {5, 2, 4, "Logical Drive", "Surface Analysis",
       "Inconsistent stripe in RAID6 volume has been repaired.Note: not valid for RAID 1, 1+0 volumes."},
      {13, 0, 0, "Controller Firmware", "Firmware", "Firmware Flashed"},
      {14, 0, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.classText, EventClassText(c.eventClass)) << c.eventClass;
    EXPECT_EQ(c.subclassText, EventSubClassText(c.eventClass, c.subclass)) << c.eventClass << "/" << c.subclass;
    EXPECT_EQ(c.detailText, EventDetailText(c.eventClass, c.subclass, c.detail))
        << c.eventClass << "/" << c.subclass << "/" << c.detail;
  }
}

TEST_F(EventTablesTest, RefillingRestoresRowsThatALookupEmptied) {
  // A key of a row that a lookup left empty, and one of no row.
  eventDetailStrings[EventDetailKey(3, 0, 1)] = "";
  (void)EventDetailText(3, 0, 7);
  // The fill has to assign over an existing row; one that only inserted missing keys would leave
  // the text of 3/0/1 empty.
  InitializeEventStrings();
  EXPECT_EQ("Temp warning.", EventDetailText(3, 0, 1));
  EXPECT_EQ("", EventDetailText(3, 0, 7));
  // Detail 7 has no text of its own, so the row found here is the one the lookup made, and it
  // outlives the refill.
  EXPECT_NE(eventDetailStrings.end(), eventDetailStrings.find(EventDetailKey(3, 0, 7)));
}

// A detail key is the class shifted by 24, the subclass by 16 and the detail in the low bits. A
// class of 0x80 or more sets bit 31, which is extended through the upper half of the 64-bit key;
// 0x7F is the last class without that. Subclass keys shift the class by 16 only.
TEST(EventKeysTest, DetailKeysCarryTheSignOfBit31) {
  EXPECT_EQ(0x05020004u, EventDetailKey(5, 2, 4));
  EXPECT_EQ(0xFFFFFFFF80000000ull, EventDetailKey(0x80, 0, 0));
  EXPECT_EQ(0x7F000000ull, EventDetailKey(0x7F, 0, 0));
  EXPECT_EQ(0x000B0001u, EventSubClassKey(11, 1));
}

TEST_F(EventTablesTest, TheWalkFollowsCountAndStartAroundTheRing) {
  struct Case {
    std::uint16_t count, start;
    std::vector<std::uint32_t> records;
  };
  // From start 100 the walk takes 28 records up to 127, then 100 from 0 on, which makes the count
  // of 128.
  std::vector<std::uint32_t> wrapped = Range(100, 128);
  for (std::uint32_t v : Range(0, 100)) wrapped.push_back(v);
  // 56 records from 72 to 127, a full round of 128 and 66 more make the count of 250, so records
  // are given more than once.
  std::vector<std::uint32_t> fromSeventyTwo = Range(72, 128);
  for (std::uint32_t v : Range(0, 128)) fromSeventyTwo.push_back(v);
  for (std::uint32_t v : Range(0, 66)) fromSeventyTwo.push_back(v);
  const Case cases[] = {
      {5, 3, {3, 4, 5, 6, 7}},
      {128, 100, wrapped},
      {3, 3, {0, 1, 2}},  // the start counts only below the count
      {0, 7, {}},
      // A start past the ring is taken modulo 128 (200 -> 72); a count
      // above 128 goes round again.
      {250, 200, fromSeventyTwo},
  };
  for (const Case& c : cases) EXPECT_EQ(c.records, RecordsRead(NumberedArea(c.count, c.start))) << c.count << "/" << c.start;
}

TEST_F(EventTablesTest, AShortBufferGivesNoEventsAndIsNotReadPastItsEnd) {
  const std::vector<std::uint8_t> full = NumberedArea(5, 0);
  // Exactly as long as it must be, so that the sanitizer sees any read
  // beyond it.
  std::vector<std::uint8_t> shorter(full.begin(), full.end() - 1);
  Common::list<EventLogEntry> entries;
  // A value from before the call, to show that the parser empties the serial number even when the
  // area is too short; such an area still counts as success.
  std::string serial = "old";
  EXPECT_TRUE(ParseEventLog(shorter.data(), shorter.size(), entries, serial));
  EXPECT_EQ(0u, entries.size());
  EXPECT_EQ("", serial);
  EXPECT_EQ(5u, RecordsRead(full).size());
}

TEST_F(EventTablesTest, TheSerialNumberIsTrimmed) {
  struct Case {
    std::string field;
    std::string serial;
  };
  // The NUL field needs the counted constructor, since a plain literal ends at its first NUL. For
  // the same reason the last field holds just 11 characters.
  const Case cases[] = {{std::string("CVX1") + std::string(12, ' '), "CVX1"},
                        {std::string(16, '\0'), ""},
                        {"  PCVXA0001\0\0\0\0\0", "PCVXA0001"}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> area = NumberedArea(0, 0);
    // Copies no more than the field holds; after a shorter one the zeros of the area fill the rest
    // of the 16 bytes.
    std::memcpy(area.data() + kEventLogSerialNumber, c.field.data(), std::min<std::size_t>(16, c.field.size()));
    Common::list<EventLogEntry> entries;
    std::string serial;
    ParseEventLog(area.data(), area.size(), entries, serial);
    EXPECT_EQ(c.serial, serial);
    EXPECT_EQ(0u, entries.size());
  }
}

TEST_F(EventTablesTest, RecordsGiveTheirTimestampAndTexts) {
  struct Case {
    Record record;
    const char* timestamp;
    const char* summary;
    const char* detail;
  };
  auto make = [](std::uint16_t c, std::uint16_t s, std::uint16_t d, std::vector<std::uint32_t> data,
                 std::uint32_t seconds = 3723) {
    Record r;
    r.eventClass = c;
    r.subclass = s;
    r.detail = d;
    // Words not given stay zero. More than five would run past the array.
    for (std::size_t i = 0; i < data.size(); ++i) r.data[i] = data[i];
    r.seconds = seconds;
    return r;
  };
  // The values show which part of a word each text uses. Port 0xFF is printed plus one, as
  // 00000100; logical drive 0x10001 keeps its low 16 bits; drive 0x105 gives number 0x05 but big
  // drive 0x00000105. The box and bay bytes swap places between classes: 0x0207 is box 02, bay 07
  // for class 1, while 0x0302 is bay 03, box 02 for class 4. Seconds of 86400, a whole day, give
  // an empty timestamp.
  const Case cases[] = {
      {make(11, 0, 0, {0x12AB}), "2014-01-05 01:02:03", "", "Data 1: 000012AB."},
      {make(11, 0, 0, {0}, 86400), "", "", "Data 1: 00000000."},
      {make(1, 4, 1, {3}), "2014-01-05 01:02:03", "Inserted.", "Controller slot: 0003. Controller: 12."},
      {make(2, 0, 0, {0xFF, 2, 3}), "2014-01-05 01:02:03", "",
       "More than one cable attached to SCSI port: 00000100. ID: 02. Box: 03."},
      {make(5, 0, 0, {0x10001, 1, 3, 0x03}), "2014-01-05 01:02:03", "State change.",
       "State change, logical drive 0x0001. Previous logical drive state (0x01): Logical drive failed. "
       "New logical drive state (0x03): Logical drive is degraded. Spare status (0x03): One or more spare "
       "drive(s) assigned.Online spare drive is rebuilding."},
      // Only detail 0 of the logical drive status has its words written.
      {make(5, 0, 1, {1, 1, 3, 3}), "2014-01-05 01:02:03", "Media replaced.", ""},
      {make(1, 0, 1, {0x105, 1, 0, 0x0207}), "2014-01-05 01:02:03", "Inserted.",
       "Physical drive number: 0x05. Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x00000105. "
       "Enclosure Box: 02. Bay: 07"},
      {make(4, 0, 0, {7, 0x1A, 1, 0, 0x0302}), "2014-01-05 01:02:03", "Drive failed.",
       "Physical drive number: 0x07. Failure Reason: 0x1A. Configured drive flag: 1. Spare drive flag: 0. "
       "Big drive: 0x00000007. Enclosure bay: 03. Box: 02"},
      {make(5, 2, 1, {0, 0x11, 0x22, 0x80, 9}), "2014-01-05 01:02:03", "Uncorrectable read error.",
       "Block count: 00000080. Drive No: 09. Starting Address: 00000011:00000022."},
      {make(12, 2, 0, {0xDEAD}), "2014-01-05 01:02:03", "", "Lockup Code: 0000DEAD."},
      {make(3, 1, 0, {1}), "2014-01-05 01:02:03", "PS error.", ""},
  };
  for (const Case& c : cases) {
    // The buffer ends right after the one record, since the decoder is handed a single record and
    // not the area.
    std::vector<std::uint8_t> record(kEventRecordSize + kEventLogRing, 0);
    PutRecord(record, 0, c.record);
    // The timestamp starts non-empty so that the case expecting "" proves the decoder clears it.
    std::string timestamp = "x", eventClass, subclass, summary, detail;
    DecodeEventLogEntry(record.data() + kEventLogRing, timestamp, eventClass, subclass, summary, detail);
    EXPECT_EQ(c.timestamp, timestamp) << c.detail;
    EXPECT_EQ(c.summary, summary) << c.detail;
    EXPECT_EQ(c.detail, detail);
    EXPECT_EQ(EventClassText(c.record.eventClass), eventClass);
  }
}

// The spare status is a set of bits whose texts are joined without a separator, so 0x03 gives two
// sentences run together, while 0x40 and 0x80 add no text. The logical drive status is a plain
// number: 15 still has a text, 16 and 255 do not.
TEST(EventStatusTextsTest, SpareAndLogicalDriveStatus) {
  EXPECT_EQ("No spare configured", GetSpareStatusText(0));
  EXPECT_EQ("One or more spare drive(s) assigned.Online spare drive is rebuilding.", GetSpareStatusText(0x03));
  EXPECT_EQ("", GetSpareStatusText(0x40));
  EXPECT_EQ("", GetSpareStatusText(0xC0));
  EXPECT_EQ("Logical drive OK", GetLogicalDriveStatusText(0));
  EXPECT_EQ("Logical drive is undergoing a background erase process", GetLogicalDriveStatusText(15));
  EXPECT_EQ("Unknown", GetLogicalDriveStatusText(16));
  EXPECT_EQ("Unknown", GetLogicalDriveStatusText(255));
}

}  // namespace
