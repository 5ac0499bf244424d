#include "core/attribute_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/attribute_value.h"

namespace {

using Core::Attribute;
using Core::AttributeSource;
using Core::AttributeValue;

std::vector<std::string> Names(const AttributeSource& set) {
  std::vector<std::string> names;
  for (AttributeSource::ConstIterator it = set.Begin(); it != set.End(); ++it) {
    names.push_back(it->first);
  }
  return names;
}

TEST(AttributeValueTest, TextAndEquality) {
  EXPECT_TRUE(AttributeValue() == "");
  EXPECT_TRUE(AttributeValue().HoldsValue());
  EXPECT_TRUE(AttributeValue("RAID") == "RAID");
  EXPECT_FALSE(AttributeValue("RAID") == "RAI");
  EXPECT_EQ(AttributeValue(std::string("x\0y", 3)).GetText().size(), 3u);
  EXPECT_EQ(AttributeValue::Of<unsigned int>(42).GetText(), "42");

  AttributeValue empty(static_cast<Common::Any::ValueInterface*>(nullptr));
  EXPECT_FALSE(empty.HoldsValue());
  EXPECT_EQ(empty.GetText(), "");
  AttributeValue copy(empty);
  EXPECT_FALSE(copy.HoldsValue());
}

TEST(AttributeValueTest, HoldersAreEqualOnlyWithSameTypeAndBytes) {
  AttributeValue a("12"), b("12"), c("13");
  AttributeValue number = AttributeValue::Of<int>(12);
  EXPECT_TRUE(a.GetHolder()->equals(b.GetHolder()));
  EXPECT_FALSE(a.GetHolder()->equals(c.GetHolder()));
  EXPECT_FALSE(a.GetHolder()->equals(number.GetHolder()));
  EXPECT_FALSE(a.GetHolder()->equals(nullptr));
  // Copies are clones, never shares.
  AttributeValue d(a);
  EXPECT_NE(d.GetHolder(), a.GetHolder());
}

// A long text named like a value constant is held through one shared
// holder, copies and all; any other text has a holder of its own. A value
// made from a buffer keeps the text the buffer had then.
TEST(AttributeValueTest, ConstantTextsAreHeldShared) {
  const std::string constant = "ATTR_VALUE_STATUS_LONG_ENOUGH_TO_SHARE";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s", constant.c_str());
  AttributeValue made(static_cast<const char*>(buffer));
  buffer[11] = 'X';
  AttributeValue later(static_cast<const char*>(buffer));
  EXPECT_EQ(made.GetText(), constant);
  EXPECT_EQ(later.GetText(), std::string(buffer));
  EXPECT_NE(made.GetHolder(), later.GetHolder());
  EXPECT_EQ(AttributeValue(constant.c_str()).GetHolder(), made.GetHolder());
  EXPECT_EQ(AttributeValue::OfConstant(constant).GetHolder(), made.GetHolder());
  AttributeValue copy(made);
  EXPECT_EQ(copy.GetHolder(), made.GetHolder());
  ASSERT_NE(made.HeldString(), nullptr);
  EXPECT_TRUE(made.TextIs(constant));

  const struct {
    const char* text;
    bool constant;  // through OfConstant rather than a C string
  } own[] = {
      {"ATTR_VALUE_OK", false},
      {"A TEXT NOT NAMED LIKE A VALUE CONSTANT", false},
      {"ATTR_VALUE_OK", true},
      {"", true},
  };
  for (const auto& c : own) {
    AttributeValue value = c.constant ? AttributeValue::OfConstant(c.text) : AttributeValue(c.text);
    AttributeValue other(value);
    EXPECT_NE(value.GetHolder(), other.GetHolder()) << c.text;
    EXPECT_EQ(other.GetText(), c.text);
  }
}

// Sets holding the same shared constant keep reading it through every
// replace, removal, clear, copy and move of the others.
TEST(AttributeSourceTest, ASharedConstantOutlivesEveryWriteOfOtherSets) {
  const char* constant = "ATTR_VALUE_STATUS_LONG_ENOUGH_TO_SHARE";
  AttributeSource first;
  first.SetAttribute("ATTR_NAME_STATUS", AttributeValue(constant));
  AttributeSource second(first);
  AttributeSource third;
  third = first;
  second.SetAttribute("ATTR_NAME_STATUS", AttributeValue("ATTR_VALUE_STATUS_OTHER_AND_LONG"));
  third.RemoveAttribute("ATTR_NAME_STATUS");
  EXPECT_EQ(first.GetValueFor("ATTR_NAME_STATUS"), constant);
  EXPECT_EQ(second.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OTHER_AND_LONG");
  EXPECT_FALSE(third.HasAttribute("ATTR_NAME_STATUS"));
  {
    AttributeSource moved(std::move(first));
    moved.ClearAttributes();
  }
  third.SetAttribute("ATTR_NAME_STATUS", AttributeValue(constant));
  second.MergeFrom(third);
  EXPECT_TRUE(second.HasAttributeAndIs("ATTR_NAME_STATUS", constant));
  EXPECT_EQ(third.FindValue("ATTR_NAME_STATUS")->GetHolder(), second.FindValue("ATTR_NAME_STATUS")->GetHolder());
}

TEST(AttributeSourceTest, AbsentNamesReadEmptyAndTestFalse) {
  AttributeSource set;
  EXPECT_TRUE(set.Begin() == set.End());
  EXPECT_FALSE(set.HasAttribute("ATTR_NAME_X"));
  EXPECT_EQ(set.GetValueFor("ATTR_NAME_X"), "");
  EXPECT_TRUE(set.GetValue("ATTR_NAME_X") == "");
  EXPECT_TRUE(set.GetValue("ATTR_NAME_X").HoldsValue());
  EXPECT_FALSE(set.HasAttributeAndIs("ATTR_NAME_X", ""));
  EXPECT_FALSE(set.IsTrue("ATTR_NAME_X"));
  EXPECT_FALSE(set.IsFalse("ATTR_NAME_X"));
  set.RemoveAttribute("ATTR_NAME_X");
  EXPECT_TRUE(set.Begin() == set.End());
}

TEST(AttributeSourceTest, KeepsNameOrderAndReplacesInPlace) {
  AttributeSource set;
  set.SetAttribute(Attribute("B", "1"));
  set.SetAttribute(Attribute("A", "2"));
  set.SetAttribute(Attribute("AB", "3"));
  set.SetAttribute(Attribute("a", "4"));  // byte order: upper case first
  EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "AB", "B", "a"}));

  set.SetAttribute(Attribute("A", "new"));
  EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "AB", "B", "a"}));
  EXPECT_EQ(set.GetValueFor("A"), "new");
  EXPECT_TRUE(set.HasAttributeAndIs("A", "new"));
  EXPECT_FALSE(set.HasAttributeAndIs("A", "ne"));
}

// Long names that share their first two dozen bytes, and names that are
// prefixes of others, still stand in byte order whatever order they came in.
TEST(AttributeSourceTest, LongNamesSharingTheirFrontStandInByteOrder) {
  const std::vector<std::string> sorted = {
      "ATTR_NAME_PHYSICAL_DRIVE",         "ATTR_NAME_PHYSICAL_DRIVE_COUNT",  "ATTR_NAME_PHYSICAL_DRIVE_COUNT_",
      "ATTR_NAME_PHYSICAL_DRIVE_LIST",    "ATTR_NAME_PHYSICAL_DRIVE_\x80",  "ATTR_NAME_PHYSICAL_DRIVES",
      "ATTR_NAME_PHYSICAL_DRIVE_COUNTZ",
  };
  std::vector<std::string> expected = sorted;
  std::sort(expected.begin(), expected.end());
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4, 5, 6}, std::vector<int>{6, 5, 4, 3, 2, 1, 0},
                                        std::vector<int>{3, 0, 6, 2, 5, 1, 4}}) {
    AttributeSource set;
    for (int i : order) set.SetAttribute(Attribute(sorted[i], "v"));
    EXPECT_EQ(Names(set), expected);
    for (const std::string& name : sorted) EXPECT_TRUE(set.HasAttributeAndIs(name, "v")) << name;
  }
}

// The entry written last guides where the next name goes; taking it out,
// clearing, moving or copying the set must leave every later write in
// name order.
TEST(AttributeSourceTest, WritesAfterRemovalClearMoveAndCopyStayInNameOrder) {
  AttributeSource set;
  set.SetAttribute(Attribute("ATTR_NAME_B", "1"));
  set.SetAttribute(Attribute("ATTR_NAME_D", "2"));
  set.RemoveAttribute("ATTR_NAME_D");
  set.SetAttribute(Attribute("ATTR_NAME_E", "3"));
  set.SetAttribute(Attribute("ATTR_NAME_C", "4"));
  set.SetAttribute(Attribute("ATTR_NAME_A", "5"));
  EXPECT_EQ(Names(set), (std::vector<std::string>{"ATTR_NAME_A", "ATTR_NAME_B", "ATTR_NAME_C", "ATTR_NAME_E"}));

  AttributeSource moved(std::move(set));
  set.SetAttribute(Attribute("ATTR_NAME_Z", "6"));
  set.SetAttribute(Attribute("ATTR_NAME_Y", "7"));
  moved.SetAttribute(Attribute("ATTR_NAME_D", "8"));
  EXPECT_EQ(Names(set), (std::vector<std::string>{"ATTR_NAME_Y", "ATTR_NAME_Z"}));
  EXPECT_EQ(Names(moved),
            (std::vector<std::string>{"ATTR_NAME_A", "ATTR_NAME_B", "ATTR_NAME_C", "ATTR_NAME_D", "ATTR_NAME_E"}));

  AttributeSource copy;
  copy.SetAttribute(Attribute("ATTR_NAME_Q", "9"));
  copy = moved;
  copy.SetAttribute(Attribute("ATTR_NAME_BB", "10"));
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"ATTR_NAME_A", "ATTR_NAME_B", "ATTR_NAME_BB", "ATTR_NAME_C",
                                                   "ATTR_NAME_D", "ATTR_NAME_E"}));

  moved.ClearAttributes();
  moved.SetAttribute(Attribute("ATTR_NAME_M", "11"));
  moved.SetAttribute(Attribute("ATTR_NAME_L", "12"));
  EXPECT_EQ(Names(moved), (std::vector<std::string>{"ATTR_NAME_L", "ATTR_NAME_M"}));
}

// Setting a name that is present changes its value where it stands: an
// iterator or a value pointer taken before reads the new value, and the
// value may be set from its own entry.
TEST(AttributeSourceTest, ReplacingAValueKeepsItsEntry) {
  AttributeSource set;
  set.SetAttribute(Attribute("A", "1"));
  set.SetAttribute(Attribute("B", "2"));
  const AttributeSource::Iterator b = std::next(set.Begin());
  const AttributeValue* value = set.FindValue("B");
  set.SetAttribute(Attribute("B", "two"));
  EXPECT_EQ(b->second.GetText(), "two");
  EXPECT_EQ(value, set.FindValue("B"));
  for (AttributeSource::Iterator it = set.Begin(); it != set.End(); ++it) set.SetAttribute(*it);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(set.GetValueFor("A"), "1");
  EXPECT_EQ(set.GetValueFor("B"), "two");
}

// A name read from the entry itself stays readable while the entry goes.
TEST(AttributeSourceTest, RemovalByTheEntrysOwnName) {
  AttributeSource set;
  set.SetAttribute(Attribute("ATTR_NAME_LONG_ENOUGH_NOT_TO_BE_INLINE", "1"));
  set.SetAttribute(Attribute("ATTR_NAME_SECOND_LONG_ENOUGH_NAME", "2"));
  set.RemoveAttribute(set.Begin()->first);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"ATTR_NAME_SECOND_LONG_ENOUGH_NAME"}));
  EXPECT_FALSE(set.HasAttribute("ATTR_NAME_LONG_ENOUGH_NOT_TO_BE_INLINE"));
  EXPECT_EQ(set.GetValueFor("ATTR_NAME_SECOND_LONG_ENOUGH_NAME"), "2");
}

// A removal names its entry by the view's characters only: a view into a
// longer text removes the shorter name, never the one the text goes on to.
TEST(AttributeSourceTest, RemovalByAViewTakesExactlyTheViewedName) {
  AttributeSource set;
  set.SetAttribute(Attribute("ATTR_NAME_MNP_SERVICE_HOURS", "1"));
  set.SetAttribute(Attribute("ATTR_NAME_MNP_SERVICE", "2"));
  const std::string text = "ATTR_NAME_MNP_SERVICE_HOURS";
  set.RemoveAttribute(std::string_view(text).substr(0, 21));
  EXPECT_EQ(Names(set), (std::vector<std::string>{"ATTR_NAME_MNP_SERVICE_HOURS"}));
  set.RemoveAttribute(std::string_view(text).substr(0, 20));  // no such name: nothing goes
  EXPECT_EQ(set.GetValueFor("ATTR_NAME_MNP_SERVICE_HOURS"), "1");
  set.RemoveAttribute(text);
  EXPECT_TRUE(Names(set).empty());
}

TEST(AttributeSourceTest, RemovalIsSeenByLaterLookups) {
  AttributeSource set;
  set.SetAttribute(Attribute("A", "1"));
  ASSERT_TRUE(set.HasAttribute("A"));  // the lookup cache now holds A
  set.RemoveAttribute("A");
  EXPECT_FALSE(set.HasAttribute("A"));
  EXPECT_EQ(set.GetValueFor("A"), "");
  set.SetAttribute(Attribute("A", "2"));
  EXPECT_EQ(set.GetValueFor("A"), "2");

  ASSERT_TRUE(set.HasAttribute("A"));
  set.ClearAttributes();
  EXPECT_FALSE(set.HasAttribute("A"));
  EXPECT_TRUE(set.Begin() == set.End());
}

TEST(AttributeSourceTest, ValueWithoutHolder) {
  AttributeSource set;
  set.SetAttribute(Attribute(
      "N", AttributeValue(static_cast<Common::Any::ValueInterface*>(nullptr))));
  EXPECT_TRUE(set.HasAttribute("N"));
  EXPECT_EQ(set.GetValueFor("N"), "");
  EXPECT_FALSE(set.GetValue("N").HoldsValue());
  EXPECT_TRUE(set.HasAttributeAndIs("N", ""));
}

TEST(AttributeSourceTest, BooleanTests) {
  struct Case {
    const char* value;
    bool isTrue;
    bool isFalse;
  } cases[] = {
      {"ATTR_VALUE_NCQ_ENABLED_TRUE", true, false},
      {"ATTR_VALUE_NCQ_ENABLED_FALSE", false, true},
      {"ATTR_VALUE_NCQ_ENABLED_TRUEX", false, false},
      {"ATTR_VALUE_NCQ_ENABLED_true", false, false},
      {"ATTR_VALUE_NCQ_ENABLED", false, false},  // no tail at all
      // Only the tail is compared, not the part before it.
      {"XXXXXXXXXXXXXXXXXXXXXX_TRUE", true, false},
      // Values shorter than the name plus one: false, never an exception.
      {"TRUE", false, false},
      {"", false, false},
      {"ATTR_NAME_NCQ_ENABLED", false, false},
  };
  for (const Case& c : cases) {
    AttributeSource set;
    set.SetAttribute(Attribute("ATTR_NAME_NCQ_ENABLED", c.value));
    EXPECT_EQ(set.IsTrue("ATTR_NAME_NCQ_ENABLED"), c.isTrue) << c.value;
    EXPECT_EQ(set.IsFalse("ATTR_NAME_NCQ_ENABLED"), c.isFalse) << c.value;
  }
}

TEST(AttributeSourceTest, MergeOverwritesSharedNamesAndKeepsTheRest) {
  AttributeSource target, other;
  target.SetAttribute(Attribute("A", "old"));
  target.SetAttribute(Attribute("K", "keep"));
  target.MergeFrom(AttributeSource());
  EXPECT_EQ(Names(target), (std::vector<std::string>{"A", "K"}));

  other.SetAttribute(Attribute("A", "new"));
  other.SetAttribute(Attribute("Z", "added"));
  target.MergeFrom(other);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"A", "K", "Z"}));
  EXPECT_EQ(target.GetValueFor("A"), "new");
  EXPECT_EQ(target.GetValueFor("K"), "keep");

  target.MergeFrom(target);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"A", "K", "Z"}));
}

TEST(AttributeSourceTest, CopiesAreIndependent) {
  AttributeSource a;
  a.SetAttribute(Attribute("A", "1"));
  AttributeSource b(a);
  b.SetAttribute(Attribute("A", "2"));
  EXPECT_EQ(a.GetValueFor("A"), "1");

  AttributeSource c;
  c.SetAttribute(Attribute("C", "3"));
  ASSERT_TRUE(c.HasAttribute("C"));
  c = a;
  EXPECT_FALSE(c.HasAttribute("C"));
  EXPECT_EQ(c.GetValueFor("A"), "1");
  c = c;
  EXPECT_EQ(Names(c), std::vector<std::string>{"A"});
}

// A moved set keeps every entry findable through its index and stays usable;
// the set it was taken from is left empty, and neither sees the other's
// later changes.
TEST(AttributeSourceTest, MovesTakeTheEntriesAndTheIndex) {
  AttributeSource source;
  for (int i = 0; i < 40; ++i) source.SetAttribute(Attribute("N" + std::to_string(i), std::to_string(i)));
  AttributeSource moved(std::move(source));
  EXPECT_TRUE(Names(source).empty());
  EXPECT_FALSE(source.HasAttribute("N1"));
  source.SetAttribute(Attribute("N1", "again"));
  EXPECT_EQ(moved.GetValueFor("N1"), "1");
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(moved.HasAttributeAndIs("N" + std::to_string(i), std::to_string(i)));
  moved.RemoveAttribute("N7");
  moved.SetAttribute(Attribute("N8", "eight"));
  EXPECT_FALSE(moved.HasAttribute("N7"));
  EXPECT_EQ(moved.GetValueFor("N8"), "eight");
  EXPECT_EQ(source.GetValueFor("N1"), "again");

  AttributeSource target;
  target.SetAttribute(Attribute("OLD", "x"));
  target = std::move(moved);
  EXPECT_FALSE(target.HasAttribute("OLD"));
  EXPECT_EQ(target.GetValueFor("N8"), "eight");
  EXPECT_EQ(Names(target).size(), 39u);
  EXPECT_TRUE(Names(moved).empty());
  moved.SetAttribute(Attribute("Z", "z"));
  EXPECT_FALSE(target.HasAttribute("Z"));
  EXPECT_EQ(Names(moved), std::vector<std::string>{"Z"});
}

// A set of hundreds of names, grown, thinned and refilled in an order that
// leaves holes all over its index, answers every lookup as a plain sorted
// map of the same entries does, and keeps its entries in name order.
TEST(AttributeSourceTest, ManyNamesStayFoundThroughGrowthAndRemoval) {
  AttributeSource set;
  std::map<std::string, std::string> expected;
  auto name = [](unsigned i) { return "ATTR_NAME_" + std::to_string(i * 7919u % 1000u); };
  auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    for (unsigned i = 0; i < 1000; ++i) {
      const std::string n = name(i);
      const auto found = expected.find(n);
      ASSERT_EQ(set.HasAttribute(n), found != expected.end()) << n;
      EXPECT_EQ(set.GetValueFor(n), found == expected.end() ? "" : found->second) << n;
      EXPECT_EQ(set.HasAttributeAndIs(n, found == expected.end() ? "" : found->second), found != expected.end()) << n;
    }
    std::vector<std::string> names;
    for (const auto& entry : expected) names.push_back(entry.first);
    EXPECT_EQ(Names(set), names);
  };
  for (unsigned i = 0; i < 600; ++i) {
    set.SetAttribute(Attribute(name(i), "v" + std::to_string(i)));
    expected[name(i)] = "v" + std::to_string(i);
  }
  check("filled");
  for (unsigned i = 0; i < 600; i += 3) {
    set.RemoveAttribute(name(i));
    expected.erase(name(i));
  }
  check("every third removed");
  for (unsigned i = 0; i < 900; i += 2) {
    set.SetAttribute(Attribute(name(i), "w" + std::to_string(i)));
    expected[name(i)] = "w" + std::to_string(i);
  }
  check("refilled and replaced");
  AttributeSource copy(set);
  set.ClearAttributes();
  EXPECT_FALSE(set.HasAttribute(name(1)));
  std::swap(copy, set);
  check("copied");
}

// Two sets written and thinned in turn, so that each takes over the rooms
// of the other's erased entries and new names land before and after the
// name written or removed last, and now and then replaced by a copy of
// themselves (so a set keeps crossing the size at which it starts to index
// its names): after every step each set still answers as a plain sorted
// map of its entries does, in name order, and a copy made on the way stays
// as it was. The writes take turns on every road in (a copied attribute, a
// moved one, a name view with a moved value), with string values short and
// long, shared constant texts and number values, so a value replaced in
// place goes from any kind of holder to any other.
TEST(AttributeSourceTest, InterleavedWritesAndRemovalsMatchASortedMap) {
  const struct {
    unsigned names;
    unsigned removeOneIn;
  } cases[] = {{40, 3}, {16, 2}, {10, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    AttributeSource sets[2];
    std::map<std::string, std::string> expected[2];
    AttributeSource snapshot;
    std::map<std::string, std::string> snapshotExpected;
    auto same = [&c](const AttributeSource& set, const std::map<std::string, std::string>& map) {
      for (unsigned i = 0; i < c.names; ++i) {
        const std::string name = "ATTR_NAME_" + std::to_string(i);
        const auto found = map.find(name);
        if (found == map.end() ? set.HasAttribute(name) : !set.HasAttributeAndIs(name, found->second)) return false;
        const std::string text = found == map.end() ? "" : found->second;
        if (!set.ValueTextIs(name, text) || set.ValueTextIs(name, text + "x") || set.GetValueFor(name) != text) {
          return false;
        }
      }
      std::vector<std::string> names;
      for (const auto& entry : map) names.push_back(entry.first);
      return Names(set) == names;
    };
    std::uint32_t seed = 12345;
    for (int step = 0; step < 3000; ++step) {
      seed = seed * 1103515245u + 12345u;
      const unsigned which = (seed >> 8) & 1u;
      const std::string name = "ATTR_NAME_" + std::to_string((seed >> 12) % c.names);
      if ((seed >> 20) % c.removeOneIn == 0u) {
        sets[which].RemoveAttribute(name);
        expected[which].erase(name);
        EXPECT_FALSE(sets[which].HasAttribute(name)) << step;
      } else {
        const unsigned kind = (seed >> 24) % 4u;
        const std::string value = kind == 0u   ? std::to_string(step)
                                  : kind == 1u ? "value " + std::to_string(step)
                                  : kind == 2u ? "a value too long to be kept in the string itself " +
                                                     std::to_string(step)
                                               : "ATTR_VALUE_A_SHARED_CONSTANT_" + std::to_string(step % 5);
        AttributeValue held = kind == 0u   ? AttributeValue::Of<unsigned>(static_cast<unsigned>(step))
                              : kind == 3u ? AttributeValue(value.c_str())
                                           : AttributeValue(value);
        switch ((seed >> 27) % 3u) {
          case 0u:
            sets[which].SetAttribute(Attribute(name, held));
            break;
          case 1u: {
            Attribute attribute(name, std::move(held));
            sets[which].SetAttribute(std::move(attribute));
            break;
          }
          default:
            sets[which].SetAttribute(std::string_view(name), std::move(held));
            break;
        }
        expected[which][name] = value;
      }
      ASSERT_TRUE(same(sets[which], expected[which])) << "step " << step;
      if (step % 97 == 0) {
        const AttributeSource copy(sets[which]);
        sets[which] = copy;
        ASSERT_TRUE(same(sets[which], expected[which])) << "copied at step " << step;
      }
      if (step == 1500) {
        snapshot = sets[0];
        snapshotExpected = expected[0];
      }
    }
    EXPECT_TRUE(same(sets[1], expected[1]));
    EXPECT_TRUE(same(snapshot, snapshotExpected));
  }
}

// A new name is placed after the name it went after in the set written
// before (sets of one kind are written alike); that memory is only right
// when the sets agree. Sets written one after another with the same names
// in other orders, with some of the names left out, or thinned while they
// are written, each keep name order after every write.
TEST(AttributeSourceTest, SetsWrittenOneAfterAnotherInOtherOrdersKeepNameOrder) {
  auto name = [](unsigned i) { return "ATTR_NAME_PLACED_" + std::to_string(100 + i); };
  const struct {
    unsigned step;        // names i * step % 24 are written, in that order
    unsigned keepOneIn;   // only names whose number is a multiple of this
    unsigned removeEvery; // every so many writes, the name written last goes again
  } cases[] = {{1, 1, 0}, {5, 1, 0}, {7, 1, 0}, {5, 2, 0}, {1, 3, 0}, {7, 1, 4}, {1, 1, 3}, {11, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.keepOneIn << " " << c.removeEvery);
    AttributeSource set;
    std::map<std::string, std::string> expected;
    for (unsigned i = 0, written = 0; i < 24; ++i) {
      const unsigned number = i * c.step % 24;
      if (number % c.keepOneIn != 0) continue;
      set.SetAttribute(std::string_view(name(number)), AttributeValue("v"));
      expected[name(number)] = "v";
      if (c.removeEvery != 0 && ++written % c.removeEvery == 0) {
        set.RemoveAttribute(name(number));
        expected.erase(name(number));
      }
      std::vector<std::string> names;
      for (const auto& entry : expected) names.push_back(entry.first);
      ASSERT_EQ(Names(set), names) << "after writing " << name(number);
    }
  }
}

// The comparisons read a value of any holder by its text, as GetValueFor
// does; only a held string is compared in place.
TEST(AttributeSourceTest, ComparisonsReadEveryHolderByItsText) {
  AttributeSource set;
  set.SetAttribute(Attribute("ATTR_NAME_COUNT", AttributeValue::Of<unsigned int>(42)));
  set.SetAttribute(Attribute("ATTR_NAME_X_ENABLED", AttributeValue::Of<const char*>("ATTR_VALUE_X_ENABLED_TRUE")));
  EXPECT_TRUE(set.HasAttributeAndIs("ATTR_NAME_COUNT", "42"));
  EXPECT_FALSE(set.HasAttributeAndIs("ATTR_NAME_COUNT", "4"));
  EXPECT_TRUE(set.IsTrue("ATTR_NAME_X_ENABLED"));
  EXPECT_FALSE(set.IsFalse("ATTR_NAME_X_ENABLED"));
  EXPECT_TRUE(AttributeValue::Of<unsigned int>(7) == "7");
  EXPECT_EQ(AttributeValue::Of<unsigned int>(7).HeldString(), nullptr);
  ASSERT_NE(AttributeValue("t").HeldString(), nullptr);
  EXPECT_EQ(*AttributeValue("t").HeldString(), "t");
  // A name given as a view of a longer text is only that view.
  const std::string longer = "ATTR_NAME_COUNTER";
  EXPECT_TRUE(set.HasAttribute(std::string_view(longer).substr(0, 15)));
  EXPECT_FALSE(set.HasAttribute(longer));
}

}  // namespace

namespace {

using ValueList = Common::list<Core::AttributeValue>;

Core::AttributeValue ListOf(std::vector<Core::AttributeValue> items) {
  ValueList list;
  for (const auto& item : items) list.push_back(item);
  return Core::AttributeValue::Of(list);
}

bool Same(const Core::AttributeValue& a, const Core::AttributeValue& b) {
  return a.GetHolder()->equals(b.GetHolder());
}

TEST(ListValuedAttributeTest, TextIsABlankBetweenItemsAndEveryItemNeedsAMatch) {
  const Core::AttributeValue xy = ListOf({"x", "y"});
  // Only the blanks between the items: the items' values are not text of
  // the list.
  EXPECT_EQ(" ", xy.GetText());
  EXPECT_EQ("", ListOf({}).GetText());
  EXPECT_EQ("", ListOf({"x"}).GetText());
  EXPECT_EQ("  ", ListOf({"x", "", Core::AttributeValue::Of<unsigned int>(7)}).GetText());

  const Core::AttributeValue nothing(static_cast<Common::Any::ValueInterface*>(nullptr));
  // a equals b, and b equals a: the comparison looks for each item of the
  // first list in the second, so it is one-sided where repetitions differ.
  const struct {
    const char* name;
    Core::AttributeValue a;
    Core::AttributeValue b;
    bool aEqualsB;
    bool bEqualsA;
  } cases[] = {
      {"copies", xy, ListOf({"x", "y"}), true, true},
      {"empty lists", ListOf({}), ListOf({}), true, true},
      {"order does not count", xy, ListOf({"y", "x"}), true, true},
      {"repetitions do not count", ListOf({"x", "x", "y"}), ListOf({"x", "y", "y"}), true, true},
      {"an item missing on one side", ListOf({"x", "x"}), xy, true, false},
      {"lengths differ", xy, ListOf({"x"}), false, false},
      {"values differ", xy, ListOf({"x", "z"}), false, false},
      {"item types differ", ListOf({Core::AttributeValue::Of<unsigned int>(1)}), ListOf({"1"}), false, false},
      {"a list is no text", ListOf({}), Core::AttributeValue(""), false, false},
      {"nested lists", ListOf({xy}), ListOf({ListOf({"y", "x"})}), true, true},
      {"an item holding nothing", ListOf({nothing}), ListOf({nothing}), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.aEqualsB, Same(c.a, c.b));
    EXPECT_EQ(c.bEqualsA, Same(c.b, c.a));
  }
  // A list with an item that holds nothing is not even equal to itself.
  const Core::AttributeValue holed = ListOf({"x", nothing});
  EXPECT_FALSE(Same(holed, holed));
}

}  // namespace
