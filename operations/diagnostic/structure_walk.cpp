#include "operations/diagnostic/structure_walk.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/diagnostic_records.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

const char kRunRecordName[] = "ATTR_NAME_MEMBER_RUN";

thread_local int t_memberBytesScopes = 0;

// Walks on this thread make records while one lives, within any scope.
class RecordsAtOnce {
 public:
  RecordsAtOnce() : m_scopes(t_memberBytesScopes) { t_memberBytesScopes = 0; }
  ~RecordsAtOnce() { t_memberBytesScopes = m_scopes; }
  RecordsAtOnce(const RecordsAtOnce&) = delete;
  RecordsAtOnce& operator=(const RecordsAtOnce&) = delete;

 private:
  const int m_scopes;
};

// Adds key, absent from map and after each of its keys, with value.
void AppendInKeyOrder(RecordMap& map, const char* key, Core::AttributeValue&& value) {
  map.insert_absent(map.end(), RecordMap::value_type(key, std::move(value)));
}

bool IsReserved(std::string_view type) { return type == "RESERVED" || type == "RESERVED []"; }

RecordNode NewRunNode(const std::shared_ptr<const WalkedBytes>& walked) {
  MemberRun run;
  run.walked = walked;
  RecordNode node(new Core::AttributeComposite());
  node->first = kRunRecordName;
  node->second = Core::AttributeValue(new Common::Any::Value<MemberRun>(std::move(run)));
  return node;
}

RecordNode MakeNestedRecord(const WalkedMember& member, const std::uint8_t* buffer) {
  // Filled where it lies, in key order, as a member record is.
  static const std::string kNestedRecordName = "ATTR_NAME_MEMBER_STRUCTURE";
  const StructureMemberView& view = member.view;
  RecordNode nested = NewRecordNode(kNestedRecordName);
  RecordMap& map = *MutableRecordMapOf(*nested);
  AppendInKeyOrder(map, Composite::ATTR_NAME_NAME, Core::AttributeValue::Of<const char*>(member.name));
  AppendInKeyOrder(map, "ATTR_NAME_OFFSET", UInt32Value(view.offset));
  AppendInKeyOrder(map, Composite::ATTR_NAME_SIZE, UInt32Value(view.size));
  AppendInKeyOrder(map, ATTR_NAME_TYPE, Core::AttributeValue(std::string(view.type)));
  std::string element(view.type);
  const std::size_t brackets = element.find(" []");
  if (brackets != std::string::npos) element.resize(element.size() - 3);
  const std::uint32_t elementSize = GetStructureSize(FindStructure(element.c_str(), nullptr));
  // A structure begun but never ended holds size 0: dividing the member's
  // size by it would crash, so such a member gets its nested record alone.
  if (elementSize == 0) return nested;
  const std::uint32_t count = view.size / elementSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    static const std::string kInstanceRecordName = "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
    RecordNode record = NewRecordNode(kInstanceRecordName);
    AppendInKeyOrder(*MutableRecordMapOf(*record), "ATTR_NAME_OFFSET", UInt32Value(i * elementSize));
    nested->AddChild(record);
    DumpStructureMembers(element.c_str(), buffer + view.offset + std::size_t{i} * elementSize, record);
  }
  return nested;
}

// The record of a member that has one (not reserved) over handle's buffer.
RecordNode MakeMemberRecord(const StructureHandle& handle, const WalkedMember& member, const char* valueWithheld) {
  if (member.view.isStructure) return MakeNestedRecord(member, static_cast<const std::uint8_t*>(handle.buffer));
  // Filled where it lies, in key order: a walk writes some ninety of
  // these per drive, and each entry then goes to the end of the map
  // without a search or a default value to replace.
  static const std::string kMemberRecordName = Composite::ATTR_NAME_MEMBER;
  RecordNode record = NewRecordNode(kMemberRecordName);
  RecordMap& map = *MutableRecordMapOf(*record);
  // A registered name is one of a bounded set: held in the value itself,
  // or shared when longer, it costs no holder of its own.
  AppendInKeyOrder(map, Composite::ATTR_NAME_NAME, Core::AttributeValue::OfConstant(member.name));
  AppendInKeyOrder(map, "ATTR_NAME_OFFSET", UInt32Value(member.view.offset));
  AppendInKeyOrder(map, Composite::ATTR_NAME_SIZE, UInt32Value(member.view.size));
  AppendInKeyOrder(map, ATTR_NAME_TYPE, Core::AttributeValue(std::string(member.view.type)));
  if (valueWithheld == nullptr || std::strcmp(member.name, valueWithheld) != 0)
    AppendInKeyOrder(map, Composite::ATTR_NAME_VALUE,
                     Core::AttributeValue(FormatStructureMember(handle, member.name)));
  return record;
}

// Visits each member that has a record, until visit answers false. With
// named, only the members of that name.
void VisitMembers(const StructureHandle& handle, const std::function<bool(const WalkedMember&)>& visit,
                  const char* named = nullptr) {
  std::uint32_t position = 0;
  bool going = true;
  ForEachStructureMember(handle, [&](const char* name) {
    const std::uint32_t at = position++;
    if (!going || (named != nullptr && std::strcmp(name, named) != 0)) return;
    WalkedMember member;
    member.name = name;
    member.position = at;
    if (!ViewStructureMember(handle, name, member.view) || IsReserved(member.view.type)) return;
    going = visit(member);
  });
}

const char* WithheldOf(const MemberRun& run) {
  return run.walked->withheld.empty() ? nullptr : run.walked->withheld.c_str();
}

}  // namespace

void DumpStructureMembers(const char* structureName, const void* buffer, RecordNode parent,
                          const char* valueWithheld) {
  const StructureHandle handle = FindStructure(structureName, const_cast<void*>(buffer));
  const std::uint32_t size = GetStructureSize(handle);
  if (size == 0) return;  // not registered: the record stays as it is
  AnnotateRecord(parent, Composite::ATTR_NAME_SIZE, UInt32Value(size));
  if (KeepsMemberBytes()) {
    auto walked = std::make_shared<WalkedBytes>();
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    walked->bytes.assign(bytes, bytes + size);
    walked->handle = FindStructure(structureName, walked->bytes.data());
    if (valueWithheld != nullptr) walked->withheld = valueWithheld;
    parent->AddChild(NewRunNode(walked));
    return;
  }
  VisitMembers(handle, [&](const WalkedMember& member) {
    parent->AddChild(MakeMemberRecord(handle, member, valueWithheld));
    return true;
  });
}

MemberBytesScope::MemberBytesScope() { ++t_memberBytesScopes; }

MemberBytesScope::~MemberBytesScope() { --t_memberBytesScopes; }

bool KeepsMemberBytes() { return t_memberBytesScopes > 0; }

const MemberRun* MemberRunOf(const Core::AttributeComposite& node) {
  return HeldValueOf<MemberRun>(node.second.GetHolder());
}

void ForEachRunMember(const MemberRun& run, const std::function<void(const WalkedMember&, const RecordNode*)>& visit) {
  auto taken = run.taken.begin();
  VisitMembers(run.walked->handle, [&](const WalkedMember& member) {
    while (taken != run.taken.end() && taken->position < member.position) ++taken;
    const bool asked = taken != run.taken.end() && taken->position == member.position;
    visit(member, asked ? &taken->record : nullptr);
    return true;
  });
}

bool RunMemberValue(const MemberRun& run, const WalkedMember& member, std::string& text) {
  const char* withheld = WithheldOf(run);
  if (withheld != nullptr && std::strcmp(member.name, withheld) == 0) return false;
  text = FormatStructureMember(run.walked->handle, member.name);
  return true;
}

RecordNode MakeRunMemberRecord(const MemberRun& run, const WalkedMember& member) {
  return MakeMemberRecord(run.walked->handle, member, WithheldOf(run));
}

RecordNode TakeRunMember(Core::AttributeComposite& node, const char* name) {
  // The holder is the node's own; only the value's interface is const.
  auto* run = const_cast<MemberRun*>(MemberRunOf(node));
  if (run == nullptr || name == nullptr) return RecordNode();
  RecordNode record;
  VisitMembers(
      run->walked->handle,
      [&](const WalkedMember& member) {
        auto taken = run->taken.begin();
        while (taken != run->taken.end() && taken->position < member.position) ++taken;
        if (taken != run->taken.end() && taken->position == member.position) {
          // Asked for before, and perhaps renamed since: found by the
          // record's own name, as any child is.
          const RecordMap* map = RecordMapOf(*taken->record);
          const auto named = map != nullptr ? map->find(Composite::ATTR_NAME_NAME) : RecordMap::const_iterator();
          if (map == nullptr || named == map->end() || !named->second.TextIs(name)) return true;
          record = taken->record;
          return false;
        }
        // What a dump finds is read whole, nested elements included.
        const RecordsAtOnce whole;
        record = MakeRunMemberRecord(*run, member);
        run->taken.insert(taken, MemberRun::Taken{member.position, record});
        return false;
      },
      name);
  return record;
}

void ExpandMemberRuns(const RecordNode& node) {
  if (!node) return;
  bool hasRuns = false;
  for (auto it = node->Begin(); it != node->End() && !hasRuns; ++it) hasRuns = MemberRunOf(**it) != nullptr;
  if (hasRuns) {
    std::vector<RecordNode> children(node->Begin(), node->End());
    for (const RecordNode& child : children) node->RemoveChild(child);
    for (const RecordNode& child : children) {
      const MemberRun* run = MemberRunOf(*child);
      if (run == nullptr) {
        node->AddChild(child);
        continue;
      }
      ForEachRunMember(*run, [&](const WalkedMember& member, const RecordNode* taken) {
        node->AddChild(taken != nullptr ? *taken : MakeRunMemberRecord(*run, member));
      });
    }
  }
  for (auto it = node->Begin(); it != node->End(); ++it) ExpandMemberRuns(*it);
}

}  // namespace Operations
