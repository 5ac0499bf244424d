#include "core/attribute_value.h"

#include <utility>

namespace Core {

AttributeValue::AttributeValue(Common::Any::ValueInterface* holder)
    : m_value(holder) {}

std::string AttributeValue::GetText() const { return m_value.toString(); }

bool AttributeValue::operator==(const char* text) const {
  return TextIs(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace Core
