#include "core/attribute_value.h"

namespace Core {

AttributeValue::AttributeValue() : m_value(std::string()) {}

AttributeValue::AttributeValue(const char* text) : m_value(text) {}

AttributeValue::AttributeValue(const std::string& text) : m_value(text) {}

AttributeValue::AttributeValue(Common::Any::ValueInterface* holder)
    : m_value(holder) {}

AttributeValue::~AttributeValue() = default;

std::string AttributeValue::GetText() const { return m_value.toString(); }

bool AttributeValue::operator==(const char* text) const {
  return GetText() == (text == nullptr ? "" : text);
}

}  // namespace Core
