#include "core/filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/tests/test_schema.h"

namespace {

namespace Why = Interface::NIMBMod::UnavailableOperationReason;
using Core::FilterReturn;

const char* const kComment = "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";
const char* const kAdvice = "ATTR_NAME_FIX_ADVICE";

TEST(FilterReturnTest, ReasonFollowsTheFlag) {
  FilterReturn fresh;
  EXPECT_TRUE(fresh.IsAvailable());
  EXPECT_TRUE(fresh.Begin() == fresh.End());

  FilterReturn unknown;
  unknown.SetAvailable(false);
  EXPECT_FALSE(unknown.IsAvailable());
  EXPECT_EQ(unknown.GetValueFor(Why::ATTR_NAME_UNAVAILABLE_REASON),
            Why::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
  EXPECT_FALSE(unknown.HasAttribute(kComment));

  FilterReturn refused(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  EXPECT_FALSE(refused.IsAvailable());
  refused.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_SECOND")
      .SetComment("Not on this device.")
      .SetFixAdvice("Use another device.");
  EXPECT_EQ(refused.GetValueFor(Why::ATTR_NAME_UNAVAILABLE_REASON),
            "ATTR_VALUE_UNAVAILABLE_REASON_SECOND");

  // Available again: only the reason goes.
  refused.SetAvailable(true);
  EXPECT_TRUE(refused.IsAvailable());
  EXPECT_FALSE(refused.HasAttribute(Why::ATTR_NAME_UNAVAILABLE_REASON));
  EXPECT_EQ(refused.GetValueFor(kComment), "Not on this device.");
  EXPECT_EQ(refused.GetValueFor(kAdvice), "Use another device.");
}

TEST(FilterReturnTest, AMovedVerdictKeepsFlagReasonCommentAndAdvice) {
  FilterReturn refused(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  refused.SetComment("Not on this device.").SetFixAdvice("Use another device.");
  FilterReturn constructed(std::move(refused));
  FilterReturn assigned;
  assigned = std::move(constructed);
  EXPECT_FALSE(assigned.IsAvailable());
  EXPECT_EQ(assigned.GetValueFor(Why::ATTR_NAME_UNAVAILABLE_REASON),
            Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  EXPECT_EQ(assigned.GetValueFor(kComment), "Not on this device.");
  EXPECT_EQ(assigned.GetValueFor(kAdvice), "Use another device.");
}

// The constant-text setters and the string setters make the same verdict,
// a later call of either replacing what the other set.
TEST(FilterReturnTest, TextsAndStringsMakeTheSameVerdict) {
  const std::string reason = Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
  const std::string comment = "Not on this device.";
  const std::string advice = "Use another device.";
  FilterReturn fromTexts(reason.c_str());
  fromTexts.SetComment("first").SetComment(comment.c_str()).SetFixAdvice(advice.c_str());
  FilterReturn fromStrings(reason);
  fromStrings.SetComment(std::string("first")).SetComment(comment).SetFixAdvice(advice);
  FilterReturn mixed;
  mixed.SetUnavailableReason(std::string("ATTR_VALUE_UNAVAILABLE_REASON_FIRST"))
      .SetUnavailableReason(reason.c_str())
      .SetComment(std::string("first"))
      .SetComment(comment.c_str())
      .SetFixAdvice("first")
      .SetFixAdvice(advice);
  for (const FilterReturn* verdict : {&fromTexts, &fromStrings, &mixed}) {
    EXPECT_FALSE(verdict->IsAvailable());
    std::string entries;
    for (auto it = verdict->Begin(); it != verdict->End(); ++it) {
      entries += it->first.str() + "=" + it->second.GetText() + ";";
    }
    EXPECT_EQ(entries, std::string(kAdvice) + "=" + advice + ";" + Why::ATTR_NAME_UNAVAILABLE_REASON + "=" + reason +
                           ";" + kComment + "=" + comment + ";");
  }
}

TEST(FilterTest, NullFilterAndAFilterOfTheSchema) {
  Core::NullFilter null;
  Common::shared_ptr<Core::Device> drive(new TestSchema::Drive("A"));
  FilterReturn open = null.Apply(drive);
  EXPECT_TRUE(open.IsAvailable());
  EXPECT_TRUE(open.Begin() == open.End());

  TestSchema::WriteDriveLabel write;
  EXPECT_TRUE(write.pFilter()->Apply(drive).IsAvailable());
  drive->SetAttribute(Core::Attribute(TestSchema::ATTR_NAME_FAILED,
                                      TestSchema::ATTR_VALUE_FAILED_TRUE));
  FilterReturn failed = write.pFilter()->Apply(drive);
  EXPECT_FALSE(failed.IsAvailable());
  EXPECT_EQ(failed.GetValueFor(Why::ATTR_NAME_UNAVAILABLE_REASON),
            TestSchema::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_FAILED);
}

}  // namespace
