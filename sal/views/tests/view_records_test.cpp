// The details record's operations and the detail levels.

#include <gtest/gtest.h>

#include "sal/views/view_records.h"

namespace {

using namespace VLKSAL_PRIVATE;

TEST(ViewRecordsTest, AppendKeepsOrderAndDuplicates) {
  VLKSAL::DevicePropertySections record;
  VLKSAL::DevicePropertySection section;
  section.first = L0;
  AppendRow(section.second, "LABEL", "STR_CONTROLLER_NAME_SLOT|C400i|2");
  AppendRow(section.second, "PORT", "1I");
  AppendRow(section.second, "PORT", "1I");
  AppendSection(record, section);
  // Clearing the section after it was appended must leave the record alone: record[0] is still
  // expected to have its three rows, so AppendSection has to store a copy.
  section.second.clear();
  section.first = "STR_PORTS";
  // The same section goes in twice and is kept twice, which with L0 makes three.
  AppendSection(record, section);
  AppendSection(record, section);

  ASSERT_EQ(3u, record.size());
  EXPECT_EQ("L0", record[0].first);
  ASSERT_EQ(3u, record[0].second.size());
  EXPECT_EQ("LABEL", record[0].second[0].first);
  EXPECT_EQ("PORT", record[0].second[1].first);
  EXPECT_EQ("PORT", record[0].second[2].first);
  EXPECT_EQ("STR_PORTS", record[2].first);
  EXPECT_EQ(0u, record[2].second.size());
}

TEST(ViewRecordsTest, ReadsPastTheEndGiveEmptyElementsThatStay) {
  struct Case {
    unsigned int section;
    unsigned int row;
    size_t sections;  // afterwards
  } cases[] = {{0, 0, 1}, {2, 1, 3}};
  for (const Case& c : cases) {
    VLKSAL::DevicePropertySections record;
    // Reading an element that is not there makes it and those before it. For section 2, row 1, the
    // record grows to sections 0 to 2, and section 2 gets rows 0 and 1, hence the c.row + 1 rows
    // expected below.
    VLKSAL::DevicePropertyRow& row = RowAt(SectionAt(record, c.section).second, c.row);
    EXPECT_EQ("", row.first);
    EXPECT_EQ("", row.second);
    EXPECT_EQ(c.sections, record.size());
    EXPECT_EQ("", record[c.section].first);
    EXPECT_EQ(c.row + 1, record[c.section].second.size());
  }
  // After a read past the end, appended sections follow the ones it made,
  // none lost.
  {
    VLKSAL::DevicePropertySections record;
    // Makes sections 0, 1 and 2, all empty, so the two appended next land at 3 and 4 and the size
    // is 5.
    SectionAt(record, 2);
    VLKSAL::DevicePropertySection section;
    for (const char* name : {"L0", "STR_PORTS"}) {
      section.first = name;
      AppendSection(record, section);
    }
    ASSERT_EQ(5u, record.size());
    EXPECT_EQ("", record[0].first);
    EXPECT_EQ("L0", record[3].first);
    EXPECT_EQ("STR_PORTS", record[4].first);
  }
  // An element that exists is the one returned.
  VLKSAL::DevicePropertySections record;
  // Written through the returned reference and read back by a second lookup, which fails if either
  // helper returns a copy or adds a new element.
  RowAt(SectionAt(record, 0).second, 0).first = "LABEL";
  EXPECT_EQ("LABEL", RowAt(SectionAt(record, 0).second, 0).first);
  EXPECT_EQ(1u, record.size());
}

// Identity starts at level 0 and details at level 3, with no upper limit, as 9 shows. Levels 0 and
// 2 are the two ends of the range that has identity but no details.
TEST(ViewRecordsTest, DetailLevels) {
  struct Case {
    int level;
    bool identity;
    bool details;
  } cases[] = {{-1, false, false}, {0, true, false}, {2, true, false}, {3, true, true}, {9, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.identity, LevelShowsIdentity(c.level)) << c.level;
    EXPECT_EQ(c.details, LevelShowsDetails(c.level)) << c.level;
  }
}

// A new filter does not have an empty name: code that looks for an unfilled filter finds the word
// EMPTY_FILTER and no entries.
TEST(ViewRecordsTest, AFilterStartsEmpty) {
  VLKSAL::FilterInfo filter;
  EXPECT_EQ("EMPTY_FILTER", filter.name);
  EXPECT_EQ(0u, filter.entries.size());
}

}  // namespace
