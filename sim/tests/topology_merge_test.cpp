// Merging one run's change into a topology file another run saved since:
// each case gives the file as both runs read it (base), this run's model
// (ours) and the file as the other run left it (theirs), and the merged
// form, or the place where the two changes collide.
#include "sim/topology_merge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Exactly one of merged and conflict is null in each case. A null merged is what tells the test to
// expect a collision, and conflict is then compared as a string, so a case with both null must not
// be added. The five texts are parsed only when the test runs, so a typing mistake in one shows up
// as a failure of that case and not at build time.
struct MergeCase {
  const char* name;
  const char* base;
  const char* ours;
  const char* theirs;
  // Compared as parsed JSON, so the order of keys and the spacing may differ from what the merge
  // gives, but the order of list entries may not.
  const char* merged;    // null when the changes cannot be merged
  // Written as a path from the root with list entries counted from 0: "/l/1" is the second entry
  // of the list under "l". The path stops at the level where merging had to give up, which can be
  // a whole list ("/spares") or a whole object ("/a").
  const char* conflict;  // the place named then
};

class TopologyMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The test parses the three inputs, merges them once and then follows one of two branches, chosen
// by the case itself and not by the result, so a merge that succeeds where a collision is expected
// still fails.
TEST_P(TopologyMergeTest, MergesOrNamesTheCollision) {
  const MergeCase& c = GetParam();
  json merged;
  std::string conflict;
  // The argument order matters: swapping ours and theirs would still type-check, but in
  // EntriesAddedUnderOtherIdentities the merged list would be expected in another order.
  const bool ok = Sim::MergeTopologyChanges(json::parse(c.base), json::parse(c.ours), json::parse(c.theirs), merged,
                                            conflict);
  if (c.merged == nullptr) {
    // The merged document is printed on failure, since it shows which side's value was taken where
    // a collision should have been named.
    EXPECT_FALSE(ok) << merged.dump();
    EXPECT_EQ(conflict, c.conflict);
  } else {
    // Stops here on failure, because comparing the document after a refused merge would only bury
    // the path of the unexpected collision, which is printed instead.
    ASSERT_TRUE(ok) << conflict;
    EXPECT_EQ(merged, json::parse(c.merged));
  }
}

// Two controllers, each in the controllers' list by its place; drives and
// logical drives by their identity.
constexpr const char* kBase =
    R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 0, "expandPriority": 0}}},
                        {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"},
                                                                                         {"number": 2, "name": "y"}]}]}]})";

// Each case's name becomes part of its test name, so it must be unique and hold only letters,
// digits and underscores. Entries with an identity are matched by it: when one run removes number
// 1 and the other renames number 2 to "z", only number 2 is left, with the name "z". Entries added
// under new identities follow theirs first, then ours: 1, 3, 2. Entries with only a slot are
// matched by place, which works while the counts agree; with one base entry, two in ours and one
// altered in theirs, the whole list "/l" collides.
INSTANTIATE_TEST_SUITE_P(
    Changes, TopologyMergeTest,
    ::testing::Values(
        MergeCase{"DifferentControllers", kBase,
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 2, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 0, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": ["1I:1:7"], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 2, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": ["1I:1:7"], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  nullptr},
        MergeCase{"TwoKeysOfOneObject", kBase,
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 2, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 0, "expandPriority": 2}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 2, "expandPriority": 2}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  nullptr},
        // An object neither run read, which each adds with keys of its own.
        MergeCase{"ObjectBothAdded", R"({"slot": 1})", R"({"slot": 1, "information": {"a": 1}})",
                  R"({"slot": 1, "information": {"b": {"c": 2}}})", R"({"slot": 1, "information": {"a": 1, "b": {"c": 2}}})",
                  nullptr},
        MergeCase{"ObjectBothAddedOneKeyTwoWays", R"({"slot": 1})", R"({"slot": 1, "information": {"a": 1}})",
                  R"({"slot": 1, "information": {"a": 2}})", nullptr, "/information/a"},
        MergeCase{"SameValueBothWays", R"({"a": 1, "b": 1})", R"({"a": 2, "b": 1})", R"({"a": 2, "b": 1})",
                  R"({"a": 2, "b": 1})", nullptr},
        MergeCase{"OneValueTwoWays", kBase,
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 2, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  R"({"controllers": [{"slot": 1, "information": {"parameters": {"rebuildPriority": 1, "expandPriority": 0}}},
                      {"slot": 2, "arrays": [{"id": "A", "spares": [], "logicalDrives": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]}]}]})",
                  nullptr, "/controllers/0/information/parameters/rebuildPriority"},
        MergeCase{"ListOfTextsTwoWays", R"({"spares": []})", R"({"spares": ["1I:1:7"]})", R"({"spares": ["1I:1:8"]})",
                  nullptr, "/spares"},
        MergeCase{"EntryRemovedAndAnotherRenamed", R"({"l": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]})",
                  R"({"l": [{"number": 2, "name": "y"}]})", R"({"l": [{"number": 1, "name": "x"}, {"number": 2, "name": "z"}]})",
                  R"({"l": [{"number": 2, "name": "z"}]})", nullptr},
        MergeCase{"EntryRemovedThatTheOtherChanged", R"({"l": [{"number": 1, "name": "x"}, {"number": 2, "name": "y"}]})",
                  R"({"l": [{"number": 2, "name": "y"}]})", R"({"l": [{"number": 1, "name": "w"}, {"number": 2, "name": "y"}]})",
                  nullptr, "/l/0"},
        MergeCase{"EntriesAddedUnderOtherIdentities", R"({"l": [{"number": 1}]})", R"({"l": [{"number": 1}, {"number": 2}]})",
                  R"({"l": [{"number": 1}, {"number": 3}]})", R"({"l": [{"number": 1}, {"number": 3}, {"number": 2}]})",
                  nullptr},
        MergeCase{"EntriesAddedUnderOneIdentity", R"({"l": [{"number": 1}]})",
                  R"({"l": [{"number": 1}, {"number": 2, "name": "a"}]})", R"({"l": [{"number": 1}, {"number": 2, "name": "b"}]})",
                  nullptr, "/l/1"},
        MergeCase{"KeyAddedByOneRemovedByOther", R"({"a": {"x": 1}, "b": 1})", R"({"a": {"x": 1, "y": 2}, "b": 1})",
                  R"({"b": 1})", nullptr, "/a"},
        MergeCase{"EntriesByPlaceOnceCountsDiffer", R"({"l": [{"slot": 1}]})", R"({"l": [{"slot": 1}, {"slot": 2}]})",
                  R"({"l": [{"slot": 3}]})", nullptr, "/l"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

}  // namespace
