#include "core/operation_context.h"

namespace Core {

#define QMVLK_STRING_CONSTANT_TEXT(identifier) #identifier
const std::string OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID =
    QMVLK_STRING_CONSTANT_TEXT(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID);
#undef QMVLK_STRING_CONSTANT_TEXT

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
