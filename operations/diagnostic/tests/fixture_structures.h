// Small structure layouts for tests, registered from a table: each
// structure in the order given, with its members in theirs.
#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_TESTS_FIXTURE_STRUCTURES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_TESTS_FIXTURE_STRUCTURES_H_

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "operations/diagnostic/structure_metadata.h"

namespace fixture_structures {

struct Member {
  const char* structure;
  const char* name;
  std::uint32_t offset;
  std::uint32_t size;
  const char* type;  // as a layout registers it ("CX_BYTE", "ELEMENT []")
};

struct Structure {
  const char* name;
  std::uint32_t size;
};

inline void Register(std::initializer_list<Structure> structures, std::initializer_list<Member> members) {
  for (const Structure& structure : structures) {
    BeginStructure(structure.name);
    for (const Member& member : members)
      if (std::strcmp(member.structure, structure.name) == 0)
        AddStructureMember(structure.name, member.name, member.offset, member.size, member.type);
    EndStructure(structure.name, structure.size);
  }
}

}  // namespace fixture_structures

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_TESTS_FIXTURE_STRUCTURES_H_
