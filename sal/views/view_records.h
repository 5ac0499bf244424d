// The plain records the views hand to a graphical client: the filter
// information of a device category (FilterInfo, Group, SortList) and the
// details record of one device (DevicePropertySections), with the detail
// levels of a details request and the record's positional reads.
//
// Records hold only strings: text ids, attribute names and values, and
// "|"-joined templates. They are values: copied freely, returned by value.

#ifndef QMVLK_SAL_VIEWS_VIEW_RECORDS_H_
#define QMVLK_SAL_VIEWS_VIEW_RECORDS_H_

#include <string>

#include "common/pair.h"
#include "common/vector.h"

namespace VLKSAL {

// One order of the devices of a group item: positions in the device list
// of the same category.
struct SortList {
  std::string m_Name;
  Common::vector<unsigned int> m_Indexes;
};

// One way of grouping the devices of a filter entry: per subgroup (an
// enclosure's id, an attribute value, "none"), the orders of its devices.
struct Group {
  std::string m_Name;
  Common::vector<Common::pair<std::string, Common::vector<SortList> > > m_SubGroups;
};

// The filter of a category: "EMPTY_FILTER" with no entries as created.
struct FilterInfo {
  FilterInfo() : name("EMPTY_FILTER") {}
  std::string name;
  Common::vector<Common::pair<std::string, Common::vector<Group> > > entries;
};

typedef Common::pair<std::string, std::string> DevicePropertyRow;
typedef Common::vector<DevicePropertyRow> DevicePropertyRows;
typedef Common::pair<std::string, DevicePropertyRows> DevicePropertySection;
// The details record: sections in append order, the first named "L0"
// (identity); neither names nor keys are unique.
typedef Common::vector<DevicePropertySection> DevicePropertySections;

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

inline const char* const L0 = "L0";
// Keys of the header section, each text its own name.
inline const char* const LABEL = "LABEL";
inline const char* const ICON = "ICON";
inline const char* const DEVICE_TYPE = "DEVICE_TYPE";

// The detail level of a details request: below 0 no section, 0 to 2 the
// identity section alone, from 3 the detail sections after it.
bool LevelShowsIdentity(int level);
bool LevelShowsDetails(int level);

// Appends a copy of section to record, or a (key, value) row to rows.
void AppendSection(VLKSAL::DevicePropertySections& record, const VLKSAL::DevicePropertySection& section);
void AppendRow(VLKSAL::DevicePropertyRows& rows, const std::string& key, const std::string& value);

// Element index of the sections or of the rows; a missing one is created
// empty (with every missing one before it), so a read past the end gives an
// empty section or row and leaves it in the record.
VLKSAL::DevicePropertySection& SectionAt(VLKSAL::DevicePropertySections& record, unsigned int index);
VLKSAL::DevicePropertyRow& RowAt(VLKSAL::DevicePropertyRows& rows, unsigned int index);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_VIEW_RECORDS_H_
