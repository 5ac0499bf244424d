/*
 * Elements hold their properties as an ordered list of pairs, not a map, so AddProperty never
 * replaces and SetProperty never adds.
 */
#include "sal/views/dashboard_records.h"

namespace VLKSAL {

DashboardElement::DashboardElement(const std::string& type) : m_type(type), m_status("NORMAL") {}

void DashboardElement::AddProperty(const std::string& key, const std::string& value) {
  m_properties.push_back(Common::pair<std::string, std::string>(key, value));
}

void DashboardElement::SetProperty(const std::string& key, const std::string& value) {
  for (unsigned int i = 0; i < m_properties.size(); ++i) {
    if (m_properties[i].first == key) {
      m_properties[i].second = value;
      return;
    }
  }
}

void DashboardElement::Reset() {
  m_name.clear();
  m_type.clear();
  // Back to the constructor's status, so a reset element equals a default-constructed one.
  m_status.assign("NORMAL");
  m_properties.clear();
}

}  // namespace VLKSAL
