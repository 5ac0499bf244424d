// The full-stripe check of the create-logical-drive dialog on a copy of
// transform-lab.json (a controller with 4096 blocks of transformation
// cache and a safe full stripe of 2048 blocks; array D of four drives),
// the application layer started as the tool starts it: a full stripe the
// controller could not transform later is warned about, before anything
// is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;

class FullStripeCheckTest : public DialogTopologyTest {
 protected:
  FullStripeCheckTest() : DialogTopologyTest("transform-lab.json", "") {}
};

TEST_F(FullStripeCheckTest, AFullStripeTooLargeToTransformIsWarnedAbout) {
  struct Case {
    std::vector<Answer> answers;
    bool warned;
    // A strip size the page does not offer: refused before any check.
    bool refused = false;
  };
  const Answer raid0("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
  const Case cases[] = {
      // 4 x 2 x 512 = 4096 blocks: within the cache, past the safe size.
      {{raid0, Answer("ATTR_NAME_STRIPE_SIZE", "512")}, true},
      // Past the cache: a strip size the page does not offer.
      {{raid0, Answer("ATTR_NAME_STRIPE_SIZE", "1024")}, false, true},
      // A mirror of four drives: 2 x 2 x 512 = 2048, the safe size.
      {{Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10"), Answer("ATTR_NAME_STRIPE_SIZE", "512")}, false},
      // The level counts only when it comes before the strip size.
      {{Answer("ATTR_NAME_STRIPE_SIZE", "512"), raid0}, false},
  };
  const std::string before = ReadFile(TopologyPath());
  for (const Case& c : cases) {
    const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", "3"}}, controller);
    ASSERT_TRUE(array);
    Select(array);
    const VLKSAL::OperationPagePtr opened = OpenDialog("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    ASSERT_TRUE(opened);
    VLKSAL::AnswerList answers;
    for (const Answer& answer : c.answers) answers.push_back(answer);
    // The strip sizes as the page offers them.
    answers = WithOfferedStrips(opened, answers);
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(page);
    bool warned = false;
    for (auto it = page->m_ConfirmMessages.begin(); it != page->m_ConfirmMessages.end(); ++it)
      warned = warned || (it->m_Level == "CONFIRM" && it->m_Texts[0] == "STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE");
    EXPECT_EQ(c.warned, warned) << c.answers[1].second;
    if (c.refused) {
      EXPECT_EQ("ResubmitNeeded", page->m_Result);
      EXPECT_TRUE(before == ReadFile(TopologyPath()));
    }
    if (!c.warned) continue;
    EXPECT_EQ("ConfirmNeeded", page->m_Result);
    EXPECT_TRUE(before == ReadFile(TopologyPath()));
  }
}

}  // namespace
