/*
 * Checks how a filter's verdict reaches the caller, both through a chain of TakeFilterResult calls
 * that share one result and through a single ApplyFilter. The filters append to a log owned by the
 * test, so the log shows which of them ran, in what order and on which device.
 */
#include "operations/framework/apply_filter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

namespace Reasons = Interface::NIMBMod::UnavailableOperationReason;

// A filter with a fixed verdict that logs every run.
class FixedFilter : public Core::Filter {
 public:
  // The log is kept by reference and must outlive the filter. A null reason makes the filter pass;
  // any other text makes it refuse with that reason.
  FixedFilter(std::vector<std::string>& log, const char* name, const char* reason)
      : m_log(log), m_name(name), m_reason(reason) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    std::string entry = m_name;
    // A null device is logged as the bare name, without the "@" part.
    if (device) entry.append("@").append(device->GetValueFor("ATTR_NAME_TYPE"));
    m_log.push_back(entry);
    Core::FilterReturn result;
    if (m_reason != nullptr) {
      result.SetUnavailableReason(m_reason);
      result.SetComment(m_name + " comment");
      result.SetFixAdvice(m_name + " advice");
    }
    return result;
  }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  const char* m_reason;
};

// Runs its sub-filters in turn and stops at the first that says no.
Core::FilterReturn RunChain(std::vector<Core::Filter*> chain,
                            Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  // The result starts out refused, so a chain that passes has to clear this reason rather than
  // merely add none.
  result.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_SET_BEFORE");
  for (Core::Filter* filter : chain) {
    // On false, result already holds the refusing filter's reason, comment and advice, so it is
    // returned as it stands and later filters do not run.
    if (!Operations::TakeFilterResult(result, *filter, device)) return result;
  }
  return result;
}

TEST(ApplyFilterTest, ChainStopsAtFirstRefusalWithItsWholeResult) {
  auto device = FrameworkTest::MakeNode<FrameworkTest::TestNode>("DRIVE", "d");
  std::vector<std::string> log;
  FixedFilter pass(log, "pass", nullptr);
  FixedFilter refuse(log, "refuse", Reasons::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  FixedFilter never(log, "never", Reasons::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);

  Core::FilterReturn result = RunChain({&pass, &refuse, &never}, device);
  // The third filter would have logged "never@DRIVE"; its absence proves that the chain stopped at
  // the refusal.
  EXPECT_EQ((std::vector<std::string>{"pass@DRIVE", "refuse@DRIVE"}), log);
  EXPECT_FALSE(result.IsAvailable());
  EXPECT_EQ(Reasons::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
            result.GetValueFor(Reasons::ATTR_NAME_UNAVAILABLE_REASON));
  EXPECT_EQ("refuse comment", result.GetValueFor(Core::FilterReturn::kCommentName));
  EXPECT_EQ("refuse advice", result.GetValueFor(Core::FilterReturn::kFixAdviceName));
}

TEST(ApplyFilterTest, PassingChainReplacesAReasonSetBeforeIt) {
  auto device = FrameworkTest::MakeNode<FrameworkTest::TestNode>("DRIVE", "d");
  std::vector<std::string> log;
  FixedFilter pass(log, "pass", nullptr);
  Core::FilterReturn result = RunChain({&pass}, device);
  EXPECT_TRUE(result.IsAvailable());
  // The reason RunChain put in beforehand must be gone altogether, not just outweighed by an
  // available verdict.
  EXPECT_FALSE(result.HasAttribute(Reasons::ATTR_NAME_UNAVAILABLE_REASON));
  EXPECT_TRUE(Operations::ApplyFilter(pass, device).IsAvailable());
}

}  // namespace
