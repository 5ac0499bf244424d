#include "core/attribute_value.h"

#include <utility>

namespace Core {

AttributeValue::AttributeValue() : m_value(std::string()) {}

AttributeValue::AttributeValue(const char* text) : m_value(text) {}

AttributeValue::AttributeValue(const std::string& text) : m_value(text) {}

AttributeValue::AttributeValue(std::string&& text) : m_value(std::move(text)) {}

AttributeValue::AttributeValue(Common::Any::ValueInterface* holder)
    : m_value(holder) {}

AttributeValue::~AttributeValue() = default;

std::string AttributeValue::GetText() const { return m_value.toString(); }

bool AttributeValue::operator==(const char* text) const {
  return TextIs(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace Core
