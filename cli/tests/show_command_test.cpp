// "show" through the dispatcher on an in-memory tree: the choice of the
// form by the words after "show", their errors and leftovers, the
// configuration listing of each controller, and the erase-pattern and
// SSD-information forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/targets/drive_lists.h"
#include "cli/tests/run_command.h"
#include "cli/words/cli_error.h"
#include "cli/targets/target.h"
#include "cli/tests/device_tree_fixture.h"
#include "common/output_stream.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Associate;

// Devices here are unique by their id.
Handle Make(const std::string& id, const std::string& type, const Attributes& attributes = {}) {
  return DeviceTree::Make(id, type, attributes, /*uniqueId=*/true);
}

class ShowCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = Make("ROOT", "ATTR_VALUE_TYPE_MOD_ROOT");
    m_controller = Add(m_root, Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                    {{"ATTR_NAME_SLOT", "1"},
                                     {"ATTR_NAME_CONTROLLER_NAME", "Corvex C400i"},
                                     {"ATTR_NAME_MARKETING_NAME", "Corvex C400i"},
                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
    m_array = Add(m_controller, Make("A1", "ATTR_VALUE_TYPE_ARRAY",
                                     {{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_ARRAY_NUMBER", "0"},
                                      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
    m_logical = Add(m_array, Make("L1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                                  {{"ATTR_NAME_DRIVE_NUMBER", "0"},
                                   {"ATTR_NAME_USEABLE_BLOCKS", "2621440"},
                                   {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
                                   {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
    m_data = Drive("D1", "1", "ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_VALUE_INTERFACE_SAS");
    m_spare = Drive("D2", "2", "ATTR_VALUE_DRIVE_TYPE_SPARE", "ATTR_VALUE_INTERFACE_SAS");
    m_unassigned = Drive("D3", "3", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_INTERFACE_SATA");
    Associate(m_data, "ASSOCIATION_DATA_DRIVE", m_array);
    Associate(m_array, "ASSOCIATION_DATA_DRIVE", m_data);
    Associate(m_spare, "ASSOCIATION_SPARE_DRIVE", m_array);
    Associate(m_array, "ASSOCIATION_SPARE_DRIVE", m_spare);
    SetTargetRootForTesting(m_root);
    SetControllerRefreshForTesting(false);
    CError::m_nErrorCode = 0;
  }
  void TearDown() override {
    SetTargetRootForTesting(Handle());
    SetControllerRefreshForTesting(true);
    CError::m_nErrorCode = 0;
  }
  Handle Drive(const std::string& id, const std::string& bay, const std::string& driveType,
               const std::string& interface) {
    return Add(m_controller, Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                  {{"ATTR_NAME_PORT", "1I"},
                                   {"ATTR_NAME_BOX", "1"},
                                   {"ATTR_NAME_BAY", bay},
                                   {"ATTR_NAME_DRIVE_TYPE", driveType},
                                   {"ATTR_NAME_INTERFACE", interface},
                                   {"ATTR_NAME_TOTAL_BLOCKS", "286749488"},
                                   {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
  }
  std::string Run(const std::string& command) { return qmvlk_test::RunCommandLine(command); }
  static std::string Error(const std::string& message) { return "\nError: " + message + "\n\n"; }

  Handle m_root, m_controller, m_array, m_logical, m_data, m_spare, m_unassigned;
};

TEST_F(ShowCommandTest, StatusFormAndItsErrors) {
  const std::string drive = "   physicaldrive 1I:1:3 (port 1I:box 1:bay 3, 146 GB): OK\n";
  EXPECT_EQ(Run("controller slot=1 physicaldrive 1I:1:3 show status"), "\n" + drive + "\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_EQ(Run("controller slot=1 array A show status"), "\n   array A: OK\n\n");
  // "drivetype" narrows the drives before anything is printed.
  EXPECT_EQ(Run("controller slot=1 physicaldrive all show status drivetype=sata"), "\n" + drive + "\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  struct Case {
    const char* command;
    const char* shown;  // part of the error text
  } errors[] = {
      {"controller slot=1 array A show status=ok", "Invalid parameters. status "},
      {"controller slot=1 array A show status=ok drivetype=sas", "Invalid parameters. status "},
      {"controller slot=1 array A show status detail", "detail"},
      // After "detail" the general path finds "status", which no form takes.
      {"controller slot=1 array A show detail status", "status"},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(c.command);
    const std::string output = Run(c.command);
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    EXPECT_EQ(output.find("array A:"), std::string::npos);
    EXPECT_EQ(CError::m_nErrorCode, 1);
  }
}

TEST_F(ShowCommandTest, ConfigFormListsEachControllerAndRefusesOtherTargets) {
  const std::string listing = Run("controller slot=1 show config");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // The controller, then its array, logical drive and drives, the spare
  // behind the data drive, the unassigned drive last.
  const size_t array = listing.find("array A");
  const size_t logical = listing.find("logicaldrive 1");
  const size_t data = listing.find("1I:1:1");
  const size_t spare = listing.find("1I:1:2");
  const size_t unassigned = listing.find("1I:1:3");
  ASSERT_NE(array, std::string::npos) << listing;
  EXPECT_LT(array, logical);
  EXPECT_LT(logical, data);
  EXPECT_LT(data, spare);
  EXPECT_LT(spare, unassigned);
  EXPECT_EQ(listing.substr(0, 1), "\n");
  EXPECT_EQ(listing.substr(listing.size() - 2), "\n\n");
  // Both orders of the words give the detailed listing.
  const std::string detailed = Run("controller slot=1 show config detail");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_NE(detailed, listing);
  EXPECT_EQ(Run("controller slot=1 show detail config"), detailed);

  EXPECT_EQ(Run("controller slot=1 logicaldrive 1 show config"),
            Error("The target must be a controller when using the \"config\" parameter."));
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_NE(Run("controller slot=1 show config xyz detail").find("xyz"), std::string::npos);
  EXPECT_EQ(CError::m_nErrorCode, 1);
}

TEST_F(ShowCommandTest, ErasePatternForm) {
  const std::string options =
      "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero\n";
  EXPECT_EQ(Run("controller slot=1 physicaldrive all show erasepattern=?"), options);
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_EQ(Run("controller slot=1 physicaldrive all show erasepattern=bogus"),
            "Error:  Invalid parameters. erasepattern \n" + options);
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // No drive here offers the erase operation.
  EXPECT_EQ(Run("controller slot=1 physicaldrive all show erasepattern=zero"),
            Error("The specified device does not have any supported physical drives."));
  EXPECT_EQ(CError::m_nErrorCode, 1);
}

TEST_F(ShowCommandTest, SsdInfoFormChecksItsWordsAndTarget) {
  EXPECT_NE(Run("controller slot=1 show ssdinfo detail summary").find("Invalid parameters."), std::string::npos);
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_EQ(Run("controller slot=1 logicaldrive 1 show ssdinfo"),
            Error("The specified target must be a controller."));
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // The creating-controller report switches its flag through the
  // application's root, which this tree has not: nothing is switched and
  // nothing is said, and the drives are shown as they are (none names a
  // controller that created it; the controller, without a serial number,
  // ends without a line end).
  EXPECT_EQ(Run("controller slot=1 show pdctrlinfo"), "Corvex C400i in Slot 1\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(ShowCommandTest, DriveTypeWordsAreTheWordsOfTheParameterTables) {
  // Two shingled-recording drives beside the unassigned SATA drive.
  Drive("D4", "4", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_INTERFACE_SAS_SMR_DM");
  Drive("D5", "5", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_INTERFACE_SATA_SMR_DM");
  const auto line = [](const char* bay) {
    return std::string("   physicaldrive 1I:1:") + bay + " (port 1I:box 1:bay " + bay + ", 146 GB): OK\n";
  };
  struct Case {
    const char* word;
    std::string shown;
    int code;
  } cases[] = {
      {"sas_smr_dm", "\n" + line("4") + "\n", 0},
      {"sata_smr_dm", "\n" + line("5") + "\n", 0},
      {"ss_sas", "\n\n", 0},
      // The listing names each interface by its word, in the order of the
      // interface texts.
      {"?", "\nAvailable options are:\n   sas_smr_dm\n   sata\n   sata_smr_dm\n\n", 0},
      {"xyz", "Invalid drive type specified.\n", 1},
      // An interface text is no word.
      {"ATTR_VALUE_INTERFACE_SAS_SMR_DM", "Invalid drive type specified.\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Run(std::string("controller slot=1 physicaldrive all show status drivetype=") + c.word), c.shown);
    EXPECT_EQ(CError::m_nErrorCode, c.code);
  }

  // The drive lists of a creation take the same words.
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const DeviceList smr = ParseDriveList(m_controller, error, "all", "sas_smr_dm", unassigned, wildcard);
  ASSERT_EQ(smr.size(), 1u);
  EXPECT_EQ((*smr.begin())->GetValueFor("ATTR_NAME_BAY"), "4");
  Common::OutputStreamToBuffer output;
  CMFacade facade{CLIPrinter(&output)};
  EXPECT_TRUE(ProcessDriveTypeParameter(facade, m_controller, "sata_smr_dm", true));
  EXPECT_EQ(output.size(), 0u);
}

}  // namespace
