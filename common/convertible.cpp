#include "common/convertible.h"

#include <cfloat>
#include <cstdio>

namespace Common {

Convertible::~Convertible() = default;

std::string Convertible::toString() const { return std::string(); }

std::string ToString(int value) {
  char buffer[21] = {};
  std::snprintf(buffer, sizeof(buffer), "%d", value);
  return std::string(buffer);
}

std::string ToString(unsigned int value) {
  char buffer[21] = {};
  std::snprintf(buffer, sizeof(buffer), "%u", value);
  return std::string(buffer);
}

}  // namespace Common

std::string UInt64ToString(unsigned long long value) {
  char buffer[32] = {};
  std::snprintf(buffer, sizeof(buffer), "%llu", value);
  return std::string(buffer);
}

std::string LongDoubleToString(long double value) {
  // The largest long double has LDBL_MAX_10_EXP + 1 integral digits; add a
  // sign, the point, six decimals and the terminating zero.
  char buffer[LDBL_MAX_10_EXP + 16] = {};
  std::snprintf(buffer, sizeof(buffer), "%Lf", value);
  return std::string(buffer);
}
