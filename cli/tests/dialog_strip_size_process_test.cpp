// The graphical client's create-logical-drive dialog beside the command
// line: on two copies of create-lab.json, a RAID 1 logical drive over
// 1I:1:1 and 1I:1:2 of slot 1 made once through the client's road (the
// controller list, the create-array page, the logical drive's page with
// the values it offers) and once by the built tool
// (`ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1`). Both leave the
// same logical drive in the saved topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/views/device_list_entry_points.h"
#include "sal/views/sal_categories.h"

namespace {

using json = nlohmann::json;

class DialogStripSizeProcessTest : public SimulatedAppTest {
 protected:
  DialogStripSizeProcessTest() : SimulatedAppTest("create-lab.json") {}

  // The saved logical drives of slot 1 in the topology at path.
  static json SavedLogicalDrives(const std::string& path) {
    const json topology = json::parse(qmvlk_test::ReadFile(path));
    for (const json& controller : topology["controllers"]) {
      if (controller.value("slot", -1) != 1) continue;
      json drives = json::array();
      for (const json& array : controller["arrays"])
        for (const json& drive : array["logicalDrives"]) drives.push_back(drive);
      return drives;
    }
    return json();
  }

  // The answers a client gives by taking every control's default, the RAID
  // level chosen as raid, and then the controls the chosen value brings.
  static void Answers(const VLKSAL::OperationControlList& controls, const std::string& raid, VLKSAL::AnswerList& answers) {
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      const std::string value = it->m_Name == "ATTR_NAME_RAID" ? raid : it->GetDefaultValue();
      if (value.empty()) continue;
      answers.push_back(VLKSAL::Answer(it->m_Name, value));
      Answers(it->GetChildControls(value), raid, answers);
    }
  }
};

TEST_F(DialogStripSizeProcessTest, TheDialogsDefaultRaid1LogicalDriveIsTheCommandLinesOne) {
  // The command line, on a copy of its own.
  qmvlk_test::ScratchDir dir;
  const std::string cliTopology = dir.file("topology.json");
  std::filesystem::copy_file(BundledTopology("create-lab.json"), cliTopology);
  qmvlk_test::Child child(QMVLKCLI_PATH, {"ctrl", "slot=1", "create", "type=ld", "drives=1I:1:1,1I:1:2", "raid=1"},
                          {"QMVLK_SIMULATION=" + cliTopology, "OZTCLI="}, "", dir.path());
  ASSERT_EQ(0, child.Wait()) << child.output();
  const json byCommandLine = SavedLogicalDrives(cliTopology);
  ASSERT_EQ(1u, byCommandLine.size()) << byCommandLine.dump();

  // The client: slot 1 from the controller list, its create-array page
  // answered with the two drives, the logical drive's page with its own
  // values at RAID 1.
  Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_SLOT", "1"));
  const Common::shared_ptr<Core::Device> controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(controller);
  const Common::vector<std::string> listed = VLKSAL::GetDevices("TypeCorvexController");
  ASSERT_NE(listed.end(), std::find(listed.begin(), listed.end(), controller->GetUniqueId()));
  ASSERT_TRUE(VLKSAL::SelectDevice(controller->GetUniqueId()));
  VLKSAL::GetOperations();
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
  // The chosen drives' ids joined by "|", in one answer, as the client
  // answers a drive selector.
  std::string ids;
  for (const char* bay : {"1", "2"}) {
    Core::DeviceFinder drive(controller);
    drive.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    drive.AddCriterion(Core::Attribute("ATTR_NAME_PORT", "1I"));
    drive.AddCriterion(Core::Attribute("ATTR_NAME_BAY", bay));
    const Common::shared_ptr<Core::Device> found = drive.FindFirst(Core::DeviceFinder::kDepthFirst);
    ASSERT_TRUE(found) << bay;
    ids.append(ids.empty() ? "" : "|").append(found->GetUniqueId());
  }
  VLKSAL::AnswerList drives;
  drives.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", ids));
  const VLKSAL::OperationPagePtr logicalDrivePage = VLKSAL::SubmitOperationPage(drives);
  ASSERT_TRUE(logicalDrivePage);
  ASSERT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", logicalDrivePage->m_Operation);
  VLKSAL::AnswerList answers;
  Answers(logicalDrivePage->m_Controls, "ATTR_VALUE_RAID_1", answers);
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(done);
  EXPECT_EQ("ExecutedWithMessage", done->m_Result);
  const json byDialog = SavedLogicalDrives(TopologyPath());
  ASSERT_EQ(1u, byDialog.size()) << byDialog.dump();

  for (const char* field : {"raidLevel", "stripeSize", "sizeBlocks"})
    EXPECT_EQ(byCommandLine[0].value(field, json()), byDialog[0].value(field, json())) << field;
  EXPECT_EQ(512, byDialog[0].value("stripeSize", 0));
}

}  // namespace
