#include "core/operation_context.h"

namespace Core {

// ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID lives in core/module_globals.cpp.

OperationContext::OperationContext(uint32_t pass) : m_pass(pass) {}

void OperationContext::SetValue(const std::string& name,
                                const std::string& text) {
  m_values.insert(Common::pair<std::string, std::string>(name, text));
}

bool OperationContext::HasValue(const std::string& name) const {
  return m_values.find(name) != m_values.end();
}

std::string OperationContext::GetValue(const std::string& name) const {
  Common::map<std::string, std::string>::const_iterator found =
      m_values.find(name);
  return found == m_values.end() ? std::string() : found->second;
}

}  // namespace Core
