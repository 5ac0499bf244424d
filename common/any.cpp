#include "common/any.h"

#include <cstdio>
#include <utility>

namespace Common {

namespace any_detail {

std::string SignedText(long long value) {
  char buffer[32] = {};
  std::snprintf(buffer, sizeof(buffer), "%lld", value);
  return std::string(buffer);
}

std::string DoubleText(double value) {
  // "%f" of the largest double has 309 integral digits.
  char buffer[400] = {};
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  return std::string(buffer);
}

std::string AddressText(std::uintptr_t address) {
  char buffer[32] = {};
  std::snprintf(buffer, sizeof(buffer), "%llu",
                static_cast<unsigned long long>(address));
  return std::string(buffer);
}

std::string SharedText(std::uintptr_t address, unsigned long count) {
  char buffer[48] = {};
  std::snprintf(buffer, sizeof(buffer), "%llx:%lx",
                static_cast<unsigned long long>(address), count);
  return std::string(buffer);
}

}  // namespace any_detail

Any::ValueInterface::~ValueInterface() = default;

Any::Any(const char* text) : m_value(nullptr) {
  if (text == nullptr) {
    HoldString(std::string());
  } else {
    HoldString(text);
  }
}

Any::Any(const Any& other) : m_value(nullptr) {
  if (other.InlineHeld()) {
    HoldString(other.InlineString());
  } else if (other.m_value != nullptr) {
    m_value = other.m_value->clone();
  }
}

Any& Any::operator=(const Any& other) {
  if (this == &other) return *this;
  if (InlineHeld() && other.InlineHeld()) {
    // String to string: the string is assigned, keeping its room.
    InlineString() = other.InlineString();
    return *this;
  }
  // The copy is made before the old value goes, so assigning a holder that
  // belongs to the other's value (a list item, say) keeps its value.
  Any copy(other);
  Release();
  TakeFrom(copy);
  return *this;
}

std::string Any::toString() const {
  if (const std::string* held = HeldString()) return *held;
  return m_value == nullptr ? std::string() : m_value->toString();
}

}  // namespace Common
