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

const std::string* AttributeValue::HeldString() const {
  const Common::Any::ValueInterface* holder = m_value.content();
  if (holder == nullptr || holder->type() != typeid(std::string)) return nullptr;
  // Value<T> is the only holder class, and its type() is typeid(T).
  return &static_cast<const Common::Any::Value<std::string>*>(holder)->value();
}

bool AttributeValue::TextIs(std::string_view text) const {
  if (m_value.empty()) return text.empty();
  if (const std::string* held = HeldString()) return *held == text;
  return GetText() == text;
}

bool AttributeValue::operator==(const char* text) const {
  return TextIs(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace Core
