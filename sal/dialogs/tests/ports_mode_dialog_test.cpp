// The all-ports mode dialog on a copy of controller-modes.json (slot 0:
// ports 1I to 4I set one by one, array A's drives on port 1I), the
// controller selected as a client selects it: each port runs its own mode
// change, a refused port is told by name without stopping the others,
// and the saved topology holds each port's pending mode.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sim/counters.h"

namespace {

using dialog_test::MessagesText;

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

// "opcode=count" of every controller opcode sent, in opcode order.
std::string SentByOpcode(const Sim::Counters& counters) {
  std::string out;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const std::uint64_t sent = counters.Commands(static_cast<std::uint8_t>(opcode));
    if (sent != 0) out += std::to_string(opcode) + "=" + std::to_string(sent) + " ";
  }
  return out;
}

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

// The execute step reads a per-port answer's port id behind the first 27
// characters of its name, whatever they are; a name shorter than that sets
// nothing.
TEST_F(PortsModeDialogTest, APerPortAnswerNamesItsPortBehindTwentySevenCharacters) {
  struct Case {
    std::string name;
    const char* pending;
  } cases[] = {
      {"STR_SEL_PORT_MODE_FOR_PORT_" + PortId("2I"), "1I -\n2I 2\n3I -\n4I -\n"},
      {std::string(27, 'x') + PortId("3I"), "1I -\n2I 2\n3I 2\n4I -\n"},
      {"STR_SEL_PORT_MODE_FOR_PORT", "1I -\n2I 2\n3I 2\n4I -\n"},
  };
  // Each case after the one above it, on the ports as it left them.
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage(kAllPorts));
    const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kAllPorts);
    AnswerList answers;
    answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY"));
    answers.push_back(Answer(c.name, "ATTR_VALUE_PORT_MODE_MIXED"));
    ASSERT_TRUE(handler->ValidatePage(answers, VLKSAL::OperationPagePtr())) << c.name;
    const VLKSAL::OperationPagePtr page = handler->Execute(0);
    ASSERT_TRUE(page);
    EXPECT_EQ("NOTE:STR_SET_ALL_PORTS_EXECUTE_SUCCESS\n", Texts(page)) << c.name;
    EXPECT_EQ(c.pending, PendingModes()) << c.name;
  }
}

// Port 1I holds array A's drives, so the page offers no HBA mode for all
// ports: that answer is refused before any port is sent a mode.
TEST_F(PortsModeDialogTest, AModeThePageDidNotOfferForAllPortsIsRefusedWithNothingSent) {
  ASSERT_TRUE(OpenDialog(kAllPorts));
  const std::string before = PendingModes();
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_HBA"));
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  EXPECT_EQ(before, PendingModes());
  EXPECT_EQ("", SentByOpcode(counters));
  EXPECT_EQ("ResubmitNeeded", page->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(page->m_ConfirmMessages));
}

std::string ValuesText(const VLKSAL::OperationControl& control) {
  std::string out;
  for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) out += *it + " ";
  return out;
}

TEST_F(PortsModeDialogTest, ThePageOffersForAllPortsOnlyTheModesEveryPortAccepts) {
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAllPorts);
  RecordProperty("page_by_opcode", SentByOpcode(counters));
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  const VLKSAL::OperationControl& setType = page->m_Controls[0];
  EXPECT_EQ("STR_SEL_PORT_MODE_SET_TYPE", setType.m_Name);
  EXPECT_EQ("STR_SEL_CONTROLLER_PORT_OPTIONS", setType.m_Label);
  EXPECT_EQ("Radio", setType.GetProperty("CONTROL_TYPE"));
  EXPECT_EQ("Single", setType.GetProperty("CARDINALITY"));
  EXPECT_EQ("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY", setType.GetDefaultValue());
  // Port 1I carries array A: it cannot go to HBA, so HBA is no mode for
  // all ports.
  EXPECT_EQ("ATTR_VALUE_ALL_PORT_MODE_CORVEX ATTR_VALUE_ALL_PORT_MODE_MIXED STR_SET_PORT_MODE_SET_TYPE_SEPARATELY ",
            ValuesText(setType));
  ASSERT_EQ(1u, setType.m_ChildControls.size());
  EXPECT_EQ("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY", setType.m_ChildControls[0].first);
  const VLKSAL::OperationControlList& perPort = setType.m_ChildControls[0].second;
  ASSERT_EQ(4u, perPort.size());
  const char* const names[] = {"1I", "2I", "3I", "4I"};
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_" + PortId(names[i]), perPort[i].m_Name);
    EXPECT_EQ(std::string("STR_SEL_PORT_MODE_FOR_PORT_X|") + names[i], perPort[i].m_Label);
    EXPECT_EQ("Radio", perPort[i].GetProperty("CONTROL_TYPE"));
    EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX", perPort[i].GetCurrentValue()) << names[i];
    EXPECT_EQ("", perPort[i].GetDefaultValue());
    EXPECT_EQ(i == 0 ? "ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_MIXED "
                     : "ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_HBA ATTR_VALUE_PORT_MODE_MIXED ",
              ValuesText(perPort[i]))
        << names[i];
  }
  EXPECT_EQ("NOTE:STR_NOTE_SET_PORT_MODE\nNOTE:STR_NOTE_SET_PORTS_MODE_REBOOT\nWARNING:STR_WARNING_SET_PORT_MODE_HBA\n",
            MessagesText(page->m_Messages));

  counters.Reset();
  VLKSAL::AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_MIXED"));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  RecordProperty("submit_by_opcode", SentByOpcode(counters));
  ASSERT_TRUE(result);
  EXPECT_EQ("NOTE:STR_SET_ALL_PORTS_EXECUTE_SUCCESS\n", MessagesText(result->m_Messages));
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  EXPECT_EQ("1I 2\n2I 2\n3I 2\n4I 2\n", PendingModes());
}

// controller-modes.json with two ports changed: 2I sees drive 2I:1:2 on a
// second connector (a dual-domain path, where the mode cannot be set),
// 3I runs in HBA mode and cannot run mixed.
class ChangedPortsDialogTest : public PortsModeDialogTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& slot0 = topology["controllers"][0];
    for (auto& drive : slot0["physicalDrives"]) {
      if (drive["location"] == "2I:1:2") drive["details"]["connectors"] = nlohmann::json::array({3, 1, 255, 255});
    }
    for (auto& port : slot0["information"]["ports"]) {
      if (port["name"] == "3I") {
        port["mode"] = 1;
        port["modeSupport"] = 3;
      }
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }
};

TEST_F(ChangedPortsDialogTest, APortWithoutItsModeChangeGetsNoControlAndIsToldWhenSet) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAllPorts);
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  const VLKSAL::OperationControl& setType = page->m_Controls[0];
  // 2I is left out of the modes for all ports as well: what it accepts
  // cannot be asked.
  EXPECT_EQ("ATTR_VALUE_ALL_PORT_MODE_CORVEX STR_SET_PORT_MODE_SET_TYPE_SEPARATELY ", ValuesText(setType));
  ASSERT_EQ(1u, setType.m_ChildControls.size());
  const VLKSAL::OperationControlList& perPort = setType.m_ChildControls[0].second;
  ASSERT_EQ(3u, perPort.size());
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|1I", perPort[0].m_Label);
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|3I", perPort[1].m_Label);
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_HBA", perPort[1].GetCurrentValue());
  EXPECT_EQ("ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_HBA ", ValuesText(perPort[1]));
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|4I", perPort[2].m_Label);

  VLKSAL::AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_CORVEX"));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  // The port that cannot change, never shown, is passed over; the others
  // are set (only 3I, in HBA mode, has a change to keep).
  EXPECT_EQ("NOTE:STR_SET_ALL_PORTS_EXECUTE_SUCCESS\n", MessagesText(result->m_Messages));
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  EXPECT_EQ("1I -\n2I -\n3I 0\n4I -\n", PendingModes());
}

// controller-modes.json with drive 1I:1:1 on a second connector: the
// first port, 1I, cannot have its mode set.
class FirstPortUnchangeableDialogTest : public PortsModeDialogTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    for (auto& drive : topology["controllers"][0]["physicalDrives"]) {
      if (drive["location"] == "1I:1:1") drive["details"]["connectors"] = nlohmann::json::array({2, 0, 255, 255});
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }
};

// The first port found has no modes to read: the modes for all ports
// start from it, so none is offered for all ports; the other ports keep
// their own controls.
TEST_F(FirstPortUnchangeableDialogTest, AFirstPortWithoutItsModeChangeLeavesNoModeForAllPorts) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAllPorts);
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  const VLKSAL::OperationControl& setType = page->m_Controls[0];
  EXPECT_EQ("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY ", ValuesText(setType));
  ASSERT_EQ(1u, setType.m_ChildControls.size());
  const VLKSAL::OperationControlList& perPort = setType.m_ChildControls[0].second;
  ASSERT_EQ(3u, perPort.size());
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|2I", perPort[0].m_Label);
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_X|4I", perPort[2].m_Label);
}

// 2I shown with its own control, then, elsewhere, drive 2I:1:2 seen on a
// second connector (a dual-domain path) before the answer: 2I no longer
// offers its mode change and is named, never counted as set.
TEST_F(PortsModeDialogTest, AShownPortNoLongerOfferingItsModeChangeIsTold) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAllPorts);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->FindControl("STR_SEL_PORT_MODE_FOR_PORT_" + PortId("2I"), true));
  nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  for (auto& drive : topology["controllers"][0]["physicalDrives"]) {
    if (drive["location"] == "2I:1:2") drive["details"]["connectors"] = nlohmann::json::array({3, 1, 255, 255});
  }
  std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;

  VLKSAL::AnswerList answers;
  answers.push_back(Answer("STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_MIXED"));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ERROR:STR_PORT_NAME_X|2I,STR_ERROR_OPERATION_NO_LONGER_SUPPORTED\nNOTE:STR_ERROR_SOME_PORTS_HAVE_ERRORS\n",
            MessagesText(result->m_Messages));
  EXPECT_EQ("ExecutedWithError", result->m_Result);
  // 2I's own change is refused, yet 2I takes 4I's mode: setting 4I gives
  // it to every other port its drives reach, and 2I:1:2 is wired to both.
  EXPECT_EQ("1I 2\n2I 2\n3I 2\n4I 2\n", PendingModes());
}

TEST_F(ChangedPortsDialogTest, OnePortBackToRaidModeIsAskedAndToItsOwnModeRunsAtOnce) {
  const Handle port = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_NAME", "3I"}}, controller);
  ASSERT_TRUE(Select(port));
  const char kOnePort[] = "OPERATION_WRITE_SET_PORT_MODE";
  VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kOnePort);
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_NOTE_SET_PORT_MODE\nNOTE:STR_NOTE_SET_PORT_MODE_REBOOT\nWARNING:STR_WARNING_SET_PORT_MODE_HBA\n",
            MessagesText(page->m_Messages));

  VLKSAL::AnswerList toRaid;
  toRaid.push_back(Answer("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"));
  page = VLKSAL::SubmitOperationPage(toRaid);
  ASSERT_TRUE(page);
  EXPECT_EQ("ConfirmNeeded", page->m_Result);
  EXPECT_EQ("CONFIRM:STR_WARNING_SET_PORT_MODE_HBA\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(page->m_ConfirmMessages));
  EXPECT_EQ("1I -\n2I -\n3I -\n4I -\n", PendingModes()) << "nothing is sent before the user confirms";

  VLKSAL::AnswerList same;
  same.push_back(Answer("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"));
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  page = VLKSAL::SubmitOperationPage(same);
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithMessage", page->m_Result) << MessagesText(page->m_ConfirmMessages);
  EXPECT_EQ("", MessagesText(page->m_ConfirmMessages));
  EXPECT_NE(0u, counters.TotalCommands()) << "the mode change runs";
  EXPECT_EQ("1I -\n2I -\n3I -\n4I -\n", PendingModes()) << "the mode it has leaves nothing pending";

  ASSERT_TRUE(VLKSAL::GetOperationPage(kOnePort));
  toRaid.push_back(Answer("Confirmed", "Yes"));
  page = VLKSAL::SubmitOperationPage(toRaid);
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithMessage", page->m_Result);
  EXPECT_EQ("1I -\n2I -\n3I 0\n4I -\n", PendingModes());
}

}  // namespace
