#include "core/pair_list.h"

#include <gtest/gtest.h>

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/vector.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace {

typedef Common::pair<std::string, std::string> Entry;
namespace Ld = Interface::StorageMod::LogicalDrive;

TEST(PairListTest, LookupTakesTheFirstExactMatch) {
  Common::list<Entry> entries;
  EXPECT_EQ(
      Common::LookupPairValue(entries.begin(), entries.end(), "raid", "none"),
      "none");
  entries.push_back(Entry("raid", "5"));
  entries.push_back(Entry("size", "max"));
  entries.push_back(Entry("raid", "1"));
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"raid", "5"},
               {"size", "max"},
               {"RAID", "dflt"},
               {"rai", "dflt"},
               {"", "dflt"}};
  for (const Case& c : cases) {
    EXPECT_EQ(
        Common::LookupPairValue(entries.begin(), entries.end(), c.name, "dflt"),
        c.expected)
        << c.name;
  }
  // The end of the range is not part of it.
  Common::list<Entry>::iterator second = ++entries.begin();
  EXPECT_EQ(Common::LookupPairValue(entries.begin(), second, "size", "dflt"),
            "dflt");

  Common::map<std::string, std::string> table;
  table.insert(Entry("stripesize", "256"));
  EXPECT_EQ(
      Common::LookupPairValue(table.begin(), table.end(), "stripesize", ""),
      "256");
}

TEST(PairListTest, RapidParityInitializationNeedsAParityLevel) {
  const std::string rapid = Ld::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID;
  struct Case {
    std::string method;
    Common::vector<Entry> parameters;
    bool allowed;
  };
  Common::vector<Entry> none;
  Common::vector<Entry> raid5;
  raid5.push_back(Entry(Ld::ATTR_NAME_RAID, Ld::ATTR_VALUE_RAID_5));
  Common::vector<Entry> raid1;
  raid1.push_back(Entry(Ld::ATTR_NAME_RAID, Ld::ATTR_VALUE_RAID_1));
  Common::vector<Entry> raid60Last;
  raid60Last.push_back(Entry("ATTR_NAME_SIZE", "max"));
  raid60Last.push_back(Entry(Ld::ATTR_NAME_RAID, Ld::ATTR_VALUE_RAID_1));
  raid60Last.push_back(Entry(Ld::ATTR_NAME_RAID, Ld::ATTR_VALUE_RAID_60));
  Common::vector<Entry> lowerCase;
  lowerCase.push_back(Entry(Ld::ATTR_NAME_RAID, "attr_value_raid_5"));
  Common::vector<Entry> valueUnderOtherName;
  valueUnderOtherName.push_back(Entry("ATTR_NAME_SIZE", Ld::ATTR_VALUE_RAID_5));

  const Case cases[] = {
      {Ld::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT, none, true},
      {"anything", raid1, true},
      {rapid, raid5, true},
      {rapid, raid1, false},
      {rapid, none, false},
      {rapid, raid60Last, true},
      {rapid, lowerCase, false},
      {rapid, valueUnderOtherName, false},
      {rapid + "X", raid1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRapidParityInitializationAllowed(c.method, c.parameters),
              c.allowed)
        << c.method << " with " << c.parameters.size() << " parameters";
  }
}

}  // namespace
