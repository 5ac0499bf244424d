// ArrayLayoutFilter: the filter of the operations that lay an array's
// logical drives out again in place (align them, close the gaps between
// them). Each operation names its own check of the array; around it stand
// the checks they share: the array transformation filters first, the
// operation's own check next, then the status and the transformation state
// of the array's logical drives.

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_LAYOUT_FILTER_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_LAYOUT_FILTER_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {

class ArrayLayoutFilter : public Core::Filter {
 public:
  // The operation's own check: false, with result holding the refusal,
  // when it refuses the array.
  typedef bool (*Check)(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& array);

  explicit ArrayLayoutFilter(Check check) : m_check(check) {}

  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

 private:
  Check m_check;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_LAYOUT_FILTER_H_
