#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

namespace {

// A read past the end creates every missing element up to index, not the
// one at index alone: a lone element at index would leave a gap, and a
// record read so (section 2 of an empty record) would then take its next
// appended section at index 1 and the one after on the index the read
// made, losing one of them, with no section at index 0 for a reader of the
// identity section. Filled, the sections stay at 0 to n-1 and every append
// lands after them.
template <typename T>
T& ElementAt(Common::vector<T>& list, unsigned int index) {
  if (index >= list.size()) list.resize(static_cast<size_t>(index) + 1);
  return list[index];
}

}  // namespace

bool LevelShowsIdentity(int level) { return level >= 0; }

bool LevelShowsDetails(int level) { return level >= 3; }

void AppendSection(VLKSAL::DevicePropertySections& record, const VLKSAL::DevicePropertySection& section) {
  record.push_back(section);
}

void AppendRow(VLKSAL::DevicePropertyRows& rows, const std::string& key, const std::string& value) {
  rows.push_back(VLKSAL::DevicePropertyRow(key, value));
}

VLKSAL::DevicePropertySection& SectionAt(VLKSAL::DevicePropertySections& record, unsigned int index) {
  return ElementAt(record, index);
}

VLKSAL::DevicePropertyRow& RowAt(VLKSAL::DevicePropertyRows& rows, unsigned int index) {
  return ElementAt(rows, index);
}

}  // namespace VLKSAL_PRIVATE
