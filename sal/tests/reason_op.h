// A recording operation (sal_test_tree.h) whose availability test gives
// the unavailable reason that the device names in ATTR_NAME_TEST_REASON.
//
// Header-only: each test program includes it.

#ifndef QMVLK_SAL_TESTS_REASON_OP_H_
#define QMVLK_SAL_TESTS_REASON_OP_H_

#include <string>

#include "sal/tests/sal_test_tree.h"

namespace SalTest {

inline const char* const ATTR_NAME_TEST_REASON = "ATTR_NAME_TEST_REASON";

class ReasonOp : public RecordOp {
 public:
  explicit ReasonOp(const std::string& name) : RecordOp(name, Core::DeviceOperation::KIND_WRITE) {}
  class ReasonFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn verdict;
      if (device && device->HasAttribute(ATTR_NAME_TEST_REASON))
        verdict.SetUnavailableReason(device->GetValueFor(ATTR_NAME_TEST_REASON));
      return verdict;
    }
  };
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new ReasonFilter);
  }
};

// Registers a ReasonOp of that name for every test node.
inline void AddReasonOperation(const std::string& name) {
  DeviceOperationRegistry<Node>::sm_operations.push_back(Common::shared_ptr<Core::DeviceOperation>(new ReasonOp(name)));
}

}  // namespace SalTest

#endif  // QMVLK_SAL_TESTS_REASON_OP_H_
