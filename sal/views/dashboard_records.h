// The records of a dashboard page handed to the graphical client: sections
// (a message or a table) of rows of cells of elements, each element a kind,
// a status and (key, value) properties. No display texts: every label is a
// text id, attribute name or value, or operation name the client resolves.
// Plain values: a copy owns everything below it.

#ifndef QMVLK_SAL_VIEWS_DASHBOARD_RECORDS_H_
#define QMVLK_SAL_VIEWS_DASHBOARD_RECORDS_H_

#include <cstdint>
#include <string>

#include "common/pair.h"
#include "common/vector.h"

namespace VLKSAL {

struct DashboardElement {
  // Empty name, status "NORMAL", no properties.
  explicit DashboardElement(const std::string& type = std::string());

  // Appends the pair; a key may occur twice.
  void AddProperty(const std::string& key, const std::string& value);
  // Gives value to the first pair with that key; nothing without one.
  void SetProperty(const std::string& key, const std::string& value);
  // Empty name and kind, status "NORMAL", no properties.
  void Reset();

  std::string m_name;
  std::string m_type;
  std::string m_status;
  Common::vector<Common::pair<std::string, std::string> > m_properties;
};

struct DashboardCell {
  explicit DashboardCell(const std::string& type = std::string()) : m_type(type) {}

  Common::vector<DashboardElement> m_elements;
  std::string m_type;
};

struct DashboardRow {
  Common::vector<DashboardCell> m_cells;
};

struct DashboardSection {
  DashboardSection(const std::string& title = std::string(), const std::string& type = std::string())
      : m_title(title), m_type(type) {}

  std::string m_title;
  // "MESSAGE" or "TABLE".
  std::string m_type;
  Common::vector<DashboardRow> m_rows;
  std::uint32_t m_columnCount = 0;
  std::string m_message;
};

}  // namespace VLKSAL

#endif  // QMVLK_SAL_VIEWS_DASHBOARD_RECORDS_H_
