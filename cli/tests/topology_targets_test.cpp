// Targets, device names and drive lists on a bundled topology, discovered
// as the tool discovers it: a Corvex C800e in slot 1 with an external
// enclosure holding array A (1E:1:1 to 1E:1:3), and a Corvex C400i in slot
// 0 with one unassigned drive (1I:1:1). The application layer starts once
// per process, so the steps run in order in one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/targets/drive_lists.h"
#include "cli/words/cli_error.h"
#include "cli/targets/display_order.h"
#include "cli/tests/simulated_app_fixture.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

class TopologyTargetsTest : public SimulatedAppTest {
 protected:
  TopologyTargetsTest() : SimulatedAppTest("two-controllers.json") {}

  // Runs one command; the selected devices' names land in names.
  std::string Run(const std::string& command, std::vector<std::string>* names = nullptr) {
    return qmvlk_test::RunCommandLine(command, [this, names](StorageUTILS& utils) {
      m_selected = utils.m_selectedDevices;
      if (names == nullptr) return;
      names->clear();
      for (const auto& entry : utils.m_selectedDevices) names->push_back(GetDeviceTypeText(entry.first, 0));
    });
  }

  TargetSelection m_selected;
};

TEST_F(TopologyTargetsTest, SelectorsNamesAndDriveListsOnTheDiscoveredTree) {
  const std::string c800 = "Corvex C800e in Slot 1";
  const std::string c400 = "Corvex C400i in Slot 0 (Embedded)";
  struct Case {
    const char* command;
    std::vector<std::string> selected;
  };
  const std::vector<Case> selectors = {
      {"controller slot=1 show", {c800}},
      {"controller serialnumber=CVX4I0A1B2C9 show", {c400}},
      {"controller all show", {c400, c800}},
      {"controller first show", {c400}},
      {"controller slot=1 array all show", {"array A"}},
      {"controller slot=1 array A logicaldrive all show", {"logicaldrive 1"}},
      {"controller slot=1 physicaldrive all show",
       {"physicaldrive 1E:1:1", "physicaldrive 1E:1:2", "physicaldrive 1E:1:3"}},
      // "show" lists them in display order.
      {"controller slot=1 physicaldrive 1E:1:3,1E:1:1 show", {"physicaldrive 1E:1:1", "physicaldrive 1E:1:3"}},
      {"controller slot=1 physicaldrive 1e:1:1-1e:1:2 show", {"physicaldrive 1E:1:1", "physicaldrive 1E:1:2"}},
      // A range end beyond the last bay ends at the last bay.
      {"controller slot=1 physicaldrive 1E:1:2-1E:1:99 show", {"physicaldrive 1E:1:2", "physicaldrive 1E:1:3"}},
      {"controller slot=0 physicaldrive all show", {"physicaldrive 1I:1:1"}},
  };
  for (const Case& c : selectors) {
    std::vector<std::string> names;
    Run(c.command, &names);
    EXPECT_EQ(names, c.selected) << c.command;
  }
  // A drive nobody has, and one named twice, select nothing.
  std::vector<std::string> names;
  EXPECT_NE(Run("controller slot=1 physicaldrive 1E:1:9 show", &names)
                .find("The specified controller does not have any physical drives identified by"),
            std::string::npos);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_NE(Run("controller slot=1 physicaldrive 1E:1:1,1E:1:1 show", &names)
                .find("There cannot be duplicate drives specified."),
            std::string::npos);
  EXPECT_TRUE(names.empty());

  // The discovered tree, named and related.
  Run("controller slot=1 physicaldrive all show");
  ASSERT_EQ(m_selected.size(), 3u);
  const Handle drive = m_selected[0].first;
  const Handle controller = GetControllerOfDevice(drive);
  EXPECT_EQ(GetDeviceTypeText(controller, 0), c800);
  const Handle array = GetArrayOfDevice(drive);
  EXPECT_EQ(GetDeviceTypeText(array, 0), "array A");
  EXPECT_EQ(CountArrayDataDrives(array), 3);
  EXPECT_EQ(CountArrayLogicalDrives(array), 1);
  EXPECT_NE(GetEnclosureDisplayName(drive, false).find(" at Port 1E, Box 1"), std::string::npos)
      << GetEnclosureDisplayName(drive, false);

  // Addresses: every part must match; the array finds only its own drives.
  const auto address = [&](const Handle& from, const std::vector<std::string>& parts) {
    return GetDeviceTypeText(FindPhysicalDriveByAddress(from, parts), 0);
  };
  EXPECT_EQ(address(controller, {"1E", "1", "2"}), "physicaldrive 1E:1:2");
  EXPECT_EQ(address(controller, {"1E", "1", "2*"}), "physicaldrive 1E:1:2");
  EXPECT_EQ(address(array, {"1E", "1", "3"}), "physicaldrive 1E:1:3");
  for (const std::vector<std::string>& parts : std::vector<std::vector<std::string>>{
           {"1E", "1", "9"}, {"1E", "2", "1"}, {"2E", "1", "1"}, {"1e", "1", "1"}, {"1E", "1", "01"},
           {"1E", "1", "*"}, {"1", "1"}, {"1E:1:1"}, {"1E", "1", "1", "1"}}) {
    EXPECT_FALSE(FindPhysicalDriveByAddress(controller, parts)) << ::testing::PrintToString(parts);
  }

  // Drive lists of the slot 0 controller, whose one drive is unassigned.
  const Handle slot0 = GetControllerOfDevice(FindPhysicalDriveByAddress(GetTargetRoot(), {"1I", "1", "1"}));
  ASSERT_TRUE(slot0);
  EXPECT_EQ(GetDeviceTypeText(slot0, 0), c400);
  struct ListCase {
    const char* drives;
    const char* driveType;
    size_t count;
    const char* error;
    bool unassigned;
    bool wildcard;
  };
  const std::vector<ListCase> lists = {
      {"all", "", 1, "", true, false},
      {"allunassigned", "sas", 0, "", true, false},
      {"allunassigned", "sata", 1, "", true, false},
      {"1I:1:1", "", 1, "", true, false},
      {"1I:1:1*,1I:1:2*", "", 1, "", false, true},
      {",?,1I:1:1,", "", 1, "", true, false},
      {"1I:1:1,1I:1:1", "", 1, "There cannot be duplicate drives specified.", true, false},
      {"1I:1:1,1I:1:5,1I:1:1", "", 1, "Cannot create array. Cannot add physical drive 1I:1:5", true, false},
      // Left out by its type, after it counted as named.
      {"1I:1:1", "ATTR_VALUE_INTERFACE_NVME", 0, "", true, false},
  };
  for (const ListCase& c : lists) {
    std::string error;
    bool unassigned = false;
    bool wildcard = false;
    const DeviceList found = ParseDriveList(slot0, error, c.drives, c.driveType, unassigned, wildcard);
    EXPECT_EQ(found.size(), c.count) << c.drives;
    EXPECT_EQ(error, c.error) << c.drives;
    EXPECT_EQ(unassigned, c.unassigned) << c.drives;
    EXPECT_EQ(wildcard, c.wildcard) << c.drives;
  }
  // The assigned drives of slot 1 are taken when named, but the list is
  // then no unassigned one.
  std::string error;
  bool unassigned = true;
  bool wildcard = true;
  EXPECT_EQ(ParseDriveList(controller, error, "1E:1:1", "", unassigned, wildcard).size(), 1u);
  EXPECT_FALSE(unassigned);
  EXPECT_TRUE(ParseDriveList(controller, error, "all", "", unassigned, wildcard).empty());

  // Drive types offered by slot 0, and a refused one.
  Common::OutputStreamToBuffer output;
  CMFacade facade{CLIPrinter(&output)};
  EXPECT_FALSE(ProcessDriveTypeParameter(facade, slot0, "?", true));
  const std::string offered = output.getBuffer();
  EXPECT_EQ(offered.substr(0, 24), "\nAvailable options are:\n");
  EXPECT_EQ(offered, "\nAvailable options are:\n   sata\n\n");
  EXPECT_TRUE(ProcessDriveTypeParameter(facade, slot0, "sata", true));
  CError::m_nErrorCode = 0;
  EXPECT_FALSE(ProcessDriveTypeParameter(facade, slot0, "sas", true));
  EXPECT_EQ(output.getBuffer().substr(offered.size()),
            "\n" + WrapText("\"drivetype=sas\" is not a valid option for " + c400, "Error: ", 79) +
                "\n\nAvailable options are:\n   sata\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 1);
}

}  // namespace
