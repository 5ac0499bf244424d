// The device orders on small in-memory devices registered as the lists
// register them: one table of pairs, each asked both ways.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/logical_drive_filter.h"

namespace {

using namespace VLKSAL_PRIVATE;
// Shared ownership, so a device stays alive for the comparisons as long as a test holds its
// handle.
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// Builds a device, gives it the unique id "TN:" plus the key and files it in the global device
// manager under that same id. The orders that work on ids are given these strings, so a key must
// not repeat: key "bay3" is listed as "TN:bay3".
Handle Registered(const std::string& key, const Attributes& attributes, const char* type = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
  Handle device(new SalTest::Node(type, key));
  device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:" + key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  SALGlobals.m_deviceManager.AddDevice("TN:" + key, device);
  return device;
}

// A null argument leaves the attribute out altogether, which is a different case from an empty
// value.
Attributes At(const char* port, const char* box, const char* bay) {
  Attributes attributes;
  if (port != nullptr) attributes.push_back({"ATTR_NAME_PORT", port});
  if (box != nullptr) attributes.push_back({"ATTR_NAME_BOX", box});
  if (bay != nullptr) attributes.push_back({"ATTR_NAME_BAY", bay});
  return attributes;
}

TEST(DeviceSortOrders, PairsBothWays) {
  struct Case {
    const char* what;
    Attributes a;
    Attributes b;
    bool aFirst;  // a before b
    bool bFirst;  // b before a
  };
  // Several rows are chosen so that plain text order would give the opposite answer: "1E" precedes
  // "1I" as text, "12" precedes "1I", "AAAA" precedes "ZZZ", and box "10" precedes box "2". The
  // last row expects true in both directions, which is why each pair carries two expected answers
  // instead of one and its negation.
  const Case cases[] = {
      {"internal before external", At("1I", "1", "1"), At("1E", "1", "1"), true, false},
      {"first characters", At("1I", "1", "1"), At("2I", "1", "1"), true, false},
      {"a digit second character last", At("1I", "1", "1"), At("12", "1", "1"), true, false},
      {"three before four characters", At("ZZZ", "1", "1"), At("AAAA", "1", "1"), true, false},
      {"three characters as text", At("AAB", "1", "1"), At("AAC", "1", "1"), true, false},
      {"boxes as numbers", At("1I", "2", "1"), At("1I", "10", "1"), true, false},
      {"bays as numbers", At("1I", "1", "3"), At("1I", "1", "12"), true, false},
      {"no port either way", At(nullptr, "1", "1"), At("1I", "1", "1"), true, true},
  };
  // Runs on through both tables, so each pair gets ids of its own and a failure in the second
  // table can be traced by its number.
  int n = 0;
  for (const Case& c : cases) {
    const Handle a = Registered("a" + std::to_string(n), c.a);
    const Handle b = Registered("b" + std::to_string(n), c.b);
    EXPECT_EQ(c.aFirst, DriveLocationLess(a, b)) << c.what;
    EXPECT_EQ(c.bFirst, DriveLocationLess(b, a)) << c.what;
    ++n;
  }
  // Serial and array numbers as text, true both ways when one lacks it.
  struct TextCase {
    // These orders are plain functions on two devices, unlike the predicate objects further down,
    // which are built from a list of ids and compare positions in it.
    bool (*order)(const SortDevice&, const SortDevice&);
    const char* name;
    const char* a;  // nullptr: the attribute is missing
    const char* b;
    bool aFirst;
    bool bFirst;
  };
  // Text order goes character by character: "S10" comes before "S9" because '1' is below '9', and
  // "10" comes before "2" for the same reason.
  const TextCase texts[] = {
      {SerialNumberSortPredicate, "ATTR_NAME_SERIAL_NUMBER", "S10", "S9", true, false},
      {SerialNumberSortPredicate, "ATTR_NAME_SERIAL_NUMBER", nullptr, "S9", true, true},
      {ArrayNumberLess, "ATTR_NAME_ARRAY_NUMBER", "10", "2", true, false},
      {ArrayNumberLess, "ATTR_NAME_ARRAY_NUMBER", "2", nullptr, true, true},
  };
  for (const TextCase& c : texts) {
    Attributes a;
    Attributes b;
    if (c.a != nullptr) a.push_back({c.name, c.a});
    if (c.b != nullptr) b.push_back({c.name, c.b});
    const Handle first = Registered("t" + std::to_string(n), a);
    const Handle second = Registered("u" + std::to_string(n), b);
    EXPECT_EQ(c.aFirst, c.order(first, second)) << c.name << " " << n;
    EXPECT_EQ(c.bFirst, c.order(second, first)) << c.name << " " << n;
    ++n;
  }
  // Registers the devices and returns their ids in a fixed order, so that positions 0, 1 and 2
  // mean bays 3, 12 and -1.
  const Common::vector<std::string> bays = [] {
    Common::vector<std::string> ids;
    Registered("bay3", At("1I", "1", "3"));
    Registered("bay12", At("1I", "1", "12"));
    Registered("bayMinus", At("1I", "1", "-1"));
    ids.push_back("TN:bay3");
    ids.push_back("TN:bay12");
    ids.push_back("TN:bayMinus");
    return ids;
  }();
  // Bay 3 against bay 12, which text order would turn round.
  EXPECT_TRUE(BaySortPredicate(bays)(0, 1));
  EXPECT_FALSE(BaySortPredicate(bays)(2, 1)) << "a bay below zero sorts after every other";
  // Equal sizes by location; a missing block size by unique id.
  Attributes big = At("2I", "1", "1");
  // Both sized drives come to 100 * 512 = 51200 bytes, so size cannot separate them and the port
  // has to.
  big.push_back({"ATTR_NAME_TOTAL_BLOCKS", "100"});
  big.push_back({"ATTR_NAME_BLOCK_SIZE", "512"});
  Attributes small = At("1I", "1", "1");
  small.push_back({"ATTR_NAME_TOTAL_BLOCKS", "100"});
  small.push_back({"ATTR_NAME_BLOCK_SIZE", "512"});
  Registered("z-sized", big);
  Registered("y-sized", small);
  Registered("x-unsized", At("1I", "1", "2"));
  Common::vector<std::string> sized;
  sized.push_back("TN:z-sized");
  sized.push_back("TN:y-sized");
  sized.push_back("TN:x-unsized");
  EXPECT_FALSE(SizeSortPredicate(sized)(0, 1)) << "equal sizes: 1I before 2I";
  // The third drive has no size attributes, so the ids decide: "TN:x-unsized" is below
  // "TN:z-sized", and position 0 does not come first.
  EXPECT_FALSE(SizeSortPredicate(sized)(0, 2)) << "ids as text";
  // Logical drives: by data offset in one array, by array number (text)
  // across arrays, before any physical drive; an emptied entry has no
  // attributes.
  const Handle controller = Registered("ctrl", {}, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
  // The arrays are reached only as parents of the logical drives. Array 10 is below array 9 here,
  // since the numbers are compared as text.
  const Handle array10 = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "arr10");
  array10->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_NUMBER", "10"));
  const Handle array9 = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "arr9");
  array9->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_NUMBER", "9"));
  const Handle late = SalTest::Add(array9, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "late");
  late->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", "5000"));
  const Handle early = SalTest::Add(array9, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "early");
  early->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", "200"));
  const Handle other = SalTest::Add(array10, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "other");
  // The list below looks the drives up as "TN:" plus key, so the id each node reports has to have
  // that form.
  for (const Handle& ld : {late, early, other}) SALGlobals.m_deviceManager.AddDevice(ld->GetUniqueId(), ld);
  Common::vector<std::string> drives;
  for (const char* id : {"TN:late", "TN:early", "TN:other", "TN:y-sized"}) drives.push_back(id);
  const DriveOrderSortPredicate order(drives);
  EXPECT_FALSE(order(0, 1)) << "data offset 5000 after 200";
  EXPECT_FALSE(order(0, 2)) << "array 10 before array 9";
  EXPECT_TRUE(order(2, 3)) << "logical drives first";
  EXPECT_FALSE(order(3, 0));
  // The id stays in the list while its handle becomes null, so the order has to cope with an id
  // that leads to no device.
  SALGlobals.m_deviceManager.m_devices["TN:y-sized"] = Handle();
  EXPECT_TRUE(order(0, 3)) << "an emptied entry is no logical drive";
}

// The logical drives of one array by data offset, read as 64-bit numbers
// and compared unsigned, with the neighbour-exchange passes: a drive
// without an offset never changes places with a neighbour, and two equal
// offsets are exchanged.
TEST(DeviceSortOrders, LogicalDrivesByDataOffset) {
  struct Case {
    std::vector<const char*> offsets;  // nullptr: no data offset
    std::vector<unsigned int> sorted;
  };
  // In the first row 300 changes places with 100 and then with 200, giving 1, 2, 0. In the third,
  // the drive without an offset stands between 300 and 100, which never become neighbours, so
  // nothing moves. "-1" read as unsigned 64-bit is 18446744073709551615, so it goes after 5.
  const Case cases[] = {
      {{"300", "100", "200"}, {1, 2, 0}},
      {{"1000", "999"}, {1, 0}},
      {{"300", nullptr, "100"}, {0, 1, 2}},
      {{"-1", "5"}, {1, 0}},
      {{"7", "7"}, {1, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    Common::vector<std::string> ids;
    Common::vector<unsigned int> positions;
    for (const char* offset : c.offsets) {
      Attributes attributes;
      if (offset != nullptr) attributes.push_back({"ATTR_NAME_DATA_OFFSET", offset});
      const std::string key = "ld" + std::to_string(n++);
      Registered(key, attributes, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
      // Taken before the id is appended, so the position is the index that id is about to get.
      positions.push_back(ids.size());
      ids.push_back("TN:" + key);
    }
    // Reorders the positions only; the ids keep their places, and the expected values are indexes
    // into them.
    SortPositionsByLogicalDrive(positions, ids);
    std::vector<unsigned int> got(positions.begin(), positions.end());
    EXPECT_EQ(c.sorted, got) << c.offsets.size() << " drives, first offset " << (c.offsets[0] ? c.offsets[0] : "none");
  }
}

}  // namespace
