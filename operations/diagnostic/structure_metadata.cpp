#include "operations/diagnostic/structure_metadata.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Copies at most 63 characters of text into a zero-filled 64-byte field.
void CopyName(char (&field)[kNameField], const char* text) {
  std::memset(field, 0, kNameField);
  if (text != nullptr) std::strncpy(field, text, kNameField - 1);
}

// Indexes over the tables, so that a walk looks up each structure and
// member by name at once rather than scanning the tables. The first
// registration of a name is the one found.
//
// The structures and each structure's members are indexed as they are
// registered. The members by name are indexed only when a member is first
// looked up, and then each later lookup first indexes the members
// registered since (every process registers over a thousand members at
// start-up, and most never look one up).
struct Indexes {
  std::unordered_map<std::string, std::uint32_t> structureByName;
  std::vector<std::vector<std::uint32_t>> membersOf;  // per structure, in order
  std::mutex memberMutex;  // guards the two below
  std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> memberByName;
  std::uint32_t indexedMembers = 0;  // memberInstances[0, indexedMembers) are in memberByName
  // The structure the last lookup by name found: members are registered
  // right after their structure, so the next lookup is mostly for it.
  std::atomic<std::uint32_t> lastFound{kNoStructure};
};

Indexes& TableIndexes() {
  static Indexes indexes;
  return indexes;
}

std::uint32_t FindStructureIndex(const char* name) {
  if (name == nullptr) return kNoStructure;
  Indexes& indexes = TableIndexes();
  // A name equal to the stored name of the structure found last is found
  // there again: the index keeps a name's first structure for good.
  const std::uint32_t last = indexes.lastFound.load(std::memory_order_relaxed);
  if (last != kNoStructure && std::strcmp(structureInstances[last].name, name) == 0) return last;
  const auto found = indexes.structureByName.find(name);
  if (found == indexes.structureByName.end()) return kNoStructure;
  indexes.lastFound.store(found->second, std::memory_order_relaxed);
  return found->second;
}

const MemberInstance* FindMember(const StructureHandle& handle,
                                 const char* memberName) {
  if (handle.index >= structureInstanceCount || memberName == nullptr) return nullptr;
  Indexes& indexes = TableIndexes();
  std::lock_guard<std::mutex> lock(indexes.memberMutex);
  for (; indexes.indexedMembers < memberInstanceCount; ++indexes.indexedMembers) {
    const MemberInstance& member = memberInstances[indexes.indexedMembers];
    indexes.memberByName.emplace(std::make_pair(member.structureIndex, std::string(member.name)),
                                 indexes.indexedMembers);
  }
  const auto found = indexes.memberByName.find({handle.index, memberName});
  return found == indexes.memberByName.end() ? nullptr : &memberInstances[found->second];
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
  Indexes& indexes = TableIndexes();
  indexes.structureByName.emplace(structure.name, structureInstanceCount);
  indexes.membersOf.emplace_back();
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
  TableIndexes().membersOf[index].push_back(memberInstanceCount);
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
  if (handle.index >= structureInstanceCount) return names;
  for (const std::uint32_t i : TableIndexes().membersOf[handle.index]) {
    names.push_back(memberInstances[i].name);
  }
  return names;
}

void GetStructureMemberInfo(const StructureHandle& handle,
                            const char* memberName, std::string& type,
                            std::uint32_t& size, std::uint32_t& offset,
                            bool& isStructure) {
  const MemberInstance* member = FindMember(handle, memberName);
  if (member == nullptr) return;
  const std::string fullType = member->type;
  const bool hasProxy = static_cast<bool>(TypeProxyFactory().Find(fullType));
  std::string elementType = fullType;
  if (elementType.find(" []") != std::string::npos) {
    elementType.erase(elementType.size() - 3);
  }
  isStructure = FindStructureIndex(elementType.c_str()) != kNoStructure;
  type = hasProxy || isStructure ? fullType : std::string("[unknown]");
  size = member->size;
  offset = member->offset;
}

std::string FormatStructureMember(const StructureHandle& handle,
                                  const char* memberName) {
  std::string text;
  const MemberInstance* member = FindMember(handle, memberName);
  if (member == nullptr || handle.buffer == nullptr) return text;
  const unsigned char* field =
      static_cast<const unsigned char*>(handle.buffer) + member->offset;
  const Common::shared_ptr<TypeProxy> proxy =
      TypeProxyFactory().Find(member->type);
  if (proxy) {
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
  const Common::shared_ptr<TypeProxy> proxy =
      TypeProxyFactory().Find(member->type);
  if (proxy) {
    proxy->Parse(field, member->size, text);
  } else {
    HexTypeProxy().Parse(field, member->size, text);
  }
}
