// The walk of a registered structure over a raw buffer, and the two forms
// its members take under the structure's record:
//
//   records   one "ATTR_NAME_MEMBER" record per member (name, offset, size,
//             type, value), a nested structure as an
//             "ATTR_NAME_MEMBER_STRUCTURE" record with one
//             "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE" record per element,
//             reserved members left out;
//   runs      a copy of the structure's bytes, with the registry's handle
//             over it, in one run node that stands for those records in
//             their place among the record's other children.
//
// A walk makes runs only while a MemberBytesScope lives on its thread.
// Whoever reads a tree of runs sees the records it asks for: the member a
// dump looks up by name (FindChildByName, diagnostic_records.h) becomes a
// record, kept by the run in the member's place, and ExpandMemberRuns turns
// every run of a tree into its records. A report converts the members left
// in runs straight from their bytes (ForEachRunMember), so a structure that
// no one asks about never has a record per member.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_WALK_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_WALK_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/structure_metadata.h"

namespace Operations {

// A structure the registry does not hold gives its record no size and no
// member records. buffer must hold the registered size. The member named
// valueWithheld (a secret such as a password) gets its record without an
// "ATTR_NAME_VALUE": its bytes are never read into the tree.
void DumpStructureMembers(const char* structureName, const void* buffer, RecordNode parent,
                          const char* valueWithheld = nullptr);

// While one lives, walks on this thread keep their members as runs. Scopes
// nest.
class MemberBytesScope {
 public:
  MemberBytesScope();
  ~MemberBytesScope();
  MemberBytesScope(const MemberBytesScope&) = delete;
  MemberBytesScope& operator=(const MemberBytesScope&) = delete;
};
// True inside a scope.
bool KeepsMemberBytes();

// A walked structure's bytes, shared by the runs of that walk. withheld
// names the member whose value is left out (empty for none).
struct WalkedBytes {
  std::vector<std::uint8_t> bytes;
  StructureHandle handle;
  std::string withheld;
};

// What a run node holds: the walk's bytes, and the records of the members
// already asked for, by their positions in the registry's order (reserved
// members among them), ascending.
struct MemberRun {
  struct Taken {
    std::uint32_t position;
    RecordNode record;
  };
  std::shared_ptr<const WalkedBytes> walked;
  std::vector<Taken> taken;
};

// One member of a run as the registry gives it; name is the registry's own
// text, position its place in the registry's order.
struct WalkedMember {
  const char* name = nullptr;
  std::uint32_t position = 0;
  StructureMemberView view;
};

// The run a node holds; null for any other node.
const MemberRun* MemberRunOf(const Core::AttributeComposite& node);
// Each member of the run that has a record, in order: with its record
// when it was asked for, else with a null one.
void ForEachRunMember(const MemberRun& run, const std::function<void(const WalkedMember&, const RecordNode*)>& visit);
// The member's value text, as its record holds it; false, text untouched,
// for the withheld member.
bool RunMemberValue(const MemberRun& run, const WalkedMember& member, std::string& text);
// The record the walk gives member (nested instances as runs inside a
// scope).
RecordNode MakeRunMemberRecord(const MemberRun& run, const WalkedMember& member);
// The record of the first member named name of the run node, made whole
// (nested elements included) and kept by the run in the member's place
// when first asked for; empty when the run has no such member.
RecordNode TakeRunMember(Core::AttributeComposite& node, const char* name);
// Every run in node's tree replaced by its records.
void ExpandMemberRuns(const RecordNode& node);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_WALK_H_
