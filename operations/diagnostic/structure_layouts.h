// The layouts of the 112 controller structures that the system exchanges
// with the controllers, member by member, and their registration in the
// structure registry (structure_metadata.h). The rows are data of their own
// (layouts/*.inc), apart from the packed structs of command/structures/:
// where the two name or shape a member differently, the registry keeps the
// controller interface's names (command/structures/README.md).

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_LAYOUTS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_LAYOUTS_H_

#include <cstdint>

// One row of the layout data: a structure (member null: name and
// registered size) or one member of the structure above it (name, size in
// bytes and the type text as the registration passes it: "CX_BYTE",
// "CX_WORD []", "char []", a structure name ...).
struct StructureLayoutRow {
  const char* structure;
  const char* member;
  std::uint32_t size;
  const char* type;
};

// The rows, in registration order; count receives their number.
const StructureLayoutRow* GetStructureLayoutRows(std::uint32_t& count);

// Registers every structure in order: begin, each member at the running
// sum of the sizes before it, end with the registered size. Called once,
// by InitStructureMetadata.
void RegisterControllerStructureLayouts();

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_STRUCTURE_LAYOUTS_H_
