#include "operations/diagnostic/structure_metadata.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "operations/diagnostic/type_proxy_factory.h"

namespace {

// The tables, zero at start, filled in place and never shrunk.
StructureInstance structureInstances[kMaxStructureInstances];
std::uint32_t structureInstanceCount = 0;
MemberInstance memberInstances[kMaxMemberInstances];
std::uint32_t memberInstanceCount = 0;
std::uint32_t refusedInstanceCount = 0;

// The index that no structure has: the handle of an unregistered name.
constexpr std::uint32_t kNoStructure = 0xFFFFFFFFu;

constexpr std::size_t kNameField = 64;

// Copies at most 63 characters of text into a zero-filled 64-byte field
// (strncpy fills the rest of the field with zeros itself).
void CopyName(char (&field)[kNameField], const char* text) {
  if (text == nullptr) {
    std::memset(field, 0, kNameField);
    return;
  }
  std::strncpy(field, text, kNameField - 1);
  field[kNameField - 1] = '\0';
}

// Indexes over the tables, kept as they grow, so that a walk looks up each
// structure and member by name at once rather than scanning the tables.
// The first registration of a name is the one found. Both are open
// addressing (linear probing) over fixed slots in static storage that hold
// a table position plus one (zero: empty), at most five eighths used, so
// start-up registers the layouts without a heap allocation per name; the
// names compared are the tables' own, which never move.
constexpr std::uint32_t kStructureSlots = 512;
constexpr std::uint32_t kMemberSlots = 4096;
static_assert(kStructureSlots >= kMaxStructureInstances * 2 &&
              (kStructureSlots & (kStructureSlots - 1)) == 0);
static_assert(kMemberSlots * 5 >= kMaxMemberInstances * 8 &&
              (kMemberSlots & (kMemberSlots - 1)) == 0);
std::uint32_t structureSlots[kStructureSlots];
std::uint32_t memberSlots[kMemberSlots];

// The members of each structure in registration order: a chain through
// the member table (kNoMember ends it).
constexpr std::uint32_t kNoMember = 0xFFFFFFFFu;
std::uint32_t firstMemberOf[kMaxStructureInstances];
std::uint32_t lastMemberOf[kMaxStructureInstances];
std::uint32_t nextMemberOf[kMaxMemberInstances];
// For each member, the position of the first member of its structure with
// its name: the one a lookup by that name finds.
std::uint32_t foundByNameOf[kMaxMemberInstances];

// The structure found last: the registration adds every member of a
// structure by its name in a row. It came from the index, so it is the
// first structure of its name. Kept by thread, as reports read the tables
// from threads of their own.
thread_local std::uint32_t lastFoundStructure = kNoStructure;

std::size_t StructureHash(std::string_view name) { return std::hash<std::string_view>()(name); }

std::size_t MemberHash(std::uint32_t structure, std::string_view name) {
  return std::hash<std::string_view>()(name) * 31 + structure;
}

// The slot holding name's structure, or the empty slot where it would go.
std::uint32_t& StructureSlotOf(std::string_view name) {
  for (std::size_t i = StructureHash(name);; ++i) {
    std::uint32_t& slot = structureSlots[i & (kStructureSlots - 1)];
    if (slot == 0 || structureInstances[slot - 1].name == name) return slot;
  }
}

std::uint32_t& MemberSlotOf(std::uint32_t structure, std::string_view name) {
  for (std::size_t i = MemberHash(structure, name);; ++i) {
    std::uint32_t& slot = memberSlots[i & (kMemberSlots - 1)];
    if (slot == 0) return slot;
    const MemberInstance& member = memberInstances[slot - 1];
    if (member.structureIndex == structure && member.name == name) return slot;
  }
}

std::uint32_t FindStructureIndex(std::string_view name) {
  // The table's names are at most 63 characters, so a longer name matches
  // none (as it would through the index).
  if (lastFoundStructure != kNoStructure &&
      std::string_view(structureInstances[lastFoundStructure].name) == name) {
    return lastFoundStructure;
  }
  const std::uint32_t slot = StructureSlotOf(name);
  if (slot == 0) return kNoStructure;
  lastFoundStructure = slot - 1;
  return lastFoundStructure;
}

std::uint32_t FindStructureIndex(const char* name) {
  return name == nullptr ? kNoStructure : FindStructureIndex(std::string_view(name));
}

// The position of the member whose own name memberName is (the text a
// walk of the members hands out), or kNoMember for any other text.
std::uint32_t MemberOwningName(const char* memberName) {
  const auto at = reinterpret_cast<std::uintptr_t>(memberName);
  const auto first = reinterpret_cast<std::uintptr_t>(&memberInstances[0]);
  if (at < first || at >= first + sizeof memberInstances) return kNoMember;
  const std::uint32_t index = static_cast<std::uint32_t>((at - first) / sizeof(MemberInstance));
  return memberInstances[index].name == memberName ? index : kNoMember;
}

const MemberInstance* FindMember(const StructureHandle& handle,
                                 const char* memberName) {
  if (handle.index >= structureInstanceCount || memberName == nullptr) return nullptr;
  // A walk asks for each member by the name it was handed: found without
  // the index.
  const std::uint32_t owner = MemberOwningName(memberName);
  if (owner != kNoMember && owner < memberInstanceCount && memberInstances[owner].structureIndex == handle.index)
    return &memberInstances[foundByNameOf[owner]];
  const std::uint32_t slot = MemberSlotOf(handle.index, std::string_view(memberName));
  return slot == 0 ? nullptr : &memberInstances[slot - 1];
}

}  // namespace

bool BeginStructure(const char* name) {
  if (structureInstanceCount >= kMaxStructureInstances) {
    ++refusedInstanceCount;
    return false;
  }
  StructureInstance& structure = structureInstances[structureInstanceCount];
  CopyName(structure.name, name);
  structure.size = 0;
  std::uint32_t& slot = StructureSlotOf(std::string_view(structure.name));
  if (slot == 0) slot = structureInstanceCount + 1;
  firstMemberOf[structureInstanceCount] = kNoMember;
  lastMemberOf[structureInstanceCount] = kNoMember;
  ++structureInstanceCount;
  return true;
}

bool AddStructureMember(const char* structureName, const char* memberName,
                        const std::uint32_t& offset, const std::uint32_t& size,
                        const char* type) {
  const std::uint32_t index = FindStructureIndex(structureName);
  if (index == kNoStructure) return false;
  if (memberInstanceCount >= kMaxMemberInstances) {
    ++refusedInstanceCount;
    return false;
  }
  // The registration names single values and arrays "CX_DWORD",
  // "CX_DWORD []" ...; the registry keeps them as "DWORD", "DWORD []".
  const char* stored = type != nullptr ? type : "";
  if (std::strstr(stored, "CX_") != nullptr) stored += 3;
  MemberInstance& member = memberInstances[memberInstanceCount];
  member.structureIndex = index;
  CopyName(member.name, memberName);
  member.offset = offset;
  member.size = size;
  CopyName(member.type, stored);
  std::uint32_t& slot = MemberSlotOf(index, std::string_view(member.name));
  if (slot == 0) slot = memberInstanceCount + 1;
  foundByNameOf[memberInstanceCount] = slot - 1;
  nextMemberOf[memberInstanceCount] = kNoMember;
  if (lastMemberOf[index] == kNoMember) {
    firstMemberOf[index] = memberInstanceCount;
  } else {
    nextMemberOf[lastMemberOf[index]] = memberInstanceCount;
  }
  lastMemberOf[index] = memberInstanceCount;
  ++memberInstanceCount;
  return true;
}

void EndStructure(const char* name, const std::uint32_t& size) {
  const std::uint32_t index = FindStructureIndex(name);
  if (index != kNoStructure) structureInstances[index].size = size;
}

std::uint32_t GetStructureMetadataRefusals() { return refusedInstanceCount; }

const StructureInstance* GetStructureInstances(std::uint32_t& count) {
  count = structureInstanceCount;
  return structureInstances;
}

const MemberInstance* GetMemberInstances(std::uint32_t& count) {
  count = memberInstanceCount;
  return memberInstances;
}

StructureHandle FindStructure(const char* name, void* buffer) {
  return StructureHandle{FindStructureIndex(name), buffer};
}

std::uint32_t GetStructureSize(const StructureHandle& handle) {
  if (handle.index >= structureInstanceCount) return 0;
  return structureInstances[handle.index].size;
}

Common::list<const char*> GetStructureMembers(const StructureHandle& handle) {
  Common::list<const char*> names;
  ForEachStructureMember(handle, [&names](const char* name) { names.push_back(name); });
  return names;
}

void ForEachStructureMember(const StructureHandle& handle, const std::function<void(const char*)>& visit) {
  if (handle.index >= structureInstanceCount) return;
  for (std::uint32_t i = firstMemberOf[handle.index]; i != kNoMember; i = nextMemberOf[i]) {
    visit(memberInstances[i].name);
  }
}

bool ViewStructureMember(const StructureHandle& handle, const char* memberName, StructureMemberView& view) {
  const MemberInstance* member = FindMember(handle, memberName);
  if (member == nullptr) return false;
  // Read where they lie: a report asks this of every member it walks.
  const std::string_view fullType = member->type;
  const bool hasProxy = TypeProxyFactory().Lookup(fullType) != nullptr;
  std::string_view elementType = fullType;
  if (elementType.find(" []") != std::string_view::npos) {
    elementType.remove_suffix(3);
  }
  view.isStructure = FindStructureIndex(elementType) != kNoStructure;
  view.type = hasProxy || view.isStructure ? fullType : std::string_view("[unknown]");
  view.size = member->size;
  view.offset = member->offset;
  return true;
}

void GetStructureMemberInfo(const StructureHandle& handle,
                            const char* memberName, std::string& type,
                            std::uint32_t& size, std::uint32_t& offset,
                            bool& isStructure) {
  StructureMemberView view;
  if (!ViewStructureMember(handle, memberName, view)) return;
  type.assign(view.type);
  size = view.size;
  offset = view.offset;
  isStructure = view.isStructure;
}

std::string FormatStructureMember(const StructureHandle& handle,
                                  const char* memberName) {
  std::string text;
  const MemberInstance* member = FindMember(handle, memberName);
  // A handle made for sizes only (FindStructure(name, nullptr)) has no
  // bytes: formatting or parsing its member would touch the address of
  // the member's offset and end the process. Such a member reads as empty.
  if (member == nullptr || handle.buffer == nullptr) return text;
  const unsigned char* field =
      static_cast<const unsigned char*>(handle.buffer) + member->offset;
  const TypeProxy* proxy = TypeProxyFactory().Lookup(member->type);
  if (proxy != nullptr) {
    proxy->Format(field, member->size, text);
  } else {
    HexTypeProxy().Format(field, member->size, text);
  }
  return text;
}

void SetStructureMember(const StructureHandle& handle, const char* memberName,
                        const std::string& text) {
  const MemberInstance* member = FindMember(handle, memberName);
  if (member == nullptr || handle.buffer == nullptr) return;
  unsigned char* field =
      static_cast<unsigned char*>(handle.buffer) + member->offset;
  const TypeProxy* proxy = TypeProxyFactory().Lookup(member->type);
  if (proxy != nullptr) {
    proxy->Parse(field, member->size, text);
  } else {
    HexTypeProxy().Parse(field, member->size, text);
  }
}
