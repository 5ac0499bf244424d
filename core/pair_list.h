// Helpers over sequences of (name, value) string pairs: the parameters of a
// command and several of the command line's tables.

#ifndef QMVLK_CORE_PAIR_LIST_H_
#define QMVLK_CORE_PAIR_LIST_H_

#include <string>

#include "common/list.h"
#include "common/pair.h"
#include "common/vector.h"

namespace Common {

// The value of the first entry in [first, last) whose name is exactly name
// (same length, same bytes); default when there is none. Works on a
// Common::list of string pairs and on the entries of a Common::map from
// string to string.
template <typename Iterator>
std::string LookupPairValue(Iterator first, Iterator last,
                            const std::string& name,
                            const std::string& defaultValue) {
  for (; first != last; ++first) {
    if (first->first == name) return first->second;
  }
  return defaultValue;
}

}  // namespace Common

// Whether the create command may use the parity-initialization method
// value with the RAID level among parameters: any method other than rapid
// is allowed; rapid only with a RAID level parameter of 4, 5, 6, 50 or 60.
// Exact, case-sensitive comparisons throughout.
bool IsRapidParityInitializationAllowed(
    const std::string& value,
    const Common::vector<Common::pair<std::string, std::string> >& parameters);

#endif  // QMVLK_CORE_PAIR_LIST_H_
