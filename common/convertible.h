// Convertible: the polymorphic root of the value classes (pairs, maps,
// attribute values, operation results, time stamps). Each has a virtual
// text form; only a few classes give it content, the others answer "".
//
// This header also fixes the text form of plain numbers, which the value
// holders (common/any.h) and the rest of the system share.

#ifndef QMVLK_COMMON_CONVERTIBLE_H_
#define QMVLK_COMMON_CONVERTIBLE_H_

#include <string>

namespace Common {

class Convertible {
 public:
  Convertible() = default;
  Convertible(const Convertible&) = default;
  Convertible& operator=(const Convertible&) = default;
  virtual ~Convertible();

  // The text form of the value; empty unless a derived class replaces it.
  virtual std::string toString() const;
};

// "%d", for example -42 gives "-42".
std::string ToString(int value);
// "%u", for example 4294967295.
std::string ToString(unsigned int value);

}  // namespace Common

// Decimal digits, most significant first, no sign, no leading zeros;
// "0" for zero.
std::string UInt64ToString(unsigned long long value);
// "%Lf": fixed notation with six decimals (1.5 gives "1.500000").
std::string LongDoubleToString(long double value);

namespace Common {
// Both spellings are in use.
using ::LongDoubleToString;
using ::UInt64ToString;
}  // namespace Common

#endif  // QMVLK_COMMON_CONVERTIBLE_H_
