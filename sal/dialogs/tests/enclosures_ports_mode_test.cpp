// Setting every port's mode from the controller's panel on a copy of
// enclosures.json (both ports run in RAID mode; 1I carries array A, 2E
// only free drives), the controller
// selected as a client selects it: the entry the panel leads with opens a
// page offering what each port accepts, and the answer is what the saved
// topology keeps for each port.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;

const char kAllPorts[] = "OPERATION_WRITE_SET_ALL_PORTS_MODE";

class EnclosuresPortsModeTest : public DialogTopologyTest {
 protected:
  EnclosuresPortsModeTest() : DialogTopologyTest("enclosures.json", "2") {}

  // The saved ports, one a line: name, mode and pending mode ("-" for none).
  std::string SavedModes() {
    std::string out;
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& port : topology["controllers"][0]["information"]["ports"]) {
      out += port["name"].get<std::string>() + " " + std::to_string(port.value("mode", 0)) + " " +
             (port.contains("pendingMode") ? std::to_string(port["pendingMode"].get<int>()) : std::string("-")) + "\n";
    }
    return out;
  }
  std::string PortId(const char* name) {
    const Handle port = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_NAME", name}}, controller);
    return port ? port->GetValueFor("ATTR_NAME_PORT_ID") : std::string("(none)");
  }
  static std::string Values(const VLKSAL::OperationControl& control) {
    std::string out;
    for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) out += *it + " ";
    return out;
  }
  static std::string Texts(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto m = page->m_Messages.begin(); m != page->m_Messages.end(); ++m)
      for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) out += m->m_Level + ":" + *t + "\n";
    return out;
  }
};

TEST_F(EnclosuresPortsModeTest, ThePanelsFirstEntrySetsEveryPortAndTheTopologyKeepsIt) {
  const std::string before = SavedModes();
  ASSERT_EQ("1I 0 0\n2E 0 0\n", before);
  const Common::vector<VLKSAL::Operation> list = VLKSAL::GetOperations();
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(kAllPorts, list[0].m_Name);

  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(list[0].m_Name);
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  const VLKSAL::OperationControl& setType = page->m_Controls[0];
  // 1I's array keeps HBA mode from the choices for all ports; 2E alone
  // may take it.
  EXPECT_EQ("ATTR_VALUE_ALL_PORT_MODE_CORVEX ATTR_VALUE_ALL_PORT_MODE_MIXED STR_SET_PORT_MODE_SET_TYPE_SEPARATELY ",
            Values(setType));
  ASSERT_EQ(1u, setType.m_ChildControls.size());
  const VLKSAL::OperationControlList& perPort = setType.m_ChildControls[0].second;
  ASSERT_EQ(2u, perPort.size());
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|1I", perPort[0].m_Label);
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_MIXED ", Values(perPort[0]));
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX", perPort[0].GetCurrentValue());
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|2E", perPort[1].m_Label);
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_HBA ATTR_VALUE_PORT_MODE_MIXED ", Values(perPort[1]));
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX", perPort[1].GetCurrentValue());
  // Opening the page changes nothing.
  EXPECT_EQ(before, SavedModes());

  AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_MIXED"));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("NOTE:STR_SET_ALL_PORTS_EXECUTE_SUCCESS\n", Texts(result));
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  // Both run mixed from the next power-up.
  EXPECT_EQ("1I 0 2\n2E 0 2\n", SavedModes());
}

// HBA mode for 1I, whose array keeps it from that choice, was not offered:
// the page refuses the answers before anything is sent, 2E's included;
// each port then takes its own offered answer.
TEST_F(EnclosuresPortsModeTest, EachPortTakesItsOwnAnswerAndHbaForTheArraysPortIsRefused) {
  ASSERT_TRUE(OpenDialog(kAllPorts));
  const std::string before = SavedModes();
  AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY"));
  answers.push_back(Answer("STR_SEL_PORT_MODE_FOR_PORT_" + PortId("1I"), "ATTR_VALUE_PORT_MODE_HBA"));
  answers.push_back(Answer("STR_SEL_PORT_MODE_FOR_PORT_" + PortId("2E"), "ATTR_VALUE_PORT_MODE_HBA"));
  const VLKSAL::OperationPagePtr refused = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(refused);
  EXPECT_EQ("ResubmitNeeded", refused->m_Result);
  ASSERT_EQ(1u, refused->m_ConfirmMessages.size());
  EXPECT_EQ("ERROR", refused->m_ConfirmMessages[0].m_Level);
  EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_INVALID", refused->m_ConfirmMessages[0].m_Texts[0]);
  EXPECT_EQ(before, SavedModes());

  answers[1].second = "ATTR_VALUE_PORT_MODE_MIXED";
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << Texts(result);
  // 1I runs mixed and 2E hands its drives to the host from the next
  // power-up.
  EXPECT_EQ("1I 0 2\n2E 0 1\n", SavedModes());
}

}  // namespace
