// The controller parameter pages as a client opens them on
// controller-settings.json, the controller selected as a client selects
// it: one control per setting the controller offers, shaped for its
// widget, and no controller request beyond what opening a dialog reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

// One line per control, nested controls indented under their value:
// name, widget, preset flag, current value and index, choice count and
// range note.
void Describe(const VLKSAL::OperationControlList& controls, const std::string& indent, std::string& out) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    out += indent + it->m_Name + " " + it->GetProperty("CONTROL_TYPE") + (it->m_Suppressed ? " preset" : "") + " " +
           it->GetCurrentValue() + "@" + it->GetProperty("CURRENT_VALUE_INDEX") + " #" +
           std::to_string(it->m_Values.size());
    if (!it->GetProperty("RangeLabel").empty()) out += " " + it->GetProperty("RangeLabel");
    out += "\n";
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group) {
      out += indent + "  [" + group->first + "]\n";
      Describe(group->second, indent + "    ", out);
    }
  }
}

class ControllerPagesTest : public ViewsTopologyTest {
 protected:
  ControllerPagesTest() : ViewsTopologyTest("controller-settings.json") {}
  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("0");
    ASSERT_TRUE(controller);
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }
  std::string Page(const char* operation) {
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(operation);
    EXPECT_TRUE(page);
    if (!page) return std::string();
    EXPECT_EQ("NORMAL", page->m_State);
    std::string out;
    Describe(page->m_Controls, "", out);
    return out;
  }
  Handle controller;
};

TEST_F(ControllerPagesTest, TheParameterPagesShapedForTheirWidgets) {
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  // The controller supports rapid rebuild: only the expand priority is a
  // vertical slider. The plain surface delay is preset beside the
  // extended one; the POST prompt and the right phys are preset.
  EXPECT_EQ(
      "ATTR_NAME_EXPAND_PRIORITY VertSlider ATTR_VALUE_EXPAND_PRIORITY_MEDIUM@1 #3\n"
      "ATTR_NAME_REBUILD_PRIORITY Radio ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW@3 #4\n"
      "ATTR_NAME_POST_PROMPT_TIMEOUT Slider preset 15@0 #1\n"
      "ATTR_NAME_SURFACE_ANALYSIS_DELAY Slider preset 0@0 #2\n"
      "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED CSurfaceAnalysis 0@0 #2\n"
      "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT Slider 1@0 #1\n"
      "ATTR_NAME_DRIVE_WRITE_CACHE Radio ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED@1 #2\n"
      "ATTR_NAME_RIGHT_PHYS_ENABLED Radio preset ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE@1 #2\n",
      Page("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS"));

  // Each profile's MNP delay is a range input in minutes; the latency
  // scheduler offers three steps.
  const std::string profile =
      "    ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION Radio ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED@1 #2\n"
      "    ATTR_NAME_ELEVATOR_SORT Radio ATTR_VALUE_ELEVATOR_SORT_ENABLED@0 #2\n"
      "    ATTR_NAME_INCONSISTENCY_REPAIR_POLICY Radio ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED@1 #2\n"
      "    ATTR_NAME_QUEUE_DEPTH Radio ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC@0 #6\n"
      "    ATTR_NAME_MNP_DELAY RangeInput 60@0 #1 STR_NOTE_VALID_RANGE_MINUTES\n"
      "    ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING Radio ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT@0 #3\n";
  EXPECT_EQ(
      "ATTR_NAME_PERFORMANCE_PROFILE Radio ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT@0 #3\n"
      "  [ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT]\n" +
          profile +
          "  [ATTR_VALUE_PERFORMANCE_PROFILE_VOD]\n"
          "    ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION Radio ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED@0 #2\n"
          "    ATTR_NAME_ELEVATOR_SORT Radio ATTR_VALUE_ELEVATOR_SORT_DISABLED@1 #2\n"
          "    ATTR_NAME_INCONSISTENCY_REPAIR_POLICY Radio ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED@0 #2\n"
          "    ATTR_NAME_QUEUE_DEPTH Radio ATTR_VALUE_QUEUE_DEPTH_16@2 #6\n"
          "    ATTR_NAME_MNP_DELAY RangeInput 0@0 #2 STR_NOTE_VALID_RANGE_MINUTES\n"
          "    ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING Radio "
          "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50@2 #3\n"
          "  [ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM]\n" +
          profile +
          "ATTR_NAME_RAID1_WRITE_BUFFERING Radio preset ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE@1 #2\n"
          "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION Radio preset "
          "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE@1 #2\n"
          "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS Radio preset ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED@1 #2\n"
          "ATTR_NAME_FIRMWARE_REQUEST_COALESCING Radio preset ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE@0 #2\n",
      Page("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS"));

  // Building both pages reads what the capability trees need and writes
  // nothing.
  RecordProperty("build_total", static_cast<int>(counters.TotalCommands()));
  for (unsigned int opcode = 0; opcode < 256; ++opcode) {
    const std::uint64_t sent = counters.Commands(static_cast<std::uint8_t>(opcode));
    if (sent == 0) continue;
    char key[16];
    std::snprintf(key, sizeof key, "build_0x%02X", opcode);
    RecordProperty(key, static_cast<int>(sent));
  }
  EXPECT_EQ(0u, counters.Commands(0x63));
  EXPECT_EQ(0u, counters.Commands(0x64));
}

}  // namespace
