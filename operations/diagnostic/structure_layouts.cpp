#include "operations/diagnostic/structure_layouts.h"

#include "operations/diagnostic/structure_metadata.h"

namespace {

#define QMVLK_STRUCTURE(name, size) {name, nullptr, size, nullptr},
#define QMVLK_MEMBER(name, size, type) {nullptr, name, size, type},

const StructureLayoutRow kLayoutRows[] = {
#include "operations/diagnostic/layouts/payloads_logs_mnp.inc"
#include "operations/diagnostic/layouts/deferred_update_surface.inc"
#include "operations/diagnostic/layouts/controller_cache.inc"
#include "operations/diagnostic/layouts/encryption.inc"
#include "operations/diagnostic/layouts/drives_power.inc"
#include "operations/diagnostic/layouts/ports_enclosures_inquiry.inc"
#include "operations/diagnostic/layouts/inquiry_nvram_pms.inc"
};

#undef QMVLK_MEMBER
#undef QMVLK_STRUCTURE

}  // namespace

const StructureLayoutRow* GetStructureLayoutRows(std::uint32_t& count) {
  count = sizeof(kLayoutRows) / sizeof(kLayoutRows[0]);
  return kLayoutRows;
}

void RegisterControllerStructureLayouts() {
  std::uint32_t count = 0;
  const StructureLayoutRow* rows = GetStructureLayoutRows(count);
  std::uint32_t row = 0;
  while (row < count) {
    const StructureLayoutRow& head = rows[row++];
    BeginStructure(head.structure);
    std::uint32_t offset = 0;
    for (; row < count && rows[row].structure == nullptr; ++row) {
      AddStructureMember(head.structure, rows[row].member, offset,
                         rows[row].size, rows[row].type);
      offset += rows[row].size;
    }
    EndStructure(head.structure, head.size);
  }
}
