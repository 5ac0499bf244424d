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
// record in its place, the run split around it, and ExpandMemberRuns turns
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

// What a run node holds: the members at positions [first, last) of the
// structure, in the registry's order (reserved ones among them).
struct MemberRun {
  std::shared_ptr<const WalkedBytes> walked;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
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
// Each member of the run that has a record, in order.
void ForEachRunMember(const MemberRun& run, const std::function<void(const WalkedMember&)>& visit);
// The member's value text, as its record holds it; false, text untouched,
// for the withheld member.
bool RunMemberValue(const MemberRun& run, const WalkedMember& member, std::string& text);
// The record the walk gives member (nested instances as runs inside a
// scope).
RecordNode MakeRunMemberRecord(const MemberRun& run, const WalkedMember& member);
// The record of the first member named name of the run at `at` among
// parent's children, put in the run's place between the runs of the
// members before and after it; empty when the run has no such member.
RecordNode TakeRunMember(const RecordNode& parent, Core::AttributeComposite::Iterator at, const char* name);
// Every run in node's tree replaced by its records.
void ExpandMemberRuns(const RecordNode& node);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_WALK_H_
