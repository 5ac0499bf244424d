// The registry of controller structures: for the life of the process, each
// structure's name and registered size, and each member's name, offset,
// size and type text. Filled once at start-up (structure_layouts.h), read
// only afterwards by the diagnostic dumps, which walk a raw controller
// buffer member by member and print each value through the type proxy of
// its type text (type_proxy_factory.h), or as hex where there is none.
//
// Both tables are fixed arrays in static storage: 256 structures and 2560
// members. A structure or member that does not fit is refused and counted
// (GetStructureMetadataRefusals); nothing is ever written past a table.
// Names and type texts are kept to 63 characters; lookups compare exactly
// and case-sensitively.
//
// Type texts are stored without the "CX_" prefix of the registration
// ("CX_DWORD []" is stored as "DWORD []"). A type text that names a
// registered structure (with " []" for an array of them) is a nested
// structure; one that neither names a structure nor has a proxy reads as
// "[unknown]" and prints as hex.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_METADATA_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_METADATA_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/list.h"

inline constexpr std::uint32_t kMaxStructureInstances = 256;
inline constexpr std::uint32_t kMaxMemberInstances = 2560;

// One registered structure.
struct StructureInstance {
  char name[64];
  std::uint32_t size;  // 0 until the structure is ended
};

// One registered member.
struct MemberInstance {
  std::uint32_t structureIndex;  // the owning structure's position
  char name[64];
  std::uint32_t offset;  // from the start of the structure
  std::uint32_t size;    // of the whole member (all elements of an array)
  char type[64];
};

// One registered structure laid over one raw buffer (null when only sizes
// are wanted). A handle of a name that is not registered denotes no
// structure: every lookup answers it as empty.
struct StructureHandle {
  std::uint32_t index;
  void* buffer;
};

// Building, one structure at a time: begin, add each member, end.

// Appends a structure of size 0. False (nothing stored) when the table is
// full.
bool BeginStructure(const char* name);
// Appends a member to the first structure of that name, type stored without
// its "CX_" prefix. False (nothing stored) when no structure has the name
// or the member table is full.
bool AddStructureMember(const char* structureName, const char* memberName,
                        const std::uint32_t& offset, const std::uint32_t& size,
                        const char* type);
// Stores size in the first structure of that name; nothing when there is
// none.
void EndStructure(const char* name, const std::uint32_t& size);

// How many structures and members were refused because a table was full.
std::uint32_t GetStructureMetadataRefusals();

// The used part of each table.
const StructureInstance* GetStructureInstances(std::uint32_t& count);
const MemberInstance* GetMemberInstances(std::uint32_t& count);

// Lookups.

// The first structure of that name over buffer.
StructureHandle FindStructure(const char* name, void* buffer);
// The registered size; 0 for a handle of no structure.
std::uint32_t GetStructureSize(const StructureHandle& handle);
// The member names of the structure, in registration order; the pointers
// stay valid for the life of the process. Empty for no structure.
Common::list<const char*> GetStructureMembers(const StructureHandle& handle);
// The same names given to visit one by one, without a list of them: a
// report walks every structure of every device.
void ForEachStructureMember(const StructureHandle& handle, const std::function<void(const char*)>& visit);
// Type text, size, offset and nested-structure flag of a member. type is
// the full stored text when a proxy serves it or it names a registered
// structure, else "[unknown]". A member the structure does not have
// leaves all four outputs as they were.
void GetStructureMemberInfo(const StructureHandle& handle,
                            const char* memberName, std::string& type,
                            std::uint32_t& size, std::uint32_t& offset,
                            bool& isStructure);
// The same four as views: the type text lies in the registry (or is the
// constant "[unknown]") for the life of the process. False, with view as it
// was, for a member the structure does not have.
struct StructureMemberView {
  std::string_view type;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  bool isStructure = false;
};
bool ViewStructureMember(const StructureHandle& handle, const char* memberName, StructureMemberView& view);
// The member's value: its proxy's text, or each byte as "0x" and two
// digits. The empty text for a member the structure does not have, or a
// handle without a buffer.
std::string FormatStructureMember(const StructureHandle& handle,
                                  const char* memberName);
// Parses text into the member's bytes in the handle's buffer, through its
// proxy or as bytes; nothing for an unknown member.
void SetStructureMember(const StructureHandle& handle, const char* memberName,
                        const std::string& text);

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_METADATA_H_
