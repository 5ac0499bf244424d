// The physical- and logical-drive printers on small trees: summary lines,
// detail blocks, the configuration-tree and physical-view preambles, the
// status texts, full stripe sizes and member drive lists.
#include <gtest/gtest.h>

#include <string>

#include "cli/session/executor_state.h"
#include "cli/show/show_op.h"
#include "cli/strings/device_display_name.h"
#include "cli/tests/show_test_tree.h"
#include "common/list.h"
#include "core/device_operation.h"
#include "core/operation_return.h"

namespace {

using ShowTest::Associate;
using ShowTest::Attributes;
using ShowTest::Capture;
using ShowTest::Handle;
using ShowTest::Tree;

// Type values handed to Tree::Add for the nodes that stand for drives, and for StatsVolume set by
// hand as ATTR_NAME_TYPE. kNull serves as a drive's unique identifier and as the controller's boot
// volume identifier at once, to show that two equal null identifiers do not make a boot volume.
const char kPhysicalDrive[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kLogicalDrive[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kNull[] = "00000000000000000000000000000000";

// Gives the attributes of a healthy SAS data drive at port:box:bay, with the box fixed at 1. The
// entries of more go after the defaults, so a name that occurs twice counts on the later entry
// winning once the list is applied: D7 passes a failed status after the default OK and prints as
// Failed.
Attributes DriveAt(const std::string& port, const std::string& bay, const Attributes& more = {}) {
  // The block count is chosen to come out even: 585937500 blocks of 512 bytes are 300,000,000,000
  // bytes, which the drive lines show as 300 GB in decimal units.
  Attributes attributes = {{"ATTR_NAME_PORT", port},
                           {"ATTR_NAME_BOX", "1"},
                           {"ATTR_NAME_BAY", bay},
                           {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                           {"ATTR_NAME_TOTAL_BLOCKS", "585937500"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                           {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}};
  for (const auto& pair : more) attributes.push_back(pair);
  return attributes;
}

class ShowPhysicalDriveTest : public ::testing::Test {
 protected:
  // The text of the drive after the controller's header.
  std::string Summary(const Handle& drive) {
    // A new CShowOp per call matters, because the printer remembers the last header it wrote.
    // Setting that memory to the drive's own header beforehand makes the printer take it as
    // written, so the result starts at the drive line and can be compared whole.
    CShowOp show = out.Show(false);
    show.SetLastHeader(HeaderOf(drive));
    show.PrintPhysicalDrive(drive, false);
    return out.Take();
  }
  // Works like Summary, but asks for the detailed form. The result is what Capture received, so in
  // offline mode, where the text is collected elsewhere, the caller has to fetch it from
  // CLIPrinter::m_pSS instead.
  std::string Detail(const Handle& drive) {
    CShowOp show = out.Show(true);
    show.SetLastHeader(HeaderOf(drive));
    show.PrintPhysicalDrive(drive, false);
    return out.Take();
  }
  // Asks a throwaway printer for the header it would write for this drive and drops the last
  // character, since the printer compares names without the line end. An empty header is returned
  // as empty, which keeps size() - 1 from being taken on a length of zero.
  std::string HeaderOf(const Handle& drive) {
    CShowOp probe = out.Show(false);
    const std::string header = probe.GetDeviceHeader(GetDisplayName(drive));
    return header.empty() ? "" : header.substr(0, header.size() - 1);
  }
  static std::string GetDisplayName(const Handle& drive) { return GetDeviceDisplayName(drive); }

  // GoogleTest builds a new fixture for each test, so drives and controller attributes set in one
  // test do not reach the next. The offline flag and CLIPrinter::m_pSS are globals outside the
  // fixture and have to be put back by hand.
  Tree tree;
  // Take returns what was printed since the previous Take, which lets several printers in one test
  // share this capture and still be compared one by one.
  Capture out;
};

TEST_F(ShowPhysicalDriveTest, SummaryLinesOfEachAddressForm) {
  // The full address form is port:box:bay, so port 1I, box 1 and bay 1 give 1I:1:1, and the same
  // three parts are spelled out again inside the brackets.
  Handle data = tree.Add(tree.controller, "D1", kPhysicalDrive, DriveAt("1I", "1"));
  EXPECT_EQ(Summary(data), "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n");
  Handle unsized = tree.Add(tree.controller, "D7", kPhysicalDrive, DriveAt("1I", "17", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}));
  unsized->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
  EXPECT_EQ(Summary(unsized), "      physicaldrive 1I:1:17 (port 1I:box 1:bay 17, SAS, ??? GB, Failed)\n");
  Handle portless = tree.Add(tree.controller, "D4", kPhysicalDrive, DriveAt("", "4"));
  // An absent port is a different case from an empty one, so the attribute itself is removed. The
  // address then shrinks to box:bay, 1:4, and the port part disappears from the brackets as well.
  portless->RemoveAttribute("ATTR_NAME_PORT");
  EXPECT_EQ(Summary(portless), "      physicaldrive 1:4 (box 1:bay 4, SAS, 300 GB, OK)\n");
  // Written out without DriveAt, whose port, box and bay would give the drive the other kind of
  // address. Bus 0 and ID 3 print as 0:3, and a one-digit ID is padded with blanks, which is why a
  // space stands before the comma. 71132960 blocks of 512 bytes are about 36.4 billion bytes,
  // shown as 36 GB.
  Handle scsi = tree.Add(tree.controller, "S3", kPhysicalDrive,
                         {{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "3"},
                          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_PARALLEL"}, {"ATTR_NAME_TOTAL_BLOCKS", "71132960"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
  EXPECT_EQ(Summary(scsi), "      physicaldrive 0:3   (port 0:id 3 , Parallel SCSI, 36 GB, OK)\n");
}

TEST_F(ShowPhysicalDriveTest, SpareAndBootVolumeRoles) {
  // The spares below need an array to belong to, because it is the spare association with an array
  // that gives a drive its spare role in the summary line.
  Handle array = tree.Add(tree.controller, "A", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_NUMBER", "0"}});
  Handle failed = tree.Add(tree.controller, "D2", kPhysicalDrive, DriveAt("1I", "2"));
  // Interface and size replace the defaults of DriveAt: 1953525168 blocks of 512 bytes are about
  // 1.0002 trillion bytes, so the line changes its unit and reads 1 TB.
  Handle spare = tree.Add(tree.controller, "D5", kPhysicalDrive,
                          DriveAt("1I", "5", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                                              {"ATTR_NAME_TOTAL_BLOCKS", "1953525168"},
                                              {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
                                              {"ATTR_NAME_DRIVE_UNIQUE_ID", "5000C5001"}}));
  // The two associations say different things. The first makes D5 a spare of the array; the second
  // points at the drive it stands in for, whose address 1I:1:2 ends up in "active spare for
  // 1I:1:2".
  Associate(spare, "ASSOCIATION_SPARE_DRIVE", array);
  Associate(spare, "ASSOCIATION_ACTIVE_SPARE", failed);
  // Both boot volume attributes name the same drive on purpose. The expected line mentions the
  // primary role alone, so the primary match takes precedence and the two are not listed together.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_PRIMARY", "5000C5001"));
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", "5000C5001"));
  EXPECT_EQ(Summary(spare),
            "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SATA, 1 TB, OK, active spare for 1I:1:2, primary "
            "bootvolume)\n");

  // No active-spare flag is given here, so the same array association yields plain "spare".
  Handle idle = tree.Add(tree.controller, "D6", kPhysicalDrive,
                         DriveAt("1I", "6", {{"ATTR_NAME_DRIVE_UNIQUE_ID", kNull}}));
  Associate(idle, "ASSOCIATION_SPARE_DRIVE", array);
  // Replaces the secondary identifier set earlier, so that it now equals the one of D6. The
  // primary still names D5 and cannot match. The expected line has no boot volume text, so a match
  // between null identifiers does not count.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", kNull));
  EXPECT_EQ(Summary(idle), "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, 300 GB, OK, spare)\n");
  // An active spare that stands in for no drive names none.
  Handle standing = tree.Add(tree.controller, "D9", kPhysicalDrive,
                             DriveAt("1I", "9", {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}}));
  Associate(standing, "ASSOCIATION_SPARE_DRIVE", array);
  EXPECT_EQ(Summary(standing), "      physicaldrive 1I:1:9 (port 1I:box 1:bay 9, SAS, 300 GB, OK, active spare)\n");
  // The active-spare flag alone, outside any array's spares, gives no role.
  Handle flagged = tree.Add(tree.controller, "D8", kPhysicalDrive,
                            DriveAt("1I", "8", {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
                                                {"ATTR_NAME_DRIVE_UNIQUE_ID", "X2"}}));
  // Moves the secondary role on to D8. The boot volume text depends on the identifier alone, so it
  // appears although the drive has no spare role to print before it.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", "X2"));
  EXPECT_EQ(Summary(flagged), "      physicaldrive 1I:1:8 (port 1I:box 1:bay 8, SAS, 300 GB, OK, secondary bootvolume)\n");
}

TEST_F(ShowPhysicalDriveTest, PreambleOfTheConfigurationTreeAndThePhysicalView) {
  // Both drives carry the unassigned type and hang directly under the controller, so any
  // difference between their outputs comes from the printer's memory and not from the tree.
  Handle first = tree.Add(tree.controller, "D1", kPhysicalDrive,
                          DriveAt("1I", "1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}));
  Handle second = tree.Add(tree.controller, "D2", kPhysicalDrive,
                           DriveAt("1I", "2", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}));
  {
    // The second argument of Show selects the configuration tree. Both drives go through one
    // printer, because the memory that the unassigned heading is already out lives in that object;
    // a second printer would write the heading again.
    CShowOp config = out.Show(false, true);
    config.PrintPhysicalDrive(first, true);
    config.PrintPhysicalDrive(second, true);
    // The configuration tree opens with an empty line of its own before the heading. The second
    // drive adds nothing but its line.
    EXPECT_EQ(out.Take(),
              "\n"
              "\n   unassigned\n\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 300 GB, OK)\n");
  }
  {
    // The ssdinfo listing prints no device header.
    CShowOp ssd(false, out.Printer(), false, false, false, true, false, true, false, false);
    // Compared with the configuration tree above, the expected text lacks the first empty line and
    // starts directly with the unassigned heading.
    ssd.PrintPhysicalDrive(first, true);
    EXPECT_EQ(out.Take(), "\n   unassigned\n\n      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n");
  }
  {
    // No last header is set here, unlike in Summary, so the printer has to write the header for
    // the first drive. The second drive is on the same controller and must not cause another one.
    CShowOp plain = out.Show(false);
    plain.PrintPhysicalDrive(first, false);
    plain.PrintPhysicalDrive(second, false);
    const std::string text = out.Take();
    const std::string header = GetDisplayName(first) + "\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    // The search starts at position 1 to step over the header already found at position 0, so a
    // hit would mean that the second drive repeated it.
    EXPECT_EQ(text.find(header, 1), std::string::npos) << text;
  }
  {
    // Location, port, box and status of the enclosure are what its heading is made of: "Internal
    // Drive Cage at Port 1I, Box 1, OK". The drive is added below the cage and not below the
    // controller, which is how the printer gets from the drive to that heading.
    Handle cage = tree.Add(tree.controller, "E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                           {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}, {"ATTR_NAME_PORT", "1I"},
                            {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    Handle caged = tree.Add(cage, "D3", kPhysicalDrive, DriveAt("1I", "3"));
    // The third argument of Show selects the physical view. The header is marked as written so
    // that the expected text holds nothing but the group headings and the drive lines.
    CShowOp physical = out.Show(false, false, true);
    physical.SetLastHeader(GetDisplayName(first));
    physical.PrintPhysicalDrive(first, true);
    physical.PrintPhysicalDrive(caged, false);
    // The first drive gets the heading asked for by its true argument and then the physical view's
    // own Unassigned heading. The caged drive passes false and gets the enclosure heading instead.
    EXPECT_EQ(out.Take(),
              "\n   unassigned\n\n"
              "\n\n   Unassigned\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"
              "\n   Internal Drive Cage at Port 1I, Box 1, OK\n\n"
              "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 300 GB, OK)\n");
  }
}

TEST_F(ShowPhysicalDriveTest, DetailBlockOfAFailedDrive) {
  // The attributes cover lines that take more than one value. The firmware line combines the
  // update flag, the current revision 0102 and the minimum 0109. A location hint of none leaves no
  // line in the block, and the unique identifier shows up just through the boot volume role.
  Handle drive = tree.Add(
      tree.controller, "D3", kPhysicalDrive,
      DriveAt("2I", "3", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                          {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_HOT_REMOVED"},
                          {"ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
                          {"ATTR_NAME_FIRMWARE_REVISION", "0102"},
                          {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
                          {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "0109"},
                          {"ATTR_NAME_SERIAL_NUMBER", "SN3"},
                          {"ATTR_NAME_DRIVE_MODEL", "Corvex DG0300"},
                          {"ATTR_NAME_CURRENT_TEMPERATURE", "31"},
                          {"ATTR_NAME_DRIVE_UNIQUE_ID", "5000C5003"},
                          {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "150"}}));
  // Both PHYs count towards "PHY Count: 2". The first has an OK status and shows its rate of
  // 6.0Gbps; the second has the same rate but no status, and is therefore listed as Not Attached.
  Handle phy1 = tree.Add(drive, "PHY1", "ATTR_VALUE_TYPE_PHY",
                         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}, {"ATTR_NAME_NEGOTIATED_LINK_RATE", "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS"}});
  Handle phy2 = tree.Add(drive, "PHY2", "ATTR_VALUE_TYPE_PHY", {{"ATTR_NAME_NEGOTIATED_LINK_RATE", "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS"}});
  (void)phy1;
  (void)phy2;
  // The detailed form puts the boot volume role on a line of its own, "bootvolume: secondary",
  // where the summary adds it inside the brackets.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", "5000C5003"));
  // The flag is global, so its old value is saved and put back right after the print, before any
  // expectation runs. It must be false during Detail, because offline output is collected in
  // CLIPrinter::m_pSS and not returned by Capture.
  const bool offline = VLKSCL_PRIVATE::_gIsOfflineCLI;
  VLKSCL_PRIVATE::_gIsOfflineCLI = false;
  const std::string text = Detail(drive);
  VLKSCL_PRIVATE::_gIsOfflineCLI = offline;
  // The whole block is compared, so the order of the lines is checked too. The estimated erase
  // time of a SAS disk is read in minutes: 150 is 2 * 60 + 30, printed as 2 hours 30 minutes.
  EXPECT_EQ(text,
            "      physicaldrive 2I:1:3\n"
            "         Port: 2I\n"
            "         Box: 1\n"
            "         Bay: 3\n"
            "         Status: Failed\n"
            "         Last Failure Reason: Hot removed\n"
            "         Drive Type: Data Drive\n"
            "         Interface Type: SAS\n"
            "         Size: 300 GB\n"
            "         Firmware Revision: 0102 (FW update is recommended to minimum version: 0109)\n"
            "         Serial Number: SN3\n"
            "         Model: Corvex DG0300\n"
            "         Current Temperature (C): 31\n"
            "         PHY Count: 2\n"
            "         PHY Transfer Rate: 6.0Gbps, Not Attached\n"
            "         Sanitize Estimated Max Erase Time: 2 hour(s) 30 minute(s)\n"
            "         bootvolume: secondary\n");
}

TEST_F(ShowPhysicalDriveTest, DetailVariants) {
  // Each row names a text the block must hold and one it must not. The sanitize rows show that the
  // unit depends on the interface: on an SSD the number is seconds, so 125 gives 2 minutes 5
  // seconds, while on a disk it is minutes, so 60 gives 1 hour 0 minutes. For NVMe the label is
  // printed with no time after it.
  struct Case {
    const char* name;
    Attributes attributes;
    const char* wanted;  // a line the block holds
    const char* unwanted;
  } cases[] = {
      {"unsized", {{"ATTR_NAME_TOTAL_BLOCKS", ""}}, "         Size: ??? GB\n", "Drive exposed"},
      {"support text",
       {{"ATTR_NAME_ZRM_SUPPORT", "ATTR_VALUE_ZRM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"}},
       "         Status: Not supported: SATA Drives cannot be configured on this controller\n", "Status: OK"},
      {"masked",
       {{"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE"}}, "         Bay: 1\n",
       "Masked"},
      {"ssd sanitize time",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "125"}},
       "         Sanitize Estimated Max Erase Time: 2 minute(s) 5 second(s)\n", "hour"},
      {"ssd sanitize time under a minute",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "59"}},
       "         Sanitize Estimated Max Erase Time: 0 minute(s) 59 second(s)\n", "hour"},
      {"disk sanitize time of an hour",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "60"}},
       "         Sanitize Estimated Max Erase Time: 1 hour(s) 0 minute(s)\n", "second"},
      // Read as a signed 32-bit decimal: 2^32 + 61 is 61.
      {"sanitize time read in 32 bits",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "4294967357"}},
       "         Sanitize Estimated Max Erase Time: 1 minute(s) 1 second(s)\n", "hour"},
      {"master key not retrieved",
       {{"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE",
         "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE_TRUE"}},
       "         Encryption Master Key not retried from QVRN (Connection Issue): True\n", "DORNAK"},
      {"nvme sanitize time",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "125"}},
       "         Sanitize Estimated Max Erase Time: \n", "minute"},
      {"sanitize running",
       {{"ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"}},
       "         Erase Pattern: Sanitize\n", "Firmware Revision"},
      {"unsupported member",
       {{"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"}},
       "\n      This physical drive is part of a logical drive that is not supported", "bootvolume"},
  };
  // The counter makes the node names distinct and is not used as a bay. The drives share one
  // address, 1I:1:1, which is what the row expecting "Bay: 1" relies on.
  int bay = 10;
  for (const Case& c : cases) {
    Attributes attributes = DriveAt("1I", "1");
    // Appended after the defaults, so that a row's value replaces the one from DriveAt, as with
    // the interface in the sanitize rows.
    for (const auto& pair : c.attributes) attributes.push_back(pair);
    Handle drive = tree.Add(tree.controller, ShowTest::Id("V", ++bay), kPhysicalDrive, attributes);
    // This row is about a missing block count, not an empty one, so the attribute is taken off
    // after the node is built. The row is picked by its name here and again for the offline flag;
    // renaming it in the table means changing both places.
    if (std::string(c.name) == "unsized") drive->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
    // Offline, what is printed is captured for the end of the command.
    const bool offline = VLKSCL_PRIVATE::_gIsOfflineCLI;
    // Only the unsized row runs offline. It also lists "Drive exposed" as unwanted, so together
    // with the attribute set next it shows that the line about exposure to the operating system is
    // left out in offline mode.
    VLKSCL_PRIVATE::_gIsOfflineCLI = std::string(c.name) == "unsized";
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"));
    // The print has to happen while the flag still has the row's value, since the flag decides
    // where the text goes.
    std::string text = Detail(drive);
    if (VLKSCL_PRIVATE::_gIsOfflineCLI) {
      // Replaces what Detail returned with the collected text. The buffer is shared by the whole
      // program, so it is cleared at once; otherwise this block would be part of whatever is read
      // from it next.
      text = CLIPrinter::m_pSS.getBuffer();
      CLIPrinter::m_pSS.clear();
    }
    // Put back before the expectations, so that a failing row leaves the flag as it was for the
    // rows and tests that follow.
    VLKSCL_PRIVATE::_gIsOfflineCLI = offline;
    EXPECT_NE(text.find(c.wanted), std::string::npos) << c.name << ":\n" << text;
    EXPECT_EQ(text.find(c.unwanted), std::string::npos) << c.name << ":\n" << text;
    // Every block ends with its closing empty line.
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << c.name;
  }
}

TEST_F(ShowPhysicalDriveTest, CarrierAuthenticationLines) {
  // Authentication support is a property of the controller, while the status belongs to the drive.
  // It is set once here and holds for the drives of the whole table.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                                                "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE"));
  // The versions field tells whether the carrier's version line may appear. The drives all carry
  // version 1.2, so it is the status that decides: OK shows it, not applicable and a missing
  // status hide it.
  struct Case {
    const char* status;
    const char* line;
    bool versions;
  } cases[] = {
      {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK", "Drive Authentication Status: OK", true},
      {"ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK", "Drive Authentication Status: Not Applicable",
       false},
      {"", "Drive Authentication Status: Not Authenticated. Corvex will not control drive LEDs.", false},
  };
  int bay = 0;
  for (const Case& c : cases) {
    Attributes attributes = DriveAt("1I", std::to_string(++bay), {{"ATTR_NAME_CARRIER_APPLICATION_VERSION", "1.2"}});
    // An empty entry in the table means that the attribute is left out altogether, and a drive
    // without a status is reported as not authenticated.
    if (*c.status) attributes.push_back({"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", c.status});
    const std::string text = Detail(tree.Add(tree.controller, ShowTest::Id("A", bay), kPhysicalDrive, attributes));
    EXPECT_NE(text.find(std::string("         ") + c.line + "\n"), std::string::npos) << text;
    // Comparing "was found" with the expected flag checks both directions in one line: the version
    // has to be there for the OK row and has to be absent for the others.
    EXPECT_EQ(text.find("         Carrier Application Version: 1.2\n") != std::string::npos, c.versions) << text;
  }
}

// ---- Logical drives -------------------------------------------------------

class ShowLogicalDriveTest : public ::testing::Test {
 protected:
  // Gives every test an empty array to start with, so that array is set before LogicalDrive or
  // AddDrives uses it. The counters have their initial zeros by then, because member initializers
  // run before the constructor's body.
  ShowLogicalDriveTest() { Array(0); }
  // A fresh array "A" of n data drives.
  void Array(int drives) {
    // The handle moves on to the new array while earlier ones stay in the tree. They share number
    // 0 and label A and differ in their node name, so the heading reads "array A" whichever one is
    // in use.
    array = tree.Add(tree.controller, ShowTest::Id("A", ++m_arrays), "ATTR_VALUE_TYPE_ARRAY",
                     {{"ATTR_NAME_ARRAY_NUMBER", "0"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
    AddDrives(drives);
  }
  void AddDrives(int drives) {
    for (int i = 0; i < drives; ++i) {
      // The counter runs on across arrays, so bays and node names do not repeat within a test. The
      // first drive of a test sits in bay 1, which the expected member lists count on.
      const std::string bay = std::to_string(++m_drives);
      Handle drive = tree.Add(tree.controller, "P" + bay, kPhysicalDrive, DriveAt("1I", bay));
      // The link is made in both directions, as the tree does not derive one from the other here.
      // The tests themselves read the array-to-drive side when they pick members for mirror and
      // parity groups.
      Associate(array, "ASSOCIATION_DATA_DRIVE", drive);
      Associate(drive, "ASSOCIATION_DATA_DRIVE", array);
    }
  }
  // The array with n more data drives, holding a new logical drive.
  Handle LogicalDrive(int drives, const Attributes& attributes) {
    // The drives go in before the logical drive and belong to the array, so they add up over
    // several calls. Passing 0 adds a logical drive and leaves the member count as it is.
    AddDrives(drives);
    return tree.Add(array, ShowTest::Id("L", ++m_logicalDrives), kLogicalDrive, attributes);
  }
  std::string Print(const Handle& logicalDrive, bool detail) {
    // As each call has its own printer, the "array A" heading comes out again every time. The
    // device header is marked as written and does not appear in the result.
    CShowOp show = out.Show(detail);
    show.SetLastHeader(GetDeviceDisplayName(logicalDrive));
    show.PrintLogicalDrive(logicalDrive);
    return out.Take();
  }

  Tree tree;
  Handle array;
  Capture out;
  int m_arrays = 0;
  int m_drives = 0;
  int m_logicalDrives = 0;
};

// Gives the attributes of a healthy logical drive. Numbers are stored from 0 and shown from 1, so
// "1" prints as logicaldrive 2. The status must stay the fourth entry, because one test removes it
// by position. The size is the same block count as in DriveAt, but here it is shown in binary
// units: 300,000,000,000 / 2^30 is 279.4 GB.
Attributes Volume(const std::string& number, const std::string& raid, const Attributes& more = {}) {
  Attributes attributes = {{"ATTR_NAME_DRIVE_NUMBER", number},
                           {"ATTR_NAME_USEABLE_BLOCKS", "585937500"},
                           {"ATTR_NAME_RAID", raid},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}};
  for (const auto& pair : more) attributes.push_back(pair);
  return attributes;
}

TEST_F(ShowLogicalDriveTest, SummaryLinesWithTheirTails) {
  // The rows show how progress is written. The expansion percentage gets two decimals, so 37.5
  // becomes 37.50%, and it reads 0.00% when absent during an encryption migration. The rebuild
  // percentage is printed as stored, 12%. A running rekey replaces the text of an OK status. The
  // primary drive of a cache is stored from 0 too, so "1" reads Logical Drive 2.
  struct Case {
    Attributes attributes;
    const char* line;
  } cases[] = {
      {Volume("1", "ATTR_VALUE_RAID_10", {{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}}),
       "      logicaldrive 2 (279.4 GB, RAID 1+0, OK, cached)\n"},
      {Volume("2", "ATTR_VALUE_RAID_0", {{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
                                         {"ATTR_NAME_PRIMARY_LUN", "1"}}),
       "      logicaldrive 3 (279.4 GB, RAID 0, OK, Zephcache for Logical Drive 2)\n"},
      {Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
                                         {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.5"}}),
       "      logicaldrive 1 (279.4 GB, RAID 5, Transforming, 37.50% complete)\n"},
      {Volume("3", "ATTR_VALUE_RAID_1", {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}}),
       "      logicaldrive 4 (279.4 GB, RAID 1, OK, Backup)\n"},
      {Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
                                         {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "12"}}),
       "      logicaldrive 1 (279.4 GB, RAID 5, Recovering, 12% complete)\n"},
      {Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"},
                                         {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"}}),
       "      logicaldrive 1 (279.4 GB, RAID 5, Encryption Encode Running, 0.00% complete)\n"},
      {Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"},
                                         {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "5"}}),
       "      logicaldrive 1 (279.4 GB, RAID 5, Encryption Rekey Running, 5.00% complete)\n"},
      {Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
                                         {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}}),
       "      logicaldrive 1 (279.4 GB, RAID 5, Erase In Progress)\n"},
  };
  for (const Case& c : cases) {
    // The logical drives pile up in one array from row to row, but only the one handed to Print is
    // shown, so the rows do not affect each other.
    EXPECT_EQ(Print(LogicalDrive(0, c.attributes), false), std::string("\n   array A\n\n") + c.line);
  }
}

TEST_F(ShowLogicalDriveTest, ParityInitializationNoticeAndTheConfigurationTree) {
  // The queued status has two effects: a notice of several lines ahead of the drive, and the
  // status text in the drive's own line.
  Handle rpi = LogicalDrive(3, Volume("0", "ATTR_VALUE_RAID_5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"}}));
  EXPECT_EQ(Print(rpi, false),
            "\n   array A\n\n"
            "\n"
            "This logical drive is queued for rapid parity initialization.  The logical\n"
            "drive will not be available to the operating system until the initialization\n"
            "process completes.  Most operations on the logical drive will not be available \n"
            "while the initialization is queued or in progress.\n"
            "      logicaldrive 1 (279.4 GB, RAID 5, Queued for Rapid Parity Initialization)\n");
  Handle second = LogicalDrive(0, Volume("1", "ATTR_VALUE_RAID_5"));
  // In the physical view the next drive repeats its enclosure heading.
  CShowOp physical = out.Show(false, false, true);
  // A heading is put into the printer's memory so that it can be seen to vanish. Printing a
  // logical drive must empty it, otherwise a drive printed later from the same enclosure would
  // appear without its heading.
  physical.SetLastEnclosure("   Internal Drive Cage at Port 1I, Box 1, OK");
  physical.PrintLogicalDrive(second);
  EXPECT_EQ(physical.GetLastEnclosure(), "");
  // Throws away the text of the physical view, which is not under test here, so that the next
  // comparison sees the configuration tree alone.
  out.Take();
  CShowOp config = out.Show(false, true);
  // The same drive is printed twice through one printer: the first time an empty line comes before
  // it, the second time nothing does. In this view no array heading is written by the logical
  // drive.
  config.PrintLogicalDrive(second);
  config.PrintLogicalDrive(second);
  EXPECT_EQ(out.Take(),
            "\n      logicaldrive 2 (279.4 GB, RAID 5, OK)\n"
            "      logicaldrive 2 (279.4 GB, RAID 5, OK)\n");
}

TEST_F(ShowLogicalDriveTest, FullStripeSizes) {
  // The stripe size is stored in blocks of 512 bytes, so 512 is a strip of 256 KB. RAID 5 on four
  // drives has three for data: 3 * 256 = 768. RAID 50 on eight drives in two groups has (8 - 2) /
  // 2 = 3, again 768. RAID 60 with 128 KB strips has (8 - 4) / 2 = 2, giving 256. Zero groups or
  // zero drives give no line.
  struct Case {
    const char* raid;
    int drives;
    const char* strip;
    const char* groups;
    const char* line;  // "" for none
  } cases[] = {
      {"ATTR_VALUE_RAID_5", 4, "512", "", "Full Stripe Size: 768 KB"},
      {"ATTR_VALUE_RAID_10", 4, "512", "", "Full Stripe Size: 512 KB"},
      {"ATTR_VALUE_RAID_50", 8, "512", "2", "Full Stripe Size: 768 KB"},
      {"ATTR_VALUE_RAID_60", 8, "256", "2", "Full Stripe Size: 256 KB"},
      {"ATTR_VALUE_RAID_1", 2, "128", "", "Full Stripe Size: 64 KB"},
      {"ATTR_VALUE_RAID_4", 3, "128", "", "Full Stripe Size: 192 KB"},
      {"ATTR_VALUE_RAID_50", 8, "512", "0", ""},
      {"ATTR_VALUE_RAID_5", 0, "512", "", ""},
      // Fewer data drives than the level's parity: no data drive, not a
      // count wrapped past 2^64.
      {"ATTR_VALUE_RAID_6", 1, "128", "", "Full Stripe Size: 0 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.raid) + " on " + std::to_string(c.drives));
    // A new array per row is needed because the size is worked out from the array's data drives.
    // In a shared array the four drives of the second row would join those of the first and count
    // as eight.
    Array(c.drives);
    Attributes attributes = Volume("0", c.raid, {{"ATTR_NAME_STRIPE_SIZE", c.strip}});
    // An empty entry leaves the group count out, which is not the same as the row that stores a
    // count of 0.
    if (*c.groups) attributes.push_back({"ATTR_NAME_PARITY_GROUP_COUNT", c.groups});
    const std::string text = Print(tree.Add(array, ShowTest::Id("L", ++m_logicalDrives), kLogicalDrive, attributes), true);
    if (*c.line) {
      EXPECT_NE(text.find(std::string("         ") + c.line + "\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("Full Stripe"), std::string::npos) << text;
    }
    // The group count is also printed on a line of its own; one of the rows that has a count is
    // enough to check it.
    if (std::string(c.raid) == "ATTR_VALUE_RAID_60") {
      EXPECT_NE(text.find("         Number of Parity Groups: 2\n"), std::string::npos) << text;
    }
  }
}

TEST_F(ShowLogicalDriveTest, DetailBlockOfAMirroredDrive) {
  // These are the first drives of the test, so they occupy bays 1 to 4, the addresses that the
  // mirror groups list below.
  AddDrives(4);
  // RAID 1+0 on four drives keeps two for data, so strips of 512 blocks, or 256 KB, give a full
  // stripe of 512 KB. The cache drive number is stored from 0 and 2 prints as 3. The requested
  // write policy equals the current one and adds no line to the expected block.
  Handle logical = LogicalDrive(
      0, Volume("1", "ATTR_VALUE_RAID_10",
                {{"ATTR_NAME_HEADS", "255"},
                 {"ATTR_NAME_SECTORS", "32"},
                 {"ATTR_NAME_CYLINDERS", "65535"},
                 {"ATTR_NAME_STRIPE_SIZE", "512"},
                 {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                 {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"},
                 {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"},
                 {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"},
                 {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1001C"},
                 {"ATTR_NAME_LOGICAL_DRIVE_NAME", "DATA1"},
                 {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
                 {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE"},
                 {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
                 {"ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
                 {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"},
                 {"ATTR_NAME_CACHE_LUN", "2"},
                 {"ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD"},
                 {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"}}));
  // The state attribute holds a list of values, not a single text. The printer writes one message
  // line per value with the stored text, at a smaller indent than the rest of the block.
  Common::list<Core::AttributeValue> notices;
  notices.push_back(Core::AttributeValue("ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"));
  logical->SetAttribute(Core::Attribute("ATTR_NAME_STATE", Core::AttributeValue::Of(notices)));
  // The operating system's view of the drive is a separate node under the root, tied to the
  // logical drive by the association below. Its access name becomes the disk name, its in-use flag
  // becomes "OS Status: LOCKED", and having no mount point reads "None".
  Handle volume = tree.Add(tree.root, "SV", "ATTR_VALUE_TYPE_STORAGE_VOLUME",
                           {{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"},
                            {"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"}});
  Associate(logical, "ASSOCIATION_STORAGE_VOLUME_DEVICE", volume);
  // Two mirror groups of two drives each; parity groups without a parity
  // group count are not listed.
  const auto members = array->GetAssociation("ASSOCIATION_DATA_DRIVE");
  // The iterator is declared outside both loops so that it keeps its place: group 0 takes bays 1
  // and 2, group 1 goes on with 3 and 4. The two loops take four steps in total, so the array must
  // hold at least four drives.
  auto drive = members->Begin();
  for (int group = 0; group < 2; ++group) {
    // Group numbers are stored from 0 and printed from 1, so these become Mirror Group 1 and
    // Mirror Group 2.
    Handle mirror = tree.Add(logical, ShowTest::Id("MG", group), "ATTR_VALUE_TYPE_MIRROR_GROUP",
                             {{"ATTR_NAME_MIRROR_GROUP_NUMBER", std::to_string(group)}});
    for (int n = 0; n < 2; ++n, ++drive) Associate(mirror, "ASSOCIATION_DATA_DRIVE", *drive);
  }
  tree.Add(logical, "PG0", "ATTR_VALUE_TYPE_PARITY_GROUP", {{"ATTR_NAME_PARITY_GROUP_NUMBER", "0"}});
  // The "Encryption: Off" line needs both this controller setting and the drive's own attribute;
  // the last check of this test turns the controller side off and expects the line to go.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"));

  // Comparing the complete text pins down the order of the lines as well as their wording, so a
  // new or moved line in the detailed form shows up here.
  EXPECT_EQ(Print(logical, true),
            "\n   array A\n\n"
            "      Logical Drive: 2\n"
            "         Size: 279.4 GB\n"
            "         Fault Tolerance: 1+0\n"
            "         Heads: 255\n"
            "         Sectors Per Track: 32\n"
            "         Cylinders: 65535\n"
            "         Strip Size: 256 KB\n"
            "         Full Stripe Size: 512 KB\n"
            "         Status: OK\n"
            "         MultiDomain Status: OK\n"
            "         Caching:  Enabled\n"
            "         QMK SSD Flintpath: disable\n"
            "         Parity Initialization Status: Initialization Completed\n"
            "         Unique Identifier: 600508B1001C\n"
            "         Disk Name: /dev/sda \n"
            "         Mount Points: None\n"
            "         OS Status: LOCKED\n"
            "   Logical Drive Message: ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP\n"
            "         Logical Drive Label: DATA1\n"
            "         Mirror Group 1:\n"
            "            physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"
            "            physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 300 GB, OK)\n"
            "         Mirror Group 2:\n"
            "            physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 300 GB, OK)\n"
            "            physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 300 GB, OK)\n"
            "         Drive Type: Data\n"
            "         Cache Write Policy: writeback\n"
            "         Caching Association: Zephcache for Logical Drive\n"
            "         Cache LUN: 3\n"
            "         LU Cache State: Good\n"
            "         LD Acceleration Method: QMK Zephcache\n"
            "         Encryption: Off\n");

  // Without encryption on the controller, no encryption lines.
  tree.controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"));
  EXPECT_EQ(Print(logical, true).find("Encryption:"), std::string::npos);
}

TEST_F(ShowLogicalDriveTest, StatusAndParityInitializationLines) {
  // A rapid initialization status takes the place of the plain initialization status. While it is
  // in progress, the extended percentage wins over the plain one, 41.25 over 3, and the plain one
  // is used when no extended value exists. A progress line needs a percentage, and the plain one
  // counts only while initialization is reported as in progress.
  struct Case {
    Attributes attributes;
    const char* status;
    const char* progress;  // "" for none
  } cases[] = {
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "41.25"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "3"}},
       "Parity Initialization Status: Rapid Parity Initialization In Progress",
       "Parity Initialization Progress: 41.25% complete"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "41"}},
       "Parity Initialization Status: Rapid Parity Initialization In Progress",
       "Parity Initialization Progress: 41% complete"},
      {{{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
       "Parity Initialization Status: In Progress", ""},
      // Queued: the progress line comes from the plain percentage rule alone.
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "41.25"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "41"}},
       "Parity Initialization Status: Queued for Rapid Parity Initialization",
       "Parity Initialization Progress: 41% complete"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "41.25"}},
       "Parity Initialization Status: Queued for Rapid Parity Initialization", ""},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "41"}},
       "Parity Initialization Status: Rapid Parity Initialization In Progress", ""},
  };
  for (const Case& c : cases) {
    Attributes attributes = Volume("0", "ATTR_VALUE_RAID_5");
    // Rows that give a status replace the OK from Volume by coming after it; the row without one
    // keeps OK.
    for (const auto& pair : c.attributes) attributes.push_back(pair);
    const std::string text = Print(LogicalDrive(0, attributes), true);
    EXPECT_NE(text.find(std::string("         ") + c.status + "\n"), std::string::npos) << text;
    if (*c.progress) {
      EXPECT_NE(text.find(std::string("         ") + c.progress + "\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("Progress:"), std::string::npos) << text;
    }
  }
  // The erase lines, then the strip-size warning, which stands only for the
  // true value.
  const std::string erase =
      "         Unique Identifier: 600508B1\n"
      "         Erase Status: Erase In Progress\n"
      "         Erase Pattern: zero\n"
      "         Erase Percent Complete: 37%\n";
  // Both values are tried because the attribute is present in either case; a printer that tested
  // for presence alone would warn for the false value too.
  for (const char* value : {"ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE",
                            "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE"}) {
    const bool large = std::string(value).ends_with("_TRUE");
    const std::string text = Print(
        LogicalDrive(0, Volume("0", "ATTR_VALUE_RAID_5",
                               {{"ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", value},
                                {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1"},
                                {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"},
                                {"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_2"},
                                {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "37"}})),
        true);
    // The expected lines are searched for as one piece, so nothing may stand between the
    // identifier, the erase lines and the warning. For the false value the piece ends with the
    // erase lines, and the check after it makes sure that no warning turns up elsewhere.
    const std::string lines = erase + (large ? "         Stripe size too large for transformation: True\n" : "");
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    EXPECT_EQ(text.find("transformation") != std::string::npos, large) << text;
  }
  // A status line stands even when the status is empty, in both forms.
  Attributes blank = Volume("0", "ATTR_VALUE_RAID_5");
  // Takes out the status, the fourth entry that Volume puts in, which leaves a drive without any
  // status attribute.
  blank.erase(blank.begin() + 3);
  EXPECT_NE(Print(LogicalDrive(0, blank), true).find("\n         Status: \n"), std::string::npos);
  EXPECT_NE(Print(LogicalDrive(0, blank), false).find(", RAID 5, )\n"), std::string::npos);
}

TEST_F(ShowLogicalDriveTest, NoticesLockAndGroupListings) {
  // Each notice gives its own line in list order, as stored; only the first
  // storage volume decides the lock; parity groups are listed only with a
  // parity group count; a group without its number still lists its drives.
  struct Case {
    const char* name;
    bool secondVolumeInUse;
    bool parityGroupCount;
    bool numberedGroup;
    const char* lines;
  } cases[] = {
      {"listed", false, true, true,
       "   Logical Drive Message: ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP\n"
       "   Logical Drive Message: \n"
       "   Logical Drive Message: second notice\n"
       "         Parity Group 1:\n"
       "            physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"},
      {"no count", true, false, true,
       "   Logical Drive Message: ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP\n"
       "   Logical Drive Message: \n"
       "   Logical Drive Message: second notice\n"},
      {"unnumbered", false, true, false,
       "   Logical Drive Message: ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP\n"
       "   Logical Drive Message: \n"
       "   Logical Drive Message: second notice\n"
       "            physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"},
  };
  // One drive is enough: the array is the fixture's first, so the drive sits in bay 1, and each
  // round's parity group refers to this same member.
  AddDrives(1);
  const Handle member = *array->GetAssociation("ASSOCIATION_DATA_DRIVE")->Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes attributes = Volume("0", "ATTR_VALUE_RAID_50");
    // The parity group itself is added in every round. Leaving out the count is what must keep it
    // from being listed in the "no count" row.
    if (c.parityGroupCount) attributes.push_back({"ATTR_NAME_PARITY_GROUP_COUNT", "1"});
    Handle logical = LogicalDrive(0, attributes);
    Common::list<Core::AttributeValue> notices;
    notices.push_back(Core::AttributeValue("ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"));
    // A value without text still yields a message line with nothing after the colon, so an entry
    // in the list is not skipped for being empty.
    notices.push_back(Core::AttributeValue());
    notices.push_back(Core::AttributeValue("second notice"));
    logical->SetAttribute(Core::Attribute("ATTR_NAME_STATE", Core::AttributeValue::Of(notices)));
    // Read after LogicalDrive has raised the counter, so the number is new in each round and the
    // storage volumes and parity groups get distinct names.
    const int n = m_logicalDrives;
    Handle first = tree.Add(tree.root, ShowTest::Id("SVA", n), "ATTR_VALUE_TYPE_STORAGE_VOLUME",
                            {{"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_FALSE"}});
    Handle second = tree.Add(tree.root, ShowTest::Id("SVB", n), "ATTR_VALUE_TYPE_STORAGE_VOLUME",
                             {{"ATTR_NAME_VOLUME_IN_USE", c.secondVolumeInUse ? "ATTR_VALUE_VOLUME_IN_USE_TRUE"
                                                                              : "ATTR_VALUE_VOLUME_IN_USE_FALSE"}});
    // The order of these two calls is part of the test: the volume that is not in use comes first.
    // In the "no count" row the second one is in use, and still no lock line may appear.
    Associate(logical, "ASSOCIATION_STORAGE_VOLUME_DEVICE", first);
    Associate(logical, "ASSOCIATION_STORAGE_VOLUME_DEVICE", second);
    Attributes group;
    // Without a number the heading "Parity Group 1:" is left out, while the member line below it
    // remains, as the "unnumbered" row expects.
    if (c.numberedGroup) group.push_back({"ATTR_NAME_PARITY_GROUP_NUMBER", "0"});
    Handle parity = tree.Add(logical, ShowTest::Id("PG", n), "ATTR_VALUE_TYPE_PARITY_GROUP", group);
    Associate(parity, "ASSOCIATION_DATA_DRIVE", member);
    const std::string text = Print(logical, true);
    EXPECT_EQ(text.find("OS Status"), std::string::npos) << text;
    const std::size_t from = text.find("   Logical Drive Message: ");
    const std::size_t to = text.find("         Drive Type: ");
    // The test stops here if no message was found, because the next statement cuts the text from
    // this position and substr throws when it lies beyond the end.
    ASSERT_NE(from, std::string::npos) << text;
    // Compares the stretch from the first message up to the drive type line, or to the end if
    // there is none. That shows the order of messages and groups and that nothing stands between
    // them.
    EXPECT_EQ(text.substr(from, to == std::string::npos ? std::string::npos : to - from), c.lines) << text;
  }
}

// A logical drive that offers the SSD cache statistics read and answers it
// with a canned result.
class StatsVolume : public ShowTest::Node {
 public:
  StatsVolume(const std::string& id, const Core::OperationReturn& answer) : ShowTest::Node(id), m_answer(answer) {}
  // Answers yes to one operation name, so the printer finds the statistics read and no other
  // operation on this drive.
  bool HasOperation(const std::string& name) override { return name == "OPERATION_READ_SSD_CACHE_STATS"; }
  // Makes a new operation object for each request and leaves its ownership to the returned
  // pointer. The name is passed on unchanged, which allows Perform to check what the printer asked
  // for.
  Common::shared_ptr<Core::DeviceOperation> GetOperation(const std::string& name) override {
    return Common::shared_ptr<Core::DeviceOperation>(new TestSchema::TestOperation(name.c_str(), 1, 0));
  }
  // Counts the call and returns the prepared result whatever the operation contains. The
  // expectation on the name reports a wrong operation without stopping the print.
  Core::OperationReturn Perform(Common::shared_ptr<Core::DeviceOperation> operation) override {
    ++performed;
    EXPECT_EQ(operation->name(), "OPERATION_READ_SSD_CACHE_STATS");
    return m_answer;
  }
  int performed = 0;

 private:
  Core::OperationReturn m_answer;
};

TEST_F(ShowLogicalDriveTest, CacheStatisticsAreReadForDisplayOnly) {
  // No read hit rate is supplied, and the expected line then reads 0 with no percent sign; it is
  // not worked out from the 120 hits and 30 misses. The write hit rate is rounded to a whole
  // number, 66.6 to 67%.
  Core::OperationReturn read("ATTR_VALUE_STATUS_SUCCESS");
  read.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HITS", "120"));
  read.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_MISSES_TOTAL", "30"));
  read.SetAttribute(Core::Attribute("ATTR_NAME_WRITE_CACHE_HIT_RATE", "66.6"));
  Core::OperationReturn failed("ATTR_VALUE_STATUS_FAILURE");
  // The failed result carries a hit count as well, so a printer that ignored the status would
  // print it and be noticed.
  failed.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HITS", "1"));
  struct Case {
    const Core::OperationReturn* answer;
    const char* lines;
  } cases[] = {
      {&read,
       "         Read Cache Hits: 120\n"
       "         Read Cache Misses (Total): 30\n"
       "         Read Cache Hit Rate: 0\n"
       "         Write Cache Hit Rate: 67%\n"},
      {&failed, ""},
  };
  for (const Case& c : cases) {
    // The plain pointer is kept to read the counter later. Ownership goes to the handle made from
    // it on the next line, and the pointer stays good for as long as that handle lives.
    StatsVolume* volume = new StatsVolume(ShowTest::Id("SV", ++m_logicalDrives), *c.answer);
    Handle logical(volume);
    logical->RemoveAttribute("ATTR_NAME_SLOT");
    // Tree::Add is not used for this node, as it has to be a StatsVolume. The attributes,
    // including the type that marks it as a logical drive, are therefore set one at a time.
    for (const auto& [name, value] : Volume("0", "ATTR_VALUE_RAID_0", {{"ATTR_NAME_TYPE", kLogicalDrive}})) {
      logical->SetAttribute(Core::Attribute(name, value));
    }
    // Hangs the node below the array by hand, so that the printer can find the array it belongs
    // to.
    array->AddChild(logical);
    const std::string text = Print(logical, true);
    // One print makes one read. The row with the failure expects the same count, so a failed read
    // is not tried again.
    EXPECT_EQ(volume->performed, 1);
    // The statistics close the block of a plain data volume.
    const std::string lines = c.lines;
    if (lines.empty()) {
      EXPECT_EQ(text.find("Cache"), std::string::npos) << text;
    } else {
      // Guards the subtraction that follows: with a text shorter than the expected lines the
      // unsigned difference would wrap around.
      ASSERT_GE(text.size(), lines.size());
      EXPECT_EQ(text.substr(text.size() - lines.size()), lines) << text;
    }
  }
}

TEST_F(ShowPhysicalDriveTest, DetailOfADriveAddressedBySCSIBusAndID) {
  // The drive has a port besides its bus and ID. The SCSI address wins: the block opens with bus
  // and ID, and the port gets no line.
  Handle scsi = tree.Add(tree.controller, "S3", kPhysicalDrive,
                         {{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "3"}, {"ATTR_NAME_PORT", "1I"},
                          {"ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}, {"ATTR_NAME_TOTAL_BLOCKS", "71132960"}});
  const std::string text = Detail(scsi);
  // In the detailed form the address 0:3 is followed directly by the line end, without the padding
  // of the summary line. The location hint of none leaves no line before the status.
  const std::string opening = "      physicaldrive 0:3\n         SCSI Bus: 0\n         SCSI ID: 3\n         Status: OK\n";
  EXPECT_EQ(text.substr(0, opening.size()), opening);
  EXPECT_EQ(text.find("Port:"), std::string::npos);
}

}  // namespace
