// The full-stripe check of the create-logical-drive dialog on a copy of
// transform-lab.json (a controller with 4096 blocks of transformation
// cache and a safe full stripe of 2048 blocks; array D of four drives),
// the application layer started as the tool starts it: a full stripe the
// controller could not transform later is warned about, before anything
// is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_association.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/submission_check.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/dialogs/validation_families.h"
#include "sal/tests/sal_test_tree.h"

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

// The other checks on an in-memory array of n data drives under a
// controller without transformation limits: which warnings, in which
// order, and the answers passed on with the strip size doubled.
TEST(LogicalDriveChecks, DriveCountParityInitialisationAndOverprovisioningAndTheArguments) {
  const auto arrayOf = [](unsigned int n) {
    const Common::shared_ptr<Core::Device> controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
    const Common::shared_ptr<Core::Device> array(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "a"));
    controller->AddChild(array);
    Common::shared_ptr<Core::DeviceAssociation> data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    for (unsigned int i = 0; i < n; ++i) data->AddDevice(Common::shared_ptr<Core::Device>(
        new SalTest::Node("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(i))));
    array->AddAssociation(data);
    return std::make_pair(controller, array);
  };
  const Answer rapid("ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID");
  const Answer optimised("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED",
                         "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
  const auto raid = [](const char* level) { return Answer("ATTR_NAME_RAID", level); };
  struct Case {
    unsigned int drives;
    std::vector<Answer> answers;
    const char* messages;
  };
  const Case cases[] = {
      {14, {raid("ATTR_VALUE_RAID_5")}, ""},
      {15, {raid("ATTR_VALUE_RAID_5")}, "STR_WARNING_MAX_PDRIVES "},
      {15, {raid("ATTR_VALUE_RAID_4")}, "STR_WARNING_MAX_PDRIVES "},
      {20, {raid("ATTR_VALUE_RAID_6")}, ""},
      {4, {raid("ATTR_VALUE_RAID_1"), rapid}, ""},
      {6, {raid("ATTR_VALUE_RAID_50"), rapid}, "STR_WARNING_PARITY_INITIALIZING "},
      {15, {raid("ATTR_VALUE_RAID_5"), rapid, optimised},
       "STR_WARNING_MAX_PDRIVES STR_WARNING_PARITY_INITIALIZING STR_WARNING_OVERPROVISIONING_OPTIMIZATION_ENABLED "},
  };
  for (const Case& c : cases) {
    const auto tree = arrayOf(c.drives);
    for (bool confirmed : {false, true}) {
      VLKSAL::AnswerList answers, arguments, secondary;
      for (const Answer& answer : c.answers) answers.push_back(answer);
      answers.push_back(Answer("ATTR_NAME_STRIPE_SIZE", "128|0"));
      VLKSAL::OperationPage page;
      VLKSAL_PRIVATE::SubmissionCheck check(confirmed);
      VLKSAL_PRIVATE::ValidationContext context{"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", tree.second, answers, page, check,
                                                arguments, secondary};
      VLKSAL_PRIVATE::LogicalDriveCreationValidation(context);
      std::string messages;
      for (auto it = check.Messages().begin(); it != check.Messages().end(); ++it) {
        EXPECT_EQ("CONFIRM", it->m_Level);
        messages += it->m_Texts[0] + " ";
      }
      EXPECT_EQ(confirmed ? "" : c.messages, messages) << c.drives << " " << c.answers[0].second;
      ASSERT_EQ(confirmed || !*c.messages, check.GoAhead());
      if (!check.GoAhead()) continue;
      std::string sent;
      for (auto it = arguments.begin(); it != arguments.end(); ++it) sent += it->first + "=" + it->second + " ";
      std::string expected;
      for (const Answer& answer : c.answers) expected += answer.first + "=" + answer.second + " ";
      EXPECT_EQ(expected + "ATTR_NAME_STRIPE_SIZE=256 ", sent);
    }
  }
}

}  // namespace
