// A structure walked into member runs, on a small fixture: the members a
// dump looks up become records in their places, with what the dump adds to
// them, and the tree expanded from the runs is the tree of a walk that made
// every record at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/tests/fixture_structures.h"
#include "operations/diagnostic/structure_walk.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace {

using namespace Operations;

// ELEMENT (4 bytes) and a structure with a reserved member, an array of two
// elements, a secret and a name registered twice.
void RegisterFixture() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStandardTypeProxies();
  fixture_structures::Register({{"RUN_ELEMENT", 4}, {"RUN_FIXTURE", 26}},
                               {
                                  {"RUN_ELEMENT", "wLow", 0, 2, "CX_WORD"},
                                  {"RUN_ELEMENT", "wHigh", 2, 2, "CX_WORD"},
                                  {"RUN_FIXTURE", "bFirst", 0, 1, "CX_BYTE"},
                                  {"RUN_FIXTURE", "reserved", 1, 3, "CX_RESERVED []"},
                                  {"RUN_FIXTURE", "dwAfter", 4, 4, "CX_DWORD"},
                                  {"RUN_FIXTURE", "pair", 8, 8, "RUN_ELEMENT []"},
                                  {"RUN_FIXTURE", "sSecret", 16, 8, "CX_char []"},
                                  {"RUN_FIXTURE", "bFirst", 24, 1, "CX_BYTE"},
                                  {"RUN_FIXTURE", "bLast", 25, 1, "CX_BYTE"},
                               });
}

std::vector<std::uint8_t> FixtureBytes() {
  std::vector<std::uint8_t> bytes(26);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + i);
  std::memcpy(bytes.data() + 16, "hush", 4);
  return bytes;
}

// name{key=text,...}[children]
std::string Outline(const RecordNode& node) {
  std::string text = node->first + "{";
  if (const RecordMap* map = RecordMapOf(*node))
    for (auto it = map->begin(); it != map->end(); ++it) text += it->first + "=" + it->second.GetText() + ",";
  text += "}";
  if (node->Begin() == node->End()) return text;
  text += "[";
  for (auto it = node->Begin(); it != node->End(); ++it) text += Outline(*it) + " ";
  return text + "]";
}

RecordNode Named(const char* name) {
  RecordMap map;
  map["ATTR_NAME_NAME"] = Core::AttributeValue(name);
  return NewRecordNode("ATTR_NAME_MEMBER", map);
}

// A structure record between two other children, walked over bytes, then
// each name looked up and given a status and a bit record, as a dump does.
RecordNode WalkAndAnnotate(const std::vector<std::uint8_t>& bytes, const std::vector<const char*>& lookups,
                           std::vector<std::string>& found) {
  RecordNode structure = AppendEmptyStructureRecord(NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap()),
                                                    "RUN_FIXTURE");
  structure->AddChild(Named("before"));
  DumpStructureMembers("RUN_FIXTURE", bytes.data(), structure, "sSecret");
  structure->AddChild(Named("after"));
  for (const char* name : lookups) {
    const RecordNode member = FindChildByName(structure, name);
    AnnotateRecord(member, "ATTR_NAME_STATUS", Core::AttributeValue(name));
    AppendBitRecord(member, 1, "ATTR_NAME_LABEL", "set");
    found.push_back(Outline(member));
  }
  return structure;
}

TEST(StructureWalkTest, LookedUpMembersBecomeRecordsInPlaceAndTheRestExpandToTheSameTree) {
  RegisterFixture();
  const std::vector<std::uint8_t> bytes = FixtureBytes();
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"bFirst"},
      {"bLast"},
      {"dwAfter"},
      {"pair"},
      {"sSecret"},
      {"bFirst", "bFirst"},
      {"bLast", "bFirst", "pair", "dwAfter"},
      {"reserved", "nothing", "before", "after", ""},
  };
  for (const std::vector<const char*>& lookups : cases) {
    std::string label;
    for (const char* name : lookups) label += std::string(name) + ",";
    std::vector<std::string> eagerFound;
    const RecordNode eager = WalkAndAnnotate(bytes, lookups, eagerFound);
    std::vector<std::string> lazyFound;
    RecordNode lazy;
    {
      const MemberBytesScope keep;
      lazy = WalkAndAnnotate(bytes, lookups, lazyFound);
    }
    EXPECT_EQ(lazyFound, eagerFound) << label;
    ExpandMemberRuns(lazy);
    EXPECT_EQ(Outline(lazy), Outline(eager)) << label;
  }
}

TEST(StructureWalkTest, AStructureNoOneAsksAboutKeepsNoMemberRecords) {
  RegisterFixture();
  const std::vector<std::uint8_t> bytes = FixtureBytes();
  std::vector<std::string> found;
  RecordNode lazy;
  {
    const MemberBytesScope keep;
    lazy = WalkAndAnnotate(bytes, {"dwAfter"}, found);
  }
  std::vector<std::string> children;
  std::vector<std::string> kept;
  std::vector<std::string> asked;
  for (auto it = lazy->Begin(); it != lazy->End(); ++it) {
    children.push_back((*it)->first);
    if (const MemberRun* run = MemberRunOf(**it))
      ForEachRunMember(*run, [&](const WalkedMember& member, const RecordNode* taken) {
        (taken == nullptr ? kept : asked).push_back(member.name);
      });
  }
  EXPECT_EQ(children, (std::vector<std::string>{"ATTR_NAME_MEMBER", "ATTR_NAME_MEMBER_RUN", "ATTR_NAME_MEMBER"}));
  EXPECT_EQ(kept, (std::vector<std::string>{"bFirst", "pair", "sSecret", "bFirst", "bLast"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"dwAfter"}));
}

// The bytes are the walk's own copy: a buffer changed after the walk
// changes nothing, and the secret's value is never handed out.
TEST(StructureWalkTest, RunsReadTheirOwnCopyAndWithholdTheSecret) {
  RegisterFixture();
  std::vector<std::uint8_t> bytes = FixtureBytes();
  RecordNode structure = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
  {
    const MemberBytesScope keep;
    DumpStructureMembers("RUN_FIXTURE", bytes.data(), structure, "sSecret");
  }
  std::fill(bytes.begin(), bytes.end(), 0);
  ASSERT_NE(structure->Begin(), structure->End());
  const MemberRun* run = MemberRunOf(**structure->Begin());
  ASSERT_NE(run, nullptr);
  std::vector<std::string> values;
  ForEachRunMember(*run, [&](const WalkedMember& member, const RecordNode*) {
    if (member.view.isStructure) return;
    std::string value = "<withheld>";
    RunMemberValue(*run, member, value);
    values.push_back(std::string(member.name) + "=" + value);
  });
  EXPECT_EQ(values, (std::vector<std::string>{"bFirst=0x10", "dwAfter=0x17161514", "sSecret=<withheld>",
                                              "bFirst=0x10", "bLast=0x29"}));
}

}  // namespace
