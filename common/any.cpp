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

Any::Any(const std::string& text) : m_value(new Value<std::string>(text)) {}

Any::Any(std::string&& text) : m_value(new Value<std::string>(std::move(text))) {}

Any::Any(const char* text)
    : m_value(new Value<std::string>(text == nullptr ? std::string()
                                                     : std::string(text))) {}

Any::Any(const Any& other)
    : m_value(other.m_value == nullptr ? nullptr : other.m_value->clone()) {}

Any& Any::operator=(Any&& other) noexcept {
  if (this != &other) {
    delete m_value;
    m_value = other.m_value;
    other.m_value = nullptr;
  }
  return *this;
}

Any& Any::operator=(const Any& other) {
  // The copy is made before the old value goes, so assigning a holder to
  // itself keeps its value.
  ValueInterface* copy =
      other.m_value == nullptr ? nullptr : other.m_value->clone();
  delete m_value;
  m_value = copy;
  return *this;
}

Any::~Any() { delete m_value; }

std::string Any::toString() const {
  return m_value == nullptr ? std::string() : m_value->toString();
}

}  // namespace Common
