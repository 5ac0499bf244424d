// The all-ports mode dialog on a copy of controller-modes.json (slot 0:
// ports 1I to 4I set one by one, array A's drives on port 1I), the
// controller selected as a client selects it: each port runs its own mode
// change, a refused port is told by name without stopping the others,
// and the saved topology holds each port's pending mode.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;

const char kAllPorts[] = "OPERATION_WRITE_SET_ALL_PORTS_MODE";

class PortsModeDialogTest : public DialogTopologyTest {
 protected:
  PortsModeDialogTest() : DialogTopologyTest("controller-modes.json", "0") {}

  // The saved ports, one a line: name and pending mode ("-" for none).
  std::string PendingModes() {
    std::string out;
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& port : topology["controllers"][0]["information"]["ports"]) {
      out += port["name"].get<std::string>() + " " +
             (port.contains("pendingMode") ? std::to_string(port["pendingMode"].get<int>()) : std::string("-")) + "\n";
    }
    return out;
  }
  std::string PortId(const char* name) {
    const Handle port = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_NAME", name}}, controller);
    return port ? port->GetValueFor("ATTR_NAME_PORT_ID") : std::string("(none)");
  }
  static std::string Texts(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto m = page->m_Messages.begin(); m != page->m_Messages.end(); ++m)
      for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) out += m->m_Level + ":" + *t + "\n";
    return out;
  }
};

TEST_F(PortsModeDialogTest, EachPortGetsTheModeOfItsOwnAnswer) {
  ASSERT_EQ("1I -\n2I -\n3I -\n4I -\n", PendingModes());
  ASSERT_TRUE(VLKSAL::GetOperationPage(kAllPorts));
  AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY"));
  answers.push_back(Answer("STR_SEL_PORT_MODE_FOR_PORT_" + PortId("2I"), "ATTR_VALUE_PORT_MODE_MIXED"));
  // Fewer answers than ports: the ports without one keep their mode.
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_SET_ALL_PORTS_EXECUTE_SUCCESS\n", Texts(page));
  EXPECT_EQ("ExecutedWithMessage", page->m_Result);
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Dismiss", page->m_Buttons[0].m_Action);
  EXPECT_EQ("1I -\n2I 2\n3I -\n4I -\n", PendingModes());
}

TEST_F(PortsModeDialogTest, ARefusedPortIsToldAndTheOthersAreSet) {
  ASSERT_TRUE(VLKSAL::GetOperationPage(kAllPorts));
  AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_HBA"));
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  // Port 1I holds array A's drives: the controller keeps it as it is.
  EXPECT_EQ("1I -\n2I 1\n3I 1\n4I 1\n", PendingModes());
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  ASSERT_EQ(2u, page->m_Messages.size());
  ASSERT_EQ(2u, page->m_Messages[0].m_Texts.size()) << Texts(page);
  EXPECT_EQ("ERROR", page->m_Messages[0].m_Level);
  EXPECT_EQ("STR_PORT_NAME_X|1I", page->m_Messages[0].m_Texts[0]);
  EXPECT_NE("", page->m_Messages[0].m_Texts[1]);
  EXPECT_EQ("NOTE", page->m_Messages[1].m_Level);
  EXPECT_EQ("STR_ERROR_SOME_PORTS_HAVE_ERRORS", page->m_Messages[1].m_Texts[0]);
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
}

}  // namespace
