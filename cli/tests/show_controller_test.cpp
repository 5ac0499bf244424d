// The controller printer of "show" on small in-memory trees: the choice of
// form, the one-line listing, the detailed display's sections with the
// conditions that add or leave out their lines, and the solid-state drive
// report of a controller or an adapter outside the family.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/session/executor_state.h"
#include "cli/session/hypervisor_host.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_printer.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/fake_operations.h"
#include "common/list.h"
#include "common/output_stream.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Join;

// A device of any type: unique by its id, with the attributes given.
Handle Make(const std::string& type, const Attributes& attributes = {}) {
  // The counter lives as long as the process and is shared by all tests, so an id depends on how
  // many devices were made before it. No expected text may therefore contain an id. The first
  // device made is node1, because the counter is raised before it is used.
  static int next = 0;
  // The device is returned without a parent. It joins a tree only when the caller passes it to
  // Add, which the discovery test relies on to hold a drive back.
  return DeviceTree::Make("node" + std::to_string(++next), type, attributes);
}

// Serves two purposes: the type given to every controller node made here, and the device type
// handed to the value formatter in Shown.
const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// The display text of a controller's attribute value.
std::string Shown(const std::string& name, const std::string& value) {
  // The text comes from the formatter itself, so an expectation built with Shown checks that a
  // line is there, its label and its place, but not the wording of the value. A test that must fix
  // the wording has to spell it out, as the surface scan and battery tests do.
  return Common::Trim(FormatAttributeValue(name, value, kController));
}

// Gives each test an empty tree under a fresh root and a printer that writes into a buffer. A test
// adds controllers to the root, prints one of them by its handle and compares the text, so
// controllers left over from earlier steps of the same test do not show up.
class ShowControllerTest : public ::testing::Test {
 protected:
  // Runs before every test, so no test sees controllers of another one. It also puts back the one
  // global setting that a test here changes without restoring.
  void SetUp() override {
    m_root = Handle(new TestSchema::Root());
    m_root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    // The path is global and must name a file that does not exist, or the printer would act as on
    // the hypervisor host. DriverPowerAndHostLines points it at /dev/null and leaves it so; this
    // line undoes that for the next test.
    gHypervisorMarkerFile = "/nonexistent/qmvlkcli_esx";
  }

  // Supplies the name and slot that most expectations count on. The slot must stay 3, because
  // DetailBody removes exactly that line. A test that needs a controller without them has to call
  // Make and Add itself, as the bare-controller test does.
  Handle NewController(const Attributes& attributes = {}) {
    Attributes all = {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"}, {"ATTR_NAME_SLOT", "3"}};
    // The caller's attributes come after the two defaults, in the order given.
    all.insert(all.end(), attributes.begin(), attributes.end());
    return Add(m_root, Make(kController, all));
  }

  // What the printer of one form prints for controller.
  std::string Detail(const Handle& controller) { return Run(controller, true, false, false, false); }
  // Every form goes through here, so the tests differ only in the four flags. The result is a copy
  // of the buffer and stays valid after the next run.
  std::string Run(const Handle& controller, bool detail, bool ssdInfo, bool summary, bool listing) {
    // Without this the text of an earlier run would stand in front of the new one, and the
    // comparisons that expect a match at position 0 would fail.
    m_output.clear();
    // The operation is new for each run, but its summary counters are static and keep their values
    // from one run to the next. The first argument selects the detailed display, and the last
    // three are the drive report, the summary and the configuration listing, in that order; the
    // flags between them stay the same in all tests.
    CShowOp show(detail, m_printer, false, false, false, true, false, ssdInfo, summary, listing);
    show.ShowController(controller);
    return m_output.getBuffer();
  }
  // The lines of the detailed display after the name line, without the
  // slot line that every controller here has (unless keepSlot).
  std::string DetailBody(const Handle& controller, bool keepSlot = false) {
    // Leaving out the name and the slot lets a test state just the lines its attributes cause. A
    // controller with nothing but the defaults gives an empty string, which is how the tests show
    // that a line is absent.
    const std::string all = Detail(controller);
    const std::string name = GetDeviceDisplayName(controller) + "\n";
    // A failure here is recorded but does not stop the function, so the cut below still happens
    // and the caller's comparison is likely to fail as well. The printed text in the message shows
    // which of the two was wrong.
    EXPECT_EQ(0u, all.find(name)) << all;
    std::string body = all.substr(name.size());
    const std::string slot = "   Slot: 3\n";
    // Removes the first match only, and the search covers the line break too, so a slot such as 31
    // would not match. Tests that check where the slot line stands among its neighbours pass
    // keepSlot.
    if (!keepSlot && body.find(slot) != std::string::npos) body.erase(body.find(slot), slot.size());
    return body;
  }

  // The parent of every controller and adapter the tests create; SetUp replaces it for each test.
  Handle m_root;
  // Must be declared before m_printer, whose initializer takes its address. Members are built in
  // the order of declaration and destroyed in reverse, so the buffer outlives the printer that
  // writes to it.
  Common::OutputStreamToBuffer m_output;
  CLIPrinter m_printer{&m_output};
};

// Covers the form chosen when all four flags are off, then the same form with the listing flag on.
// The controllers all have the default name and slot, so one padded name serves every expectation.
TEST_F(ShowControllerTest, OneLineListingPadsTheNameAndAddsSerialNumberAndLocation) {
  const Handle plain = NewController({{"ATTR_NAME_CABINET", "2"}, {"ATTR_NAME_IO_BAY", "5"}});
  std::string name = GetDeviceDisplayName(plain);
  // Changes name in place, to a width of 40 columns. From here on it holds the padded form, which
  // the one-line listing prints even when nothing follows the name.
  CLIPrinter::PadToWidth(name, 40);
  // Cabinet and bay each get a line of their own, indented by six spaces, and no parentheses
  // appear without a serial number.
  EXPECT_EQ(name + "\n      Cabinet: 2\n      IO Bay: 5\n", Run(plain, false, false, false, false));

  // An empty serial number counts as none; a serial is padded with its
  // label to 18 columns inside the parentheses.
  const Handle empty = NewController({{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", ""}});
  EXPECT_EQ(name + "\n", Run(empty, false, false, false, false));
  const Handle serial = NewController({{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PXYZ1"}});
  // "sn: PXYZ1" is 9 characters long, so 9 spaces follow it before the closing parenthesis to
  // reach 18.
  EXPECT_EQ(name + "  (sn: PXYZ1         )\n", Run(serial, false, false, false, false));

  // The configuration listing puts the predictive-spare note between the
  // name and the serial number.
  const Handle predictive = NewController({{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PXYZ1"},
                                           {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                            "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
                                           {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                            "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}});
  // The note brings its own blank lines, so the serial number ends up on a separate line instead
  // of next to the name.
  EXPECT_EQ(name +
                "\n\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure "
                "state will not be available for use as data or spare drives.\n\n  (sn: PXYZ1         )\n",
            Run(predictive, false, false, false, true));
  // Same controller with the listing flag off: the note is gone and the line equals that of a
  // controller without the predictive-spare attributes.
  EXPECT_EQ(name + "  (sn: PXYZ1         )\n", Run(predictive, false, false, false, false));
}

// Built without NewController, so it has neither a name attribute nor a slot. It shows that the
// detailed display prints no line whose attribute is missing, not even an empty label.
TEST_F(ShowControllerTest, ABareControllerShowsOnlyItsNameInDetail) {
  const Handle bare = Add(m_root, Make(kController));
  EXPECT_EQ(GetDeviceDisplayName(bare) + "\n", Detail(bare));
}

TEST_F(ShowControllerTest, OpeningNoticesFollowTheNameInTheirOrder) {
  // The attributes are given in exactly the reverse of the order in which their notices are
  // expected, from the cache drive count, printed last, back to the predictive-spare mode, printed
  // first. A printer that simply followed the order of the attributes would fail.
  const Handle c = NewController({
      {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1"},
      {"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"},
      {"ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"},
      {"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"},
      {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CORVEX"},
      {"ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE"},
      {"ATTR_NAME_TORVIK_CACHE_INSTALLED", "ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE"},
      {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
      {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"},
  });
  // Each string becomes one line, so an empty string stands for a blank line. The predictive-spare
  // note has one before and one after it, while the other notices follow each other directly.
  const std::string expected = Join({
      "",
      "Note: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state will "
      "not be available for use as data or spare drives.",
      "",
      "This controller supports optional write cache but none was detected. Adding write cache will improve "
      "performance and enable the creation of RAID 5 volumes.",
      "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is limited. "
      "Action: Install the flash memory to remove these limitations.",
      "Array Controller read cache was configured for this controller, but the system was unable to allocate the "
      "requested system memory. The read cache memory is set to 0MB.",
      "Configuration is disabled on this controller because encryption is currently turned off.",
      "WARNING: Missing or failed battery/capacitor. A Zephcache with write-back cache write policy has been detected "
      "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a "
      "battery/capacitor as soon as possible.",
      "QMK Zephcache is currently enabled on this controller and certain operations are not available until QMK "
      "Zephcache is disabled. These operations include, but are not limited to expansion, migration, and heal array. "
      "To disable QMK Zephcache, delete the QMK Zephcache array on the controller.",
  });
  // The predictive-spare mode adds its own line further down.
  const std::string body = DetailBody(c);
  // Only the opening part is compared, because the display goes on after the notices. If the body
  // is shorter than expected, substr returns what there is and the comparison fails with both
  // texts shown.
  EXPECT_EQ(expected, body.substr(0, expected.size()));

  // A cache logical-drive count of 0, or one that is no number, gives no
  // Zephcache notice.
  for (const char* count : {"0", "none"}) {
    // The body is empty, not just free of the notice: a count of this kind causes no other line
    // either.
    EXPECT_EQ("", DetailBody(NewController({{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", count}}))) << count;
  }
}

// The controller status and the checksum status are read together. A status of OK gives way to a
// hint to check the NVRAM when the checksum has a problem, and a second line then explains it.
// With any other status, or a good checksum, only the plain status line is printed.
TEST_F(ShowControllerTest, StatusLinesWeighTheNvramChecksum) {
  // Kept apart from the table because it is long; it is the explanation for a checksum that failed
  // with no backup restored.
  const std::string failed =
      "Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be recoverable. "
      "A firmware update might be able to correct the error.";
  // One row is one pair of status values with the complete text they must give, so a row with a
  // single line also proves that no NVRAM line follows.
  struct Case {
    const char* status;
    const char* nvram;
    std::string expected;
  } cases[] = {
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED",
       "   Controller Status: Check the NVRAM status\n   NVRAM Status: " + failed + "\n"},
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP",
       "   Controller Status: Check the NVRAM status\n   NVRAM Status: Bootstrap NVRAM image failed checksum test, but "
       "a backup image was found and successfully restored. A system restart is needed.\n"},
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID",
       "   Controller Status: Check the NVRAM status\n   NVRAM Status: Board ID could not be read (Read-Only Table "
       "failed checksum test). Unrecoverable error.\n"},
      // A status that is not OK is shown as it is, whatever the NVRAM says.
      {"ATTR_VALUE_STATUS_NOT_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED", "   Controller Status: Not OK\n"},
      {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK", "   Controller Status: OK\n"},
  };
  for (const Case& c : cases) {
    // Each row gets a controller of its own, so no value of an earlier row can remain set.
    const Handle controller =
        NewController({{"ATTR_NAME_STATUS", c.status}, {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", c.nvram}});
    EXPECT_EQ(c.expected, DetailBody(controller)) << c.status << " " << c.nvram;
  }
}

// Checks the lines from the bus interface to the firmware versions, in order and with the slot
// kept, once in the plain mode and once for a newer family in HBA mode.
TEST_F(ShowControllerTest, IdentityRaid6AndFirmwareLines) {
  // A version and its build are joined with a hyphen, as in 2.10-7. The firmware build holds an
  // escape character followed by [2J; only the escape character is a control byte, so it alone
  // turns into a question mark and [2J stays. The enabler status is shown as a state: FAILED reads
  // as Disabled here, and OK as Enabled in the second half.
  const Handle c = NewController({
      {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
      {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PXYZ1"},
      {"ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER", "CACHE7"},
      {"ATTR_NAME_IS_DUD_SUPPORTED", "ATTR_VALUE_IS_DUD_SUPPORTED_TRUE"},
      {"ATTR_NAME_DUD_ENABLER_STATUS", "ATTR_VALUE_DUD_ENABLER_STATUS_FAILED"},
      {"ATTR_NAME_HARDWARE_REVISION", "B"},
      {"ATTR_NAME_FIRMWARE_VERSION", "6.30"},
      {"ATTR_NAME_FIRMWARE_BUILD", "12\x1b[2J"},
      {"ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION", "2.10"},
      {"ATTR_NAME_TORVIK_OPTION_ROM_FW_BUILD", "7"},
  });
  // The firmware build's control bytes are shown replaced.
  EXPECT_EQ(Join({"   Bus Interface: " + Shown("ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"), "   Slot: 3",
                  "   Serial Number: PXYZ1", "   Cache Serial Number: CACHE7", "   RAID 6 (DUD) Status: Enabled",
                  "   RAID 6 (DUD) Enabler Status: Disabled", "   Hardware Revision: B",
                  "   Firmware Version: 6.30-12?[2J", "   Option ROM Version:2.10-7"}),
            DetailBody(c, true));

  // The RAID stack label of the newer families; a build without a version;
  // the option ROM revision alone; HBA mode keeps only the enabler line.
  const Handle torvik = NewController({
      {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK"},
      {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
      {"ATTR_NAME_IS_DUD_SUPPORTED", "ATTR_VALUE_IS_DUD_SUPPORTED_TRUE"},
      {"ATTR_NAME_DUD_ENABLER_STATUS", "ATTR_VALUE_DUD_ENABLER_STATUS_OK"},
      {"ATTR_NAME_FIRMWARE_BUILD", "9"},
      {"ATTR_NAME_TORVIK_HBA_FIRMWARE_REV", "1.1"},
      {"ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV", "1.2"},
      {"ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION", "2.10"},
  });
  // The slot is kept because it must stand before the RAID 6 lines.
  const std::string body = DetailBody(torvik, true);
  // The firmware version is missing, so the build stands alone behind the hyphen as -9. The
  // comparison ends where the controller mode lines begin, since these have a test of their own;
  // were they not there, find would return npos and the whole body would be compared.
  EXPECT_EQ(Join({"   Slot: 3", "   RAID 6 (DUD) Enabler Status: Enabled", "   RAID Stack Version: -9",
                  "   HBA Firmware Version: 1.1", "   HBA Mode Option ROM Version: 1.2", "   Option ROM Version: 2.10"}),
            body.substr(0, body.find("   Controller Mode")));
}

// The aggressive attribute is looked at first. If it is there and not FALSE, the mode is High and
// no delay applies. Otherwise the delay decides: 0 or none means Disabled, any other delay in
// these rows means Idle.
TEST_F(ShowControllerTest, SurfaceScanLinesFollowTheModeAndDelay) {
  // The rows also fix how a delay is chosen and written. With both delays set the extended one
  // wins over the plain 3, and it loses its leading zeros, so 00030 reads 30 secs. The plain delay
  // is printed as it stands, so 03 stays 03 secs.
  struct Case {
    // What the row adds to the default controller; an empty list is a row too and shows what
    // missing settings look like.
    Attributes attributes;
    const char* delay;
    const char* mode;
  } cases[] = {
      {{}, "0 secs", "Disabled"},
      {{{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE"}},
       "Not Available", "High"},
      {{{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "something else"}}, "Not Available", "High"},
      {{{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "00030"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "3"}},
       "30 secs", "Idle"},
      {{{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "03"}},
       "03 secs", "Idle"},
      {{{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
        {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "0"}},
       "0 secs", "Disabled"},
  };
  for (const Case& c : cases) {
    // A copy is needed because the row is const and the drive count still has to be added.
    Attributes attributes = c.attributes;
    // Without a logical drive count above 0 neither line would be printed, so every row needs it.
    attributes.emplace_back("ATTR_NAME_LOGICAL_DRIVE_COUNT", "2");
    // Each label is turned into a std::string first, since two character pointers cannot be joined
    // with a plus sign. The whole body is compared, so the drive count itself must not produce a
    // line.
    EXPECT_EQ(Join({std::string("   Surface Scan Delay: ") + c.delay, std::string("   Surface Scan Mode: ") + c.mode}),
              DetailBody(NewController(attributes)))
        << c.delay;
  }
  // Without logical drives the settings are left out.
  EXPECT_EQ("", DetailBody(NewController({{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"}})));
}

// Sets many settings at once and looks for single lines, then checks the cache status alone, and
// finally shows what HBA mode takes away from the display.
TEST_F(ShowControllerTest, SettingsAndCacheLinesOfALogicalDriveController) {
  // The logical drive count opens the settings, as in the surface scan test. RAID 1 write
  // buffering is reported as supported and enabled, yet its line must stay out, which the check
  // further down verifies.
  const Handle c = NewController({
      {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"},
      {"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_HIGH"},
      {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE"},
      {"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "2"},
      {"ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT", "16"},
      {"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
      {"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE"},
      {"ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_ENABLED"},
      {"ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING", "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE"},
      {"ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_VALUE_RAID1_WRITE_BUFFERING_ENABLED"},
      {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
      {"ATTR_NAME_POST_PROMPT_TIMEOUT", "15"},
      {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"},
      {"ATTR_NAME_CACHE_RATIO", "10% Read / 90% Write"},
      {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4096"},
      {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"},
  });
  const std::string body = DetailBody(c);
  // The line break is part of the search, so the value must end there: a count of 2 is not found
  // in a line that says 24. The test asks for presence and not for order, so new lines between
  // these do not break it.
  const auto has = [&](const std::string& line) { return body.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("   Rebuild Priority: " + Shown("ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_HIGH"))) << body;
  EXPECT_TRUE(has("   Current Parallel Surface Scan Count: 2")) << body;
  EXPECT_TRUE(has("   Max Parallel Surface Scan Count: 16")) << body;
  EXPECT_TRUE(has("   Wait for Cache Room: " + Shown("ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_ENABLED"))) << body;
  // RAID 1 write buffering needs both capabilities.
  EXPECT_FALSE(has("   Raid1 Write Buffering: " + Shown("ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_VALUE_RAID1_WRITE_BUFFERING_ENABLED"))) << body;
  // The attribute holds the bare number; the printer adds the unit.
  EXPECT_TRUE(has("   Post Prompt Timeout: 15 secs")) << body;
  EXPECT_TRUE(has("   Cache Ratio: 10% Read / 90% Write")) << body;
  // With a cache board present the memory size is labelled as the total cache size. The HBA case
  // below expects the same attribute under another label.
  EXPECT_TRUE(has("   Total Cache Size: " + Shown("ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4096"))) << body;

  // The cache status is an attribute line: an empty display text drops it,
  // label included.
  const struct {
    // The second row sets the attribute to an empty text instead of leaving it out, which is a
    // different case from a missing attribute.
    const char* status;
    std::string body;
  } statuses[] = {
      {"ATTR_VALUE_CACHE_STATUS_OK", "   Cache Status: " + Shown("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK") + "\n"},
      {"", ""},
  };
  // A fresh controller with no other attribute is used for each row, so the body is the cache
  // status line or nothing.
  for (const auto& row : statuses)
    EXPECT_EQ(row.body, DetailBody(NewController({{"ATTR_NAME_CACHE_STATUS", row.status}}))) << row.status;

  // In HBA mode the RAID-mode settings, the drive write cache and the
  // no-battery lines go; the memory size, now the adapter's, stays.
  const Handle hba = NewController({
      {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"},
      {"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE"},
      {"ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_ENABLED"},
      {"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED"},
      {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4096"},
      {"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"},
      {"ATTR_NAME_HBA_PORT", "1"},
  });
  // Fetched once and searched several times. The searches for absent lines use part of the label
  // without a value, so they fail whatever value might be printed.
  const std::string hbaBody = DetailBody(hba);
  EXPECT_EQ(std::string::npos, hbaBody.find("Wait for Cache Room")) << hbaBody;
  EXPECT_EQ(std::string::npos, hbaBody.find("Drive Write Cache")) << hbaBody;
  EXPECT_EQ(std::string::npos, hbaBody.find("No-Battery")) << hbaBody;
  // The port attribute is set, yet an adapter of this type in HBA mode prints no line for it.
  EXPECT_EQ(std::string::npos, hbaBody.find("Host Bus Adapter Port")) << hbaBody;
  // This line shows that the display did not just stop early: the absent lines above were left out
  // one by one.
  EXPECT_NE(std::string::npos, hbaBody.find("   Controller Memory Size: " + Shown("ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4096") + "\n")) << hbaBody;
}

// Battery lines are printed for the controller and then for the controller device below it, in one
// run of lines without a heading between them.
TEST_F(ShowControllerTest, BatteryLinesOfEveryControllerDeviceOfTheList) {
  // The entries are positions counted from 0, while the display counts from 1: 0 is shown as
  // Battery 1 and 1 as Battery 2.
  Common::list<Core::AttributeValue> failed;
  failed.push_back(Core::AttributeValue("0"));
  failed.push_back(Core::AttributeValue("1"));
  const Handle c = NewController({{"ATTR_NAME_BATTERY_PACK_COUNT", "2"},
                                  {"ATTR_NAME_ZORADERADA_INSTALLED", "ATTR_VALUE_ZORADERADA_INSTALLED_TRUE"},
                                  {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"}});
  // Set separately because the attribute lists used by the helpers hold plain texts, and this
  // value is a list.
  c->SetAttribute(Core::Attribute("ATTR_NAME_BATTERY_FAILED_LIST", Core::AttributeValue::Of(failed)));
  // A second controller device below it carries its own batteries.
  Add(c, Make(kController, {{"ATTR_NAME_BATTERY_PACK_COUNT", "0"},
                            {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED"},
                            {"ATTR_NAME_BATTERY_FAILED_LIST", "0"}}));
  // The first five lines belong to the controller, the last two to the device below it. That
  // device has a count of 0 and a status other than failed; it gets no power source line, and its
  // failed list gives no location line.
  EXPECT_EQ(Join({"   Cache Backup Power Source: Capacitors", "   Battery/Capacitor Count: 2",
                  "   Battery/Capacitor Status: Failed (Replace Batteries)", "   Failed Battery Location: Battery 1",
                  "   Failed Battery Location: Battery 2", "   Battery/Capacitor Count: 0",
                  "   Battery/Capacitor Status: Recharging"}),
            DetailBody(c));
  // Without the attribute that made the first controller report capacitors, a count of 1 gives
  // batteries as the source. An OK status comes without a location line.
  EXPECT_EQ(Join({"   Cache Backup Power Source: Batteries", "   Battery/Capacitor Count: 1",
                  "   Battery/Capacitor Status: OK"}),
            DetailBody(NewController(
                {{"ATTR_NAME_BATTERY_PACK_COUNT", "1"}, {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK"}})));
}

// Joins several small sections: warnings and pairing data taken from child devices, then the
// temperatures, then the wording of the port count.
TEST_F(ShowControllerTest, CablingWarningsPairingTemperaturesAndPorts) {
  const Handle c = NewController({{"ATTR_NAME_CONTROLLER_TEMPERATURE", "45"},
                                  {"ATTR_NAME_CACHE_MODULE_TEMPERATURE", "40"},
                                  {"ATTR_NAME_SUPERCAP_TEMPERATURE", "30"}});
  // Shared by all three enclosures, so that only their place in the tree decides which of them
  // cause a warning.
  const Attributes notRecommended = {
      {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"}};
  Add(c, Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", notRecommended));
  // The handle is kept because the third enclosure is attached below this one. Three enclosures
  // carry the status but two warnings are expected, since the third is a grandchild of the
  // controller.
  const Handle second = Add(c, Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", notRecommended));
  // Only the controller's own children are looked at.
  Add(second, Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", notRecommended));
  // The pairing lines come from this child device and not from attributes of the controller.
  Add(c, Make("ATTR_VALUE_TYPE_PAIRED_CONTROLLER",
              {{"ATTR_NAME_PAIRING_STATUS", "Paired"}, {"ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER", "PEER9"}}));
  const std::string warning =
      "   Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration.";
  // One warning is printed per enclosure, with the same text and no name, so two equal lines are
  // correct. The order is fixed: cabling, pairing, temperatures.
  EXPECT_EQ(Join({warning, warning, "   Controller Pairing Status: Paired", "   Paired Controller Serial Number: PEER9",
                  "   Controller Temperature (C): 45", "   Cache Module Temperature (C): 40",
                  "   Capacitor Temperature  (C): 30"}),
            DetailBody(c));

  // The families that report no controller temperature.
  EXPECT_EQ("", DetailBody(NewController({{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                           "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR"},
                                          {"ATTR_NAME_CONTROLLER_TEMPERATURE", "45"}})));

  // The total is an attribute of its own. The printed number is that total, and the internal and
  // external counts only choose the words after it.
  struct Ports {
    const char* internal;
    const char* external;
    const char* total;
    const char* line;
  } ports[] = {
      {"8", "0", "8", "   Number of Ports: 8 Internal only"},
      {"0", "2", "2", "   Number of Ports: 2 External only"},
      {"4", "4", "8", "   Number of Ports: 8 (4 Internal / 4 External )"},
  };
  // If one of the two counts is 0 the line says that the ports are of the other kind only; if
  // neither is 0, both counts are listed in parentheses.
  for (const Ports& p : ports) {
    EXPECT_EQ(std::string(p.line) + "\n",
              DetailBody(NewController({{"ATTR_NAME_PORTS_INTERNAL", p.internal},
                                        {"ATTR_NAME_PORTS_EXTERNAL", p.external},
                                        {"ATTR_NAME_PORTS", p.total}})));
  }
  // With neither count known, the total stands without any words after it.
  EXPECT_EQ("   Number of Ports: 3\n", DetailBody(NewController({{"ATTR_NAME_PORTS", "3"}})));
}

// The address parts arrive as decimal texts and are printed in hexadecimal. The data rate is the
// speed of one lane for the generation, multiplied by the width.
TEST_F(ShowControllerTest, PciAddressAndPcieDataRate) {
  // In the address with every part set, 43981 is abcd, 31 is 1F and 12 is c. Bus 300 is 12C, of
  // which the two digits 2C remain. Domain and function appear in lower case, bus and device in
  // upper case. A domain of 0 still counts as present and gives 0000, while a missing one drops
  // the part and changes the label.
  struct Case {
    Attributes attributes;
    // The rates work out as 8 times 985 for generation 3, which is 7880, and 4 times 250 for
    // generation 1, which is 1000. With generation 2, a width of -4 gives -2000, which as an
    // unsigned 32-bit number is 4294965296. A width of 0 makes the rate unknown, and generation 4
    // makes both the version and the rate unknown.
    const char* line;
  } cases[] = {
      {{{"ATTR_NAME_PCI_BUS", "10"}, {"ATTR_NAME_PCI_DEVICE", "0"}, {"ATTR_NAME_PCI_FUNCTION", "0"}},
       "   PCI Address (Bus:Device.Function): 0A:00.0"},
      {{{"ATTR_NAME_PCI_DOMAIN", "0"},
        {"ATTR_NAME_PCI_BUS", "10"},
        {"ATTR_NAME_PCI_DEVICE", "0"},
        {"ATTR_NAME_PCI_FUNCTION", "0"}},
       "   PCI Address (Domain:Bus:Device.Function): 0000:0A:00.0"},
      {{{"ATTR_NAME_PCI_DOMAIN", "43981"},
        {"ATTR_NAME_PCI_BUS", "300"},
        {"ATTR_NAME_PCI_DEVICE", "31"},
        {"ATTR_NAME_PCI_FUNCTION", "12"}},
       "   PCI Address (Domain:Bus:Device.Function): abcd:2C:1F.c"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "8"}},
       "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN1"}, {"ATTR_NAME_PCIE_WIDTH", "4"}},
       "   Negotiated PCIe Data Rate: PCIe 1.0 x4 (1000 MB/s)"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "0"}},
       "   Negotiated PCIe Data Rate: PCIe 2.0 x0 (Unknown MB/s)"},
      // Any width but 0 gives the product, in 32 bits.
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "-4"}},
       "   Negotiated PCIe Data Rate: PCIe 2.0 x-4 (4294965296 MB/s)"},
      {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN4"}, {"ATTR_NAME_PCIE_WIDTH", "16"}},
       "   Negotiated PCIe Data Rate: PCIe Unknown x16 (Unknown MB/s)"},
  };
  // The address and the rate have no attribute in common, so each row prints a single line and the
  // whole body can be compared with it.
  for (const Case& c : cases) EXPECT_EQ(std::string(c.line) + "\n", DetailBody(NewController(c.attributes))) << c.line;
}

// A reboot is reported as required for either of two reasons, a port that will change its mode or
// an HBA mode that is enabled but not in force. The mode line always shows the present mode.
TEST_F(ShowControllerTest, ControllerModeAndItsRebootNote) {
  // No pending mode, no port change: nothing to reboot for.
  EXPECT_EQ(Join({"   Controller Mode: RAID", "   Controller Mode Reboot: Not Required"}),
            DetailBody(NewController({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"}})));
  // An HBA of the Dunmoor kind in Corvex mode calls it RAID Mode.
  EXPECT_EQ(Join({"   Controller Mode: RAID Mode", "   Controller Mode Reboot: Not Required"}),
            DetailBody(NewController({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
                                      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"}})));
  // A port whose mode changes at the next reboot.
  const Handle changing = NewController({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"}});
  // The change is recorded on a port below the controller; the controller's own attributes are
  // those of the first case, which needed no reboot.
  Add(changing, Make("ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}));
  EXPECT_EQ(Join({"   Controller Mode: RAID", "   Controller Mode Reboot: Required"}), DetailBody(changing));
  // An HBA mode enabled but not yet in force.
  const std::string pending = DetailBody(NewController({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
                                                        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}));
  // Only the reboot line is searched for, so this case says nothing about other lines a pending
  // mode may add.
  EXPECT_NE(std::string::npos, pending.find("   Controller Mode Reboot: Required\n")) << pending;
}

// Prints the same attributes twice, first as on an ordinary host and then with the marker file
// present.
TEST_F(ShowControllerTest, DriverPowerAndHostLines) {
  // The two warning attributes are set to the values that mean no warning. The full comparison
  // below has no line for them, so they must stay silent.
  const Attributes attributes = {
      {"ATTR_NAME_DRIVER_NAME", "cvxraid"},
      {"ATTR_NAME_DRIVER_VERSION", "3.4"},
      {"ATTR_NAME_DRIVER_SUPPORTS_GRAVLO", "ATTR_VALUE_DRIVER_SUPPORTS_GRAVLO_TRUE"},
      {"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW"},
      {"ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_PERFORMANT"},
      {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE"},
      {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED"},
      {"ATTR_NAME_HOST_SERIAL_NUMBER", "HOST42"},
  };
  const std::string body = DetailBody(NewController(attributes));
  // The whole body is compared, which fixes the order as driver, power modes and host serial
  // number.
  EXPECT_EQ(Join({"   Driver Name: cvxraid", "   Driver Version: 3.4",
                  "   Driver Supports QMK SSD Flintpath: " + Shown("ATTR_NAME_DRIVER_SUPPORTS_GRAVLO", "ATTR_VALUE_DRIVER_SUPPORTS_GRAVLO_TRUE"),
                  "   Current Power Mode: " + Shown("ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW"),
                  "   Pending Power Mode: " + Shown("ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_PERFORMANT"),
                  "   Host Serial Number: HOST42"}),
            body);
  // On the hypervisor host the driver's SSD bypass line is left out.
  gHypervisorMarkerFile = "/dev/null";
  // The marker file now exists, which is what makes the host count as a hypervisor. The controller
  // is new but has the same attributes, so the marker is the only difference.
  EXPECT_EQ(std::string::npos, DetailBody(NewController(attributes)).find("Flintpath")) << body;
}

// The same controller is printed twice, online and offline. The attribute is true both times, so
// only the offline flag decides about the line.
TEST_F(ShowControllerTest, TheBootControllerLineOnlyOffline) {
  const Handle c = NewController({{"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE"}});
  EXPECT_EQ("", DetailBody(c));
  // Offline, what is printed is captured until the command ends.
  VLKSCL_PRIVATE::_gIsOfflineCLI = true;
  // The capture buffer is static and shared by all printers, so leftovers from elsewhere must go
  // before the run.
  CLIPrinter::m_pSS.clear();
  // The returned text is ignored, because in offline mode the output goes to the static buffer and
  // not to the one Run reads.
  Detail(c);
  // Copied before the buffer is cleared in the next step.
  const std::string captured = CLIPrinter::m_pSS.getBuffer();
  CLIPrinter::m_pSS.clear();
  // Both the buffer and the flag are put back before the comparison, so a failed check cannot
  // leave later tests in offline mode, where their own buffers would stay empty.
  VLKSCL_PRIVATE::_gIsOfflineCLI = false;
  // The text did not pass through DetailBody, so the name and slot lines are part of it.
  EXPECT_EQ(GetDeviceDisplayName(c) + "\n   Slot: 3\n   Boot Controller: " +
                Shown("ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE") + "\n",
            captured);
}

// Goes from encryption off, over HBA mode, to encryption on with a remote key manager, and ends
// with the controller password line.
TEST_F(ShowControllerTest, EncryptionLines) {
  // Encryption off: only its two first lines.
  EXPECT_EQ(Join({"   Encryption: Disabled"}),
            DetailBody(NewController({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
                                      {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"}})));
  // In HBA mode nothing of it.
  EXPECT_EQ(std::string::npos,
            DetailBody(NewController({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                                      {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}))
                .find("Encryption"));

  // On, supported, without a login status or key mode: the defaults, the
  // password line left empty, the warnings of the remote key manager for
  // each status that is neither obtained nor not applicable (a missing one
  // included), and only the true disabled-drive flags.
  const Handle on = NewController({
      {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
      {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
      {"ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"},
      {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED"},
      {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT_TRUE"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_FALSE"},
  });
  // The end of both warnings. It starts with a space because it is appended straight to the label
  // of the status it is about.
  const std::string remote = " cannot be obtained. Please verify the network connectivity to the Remote Key Manager is "
                             "setup correctly.";
  // The first empty line is the password line; the other two stand before the warnings. The
  // initial key was obtained, so it has a status line but no warning. The reset status is a
  // connection error and has both. The controller key status is not set, so it has a warning and
  // no status line. Of the two disabled-drive flags, the false one is missing.
  EXPECT_EQ(Join({"   Encryption: Enabled", "   Encryption Login Status: Not Logged In",
                  "   Encryption Key Management Mode: Not Set",
                  "   Encryption Supported: " + Shown("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"), "",
                  "   Encryption Initial Master Key Status: " +
                      Shown("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED"),
                  "   Encryption Initial Master Key Reset Status: " +
                      Shown("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"),
                  "", "   Encryption Initial Master Key Reset Status" + remote, "",
                  "   Encryption Initial Master Key Controller Key Status" + remote,
                  "   Encrypted Logical Drives Disabled: " +
                      Shown("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT_TRUE")}),
            DetailBody(on));

  // A set controller password held by the key manager completes its line.
  const Handle password = NewController({
      {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
      {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"},
      {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
  });
  const std::string body = DetailBody(password);
  // The suffix about the key manager follows the value on the same line. Here the standalone mode
  // is off, the key cache is persistent and the password is set. The remaining encryption lines
  // are not checked.
  EXPECT_NE(std::string::npos,
            body.find("   Encryption Controller Password: " + Shown("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE") +
                      " - Using Key Manager Authentication\n"))
      << body;
}

// The display takes its labels from the string table, so this test fixes the table's side of it,
// including attributes that no display test here sets.
TEST_F(ShowControllerTest, EncryptionLabelsAreTheDisplayTexts) {
  // Labels are not unique. The local and the remote key flag share one, and the flags for disabled
  // logical drives share two between them, so an attribute cannot be found from its label.
  const char* const labels[][2] = {
      {"ATTR_NAME_ENCRYPTION_ENABLED", "Encryption"},
      {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "Express Local Encryption"},
      {"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "Encryption Login Status"},
      {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "Encryption Allow Plaintext Volumes"},
      {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_CONVERT_PLAINTEXT", "Encryption Convert Plain Text to Cipher Text"},
      {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "Encryption Key Management Mode"},
      {"ATTR_NAME_ENCRYPTION_SUPPORTED", "Encryption Supported"},
      {"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "Encryption RTC SRAM Status"},
      {"ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS", "Encryption Master Key reset in Progress"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", "Encryption Local Key Cache Enabled"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "Encryption Local Master Key Cache Retry Attempts"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", "Encryption Local Master Key Cache Retry Interval"},
      {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "Encryption Crypto Officer Password"},
      {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "Encryption User Password"},
      {"ATTR_NAME_ENCRYPTION_FW_LOCKED", "Encryption FW Locked for Update"},
      {"ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "Encryption Physical Drive Count"},
      {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "Encryption Controller Password"},
      {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES", "Encryption Has Locked Volumes"},
      {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES", "Encrytption Has Suspended Volumes"},
      {"ATTR_NAME_ENCRYPTION_ALLOW_UNLOCK_VOLUMES", "Encryption Allow Unlock Volumes"},
      {"ATTR_NAME_ENCRYPTION_SENTRO_PASSWORD_CHECK_COMPLETE", "Encryption SENTRO Password Check Complete"},
      {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "Encryption Initial Master Key Status"},
      {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "Encryption Initial Master Key Reset Status"},
      {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "Encryption Initial Master Key Controller Key Status"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED", "Encryption Local Key Cache Supported"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "Encryption Local Key Cache Persistent"},
      {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "Encryption Controller Locked"},
      {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "Encryption Has Suspended Controller Password"},
      {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", "Encryption Controller Password Unlock Attempts Remaining"},
      {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
       "Encryption Logical Drive(s) Locked For Missing Controller Password"},
      {"ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "Encryption Password Recovery Parameters Set"},
      {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "Encryption Master Key"},
      {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "Encryption Master Key"},
      {"ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH", "Encryption Remote Mode Master Key Mismatch"},
      {"ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_SUPPORTED", "Encryption/QMK SSD Flintpath Mixing Supported"},
      {"ATTR_NAME_ENCRYPTION_ZIRUDORUS_MIXING_SUPPORTED", "Encryption/QMK Zephcache Mixing Supported"},
      {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED", "Encryption Skip Controller Password Enabled"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR", "Encryption Logical Drives Disabled"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DRUV", "Encryption Logical Drives Disabled"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT", "Encrypted Logical Drives Disabled"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD", "Encrypted Logical Drives Disabled"},
      {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH", "Encrypted Logical Drives Disabled"},
      {"ATTR_NAME_PMS_RUNNING", "PMS Running"},
      {"STR_SET_WITH_KEY_MANAGER_AUTHENTICATION", "Using Key Manager Authentication"},
  };
  // The comparison is exact, so a change to a display text has to be made here as well. The
  // attribute name in the message tells which of several equal labels failed.
  for (const auto& row : labels) EXPECT_EQ(row[1], MapString(row[0])) << row[0];
}

// ---- The solid-state drive report -----------------------------------------

class ShowSSDInfoTest : public ShowControllerTest {
 protected:
  // The base part must run too, since it creates the root that the drives' controllers are
  // attached to.
  void SetUp() override {
    ShowControllerTest::SetUp();
    // These counters are static members and grow with each summary run, so without a reset the
    // sums expected below would depend on which tests ran earlier in the same process.
    CShowOp::m_numSSDWearout_summary = CShowOp::m_numSSDs_summary = CShowOp::m_totalNonCXSSDs_summary = 0;
    CShowOp::m_totalSSDNVMe_summary = CShowOp::m_totalSSDSATA_summary = CShowOp::m_totalSSDSAS_summary = 0;
  }
  // Port and box are the same for all drives, so the bay must differ between drives of one parent
  // for their addresses to be distinct. The interface decides whether a drive counts as solid
  // state and under which kind.
  Handle Drive(const Handle& parent, const std::string& type, const std::string& bay, const std::string& interface,
               const Attributes& more = {}) {
    Attributes attributes = {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", bay},
                             {"ATTR_NAME_INTERFACE", interface}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return Add(parent, Make(type, attributes));
  }
  // The drive's own listing, as the physical-drive printer gives it.
  std::string DriveListing(const Handle& drive) {
    // Uses a buffer and printer of its own, so it can be called while an expectation is being
    // built without touching m_output.
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    // The drive report flag is set here as well, so that the drive is listed the way the report
    // lists it. The expectations thus check which drives appear and in what order, not the wording
    // of a drive's line.
    CShowOp show(false, printer, false, false, false, true, false, true, false, false);
    show.ShowPhysicalDrive(drive, true);
    return out.getBuffer();
  }
};

// Four drives, of which two count: the plain SAS drive is no solid-state drive, and an NVMe drive
// of this device type below a family controller is not counted.
TEST_F(ShowSSDInfoTest, AFamilyControllerCountsItsSolidStateDrives) {
  const Handle c = NewController();
  // The only drive with the wearout flag, which makes the wearout count 1 while the total is 2.
  const Handle a = Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "1", "ATTR_VALUE_INTERFACE_SAS_SSD",
                         {{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"}});
  const Handle b = Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "2", "ATTR_VALUE_INTERFACE_SAS_SSD");
  Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "3", "ATTR_VALUE_INTERFACE_SAS");
  Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "4", "ATTR_VALUE_INTERFACE_NVME");
  // Kinds with a count of 0 have no line: neither SATA nor NVMe totals appear. After the totals
  // and a blank line come the counted drives, in the order in which they were added.
  const std::string expected = GetDeviceDisplayName(c) + "\n" +
                               Join({"   Total Solid State Drives with Wearout Status: 1",
                                     "   Total Corvex Solid State Drives: 2", "   Total Solid State SAS Drives: 2",
                                     "   Total Solid State Drives: 2", ""}) +
                               DriveListing(a) + DriveListing(b) + "\n" +
                               // The 4K-block report: nothing to count.
                               "\n\n";
  EXPECT_EQ(expected, Run(c, false, true, false, false));

  // In summary mode nothing is printed and the counts add up over
  // controllers.
  EXPECT_EQ("", Run(c, false, true, true, false));
  // Runs the same controller a second time in place of another one. The detail flag is on this
  // time and makes no difference, as nothing is printed either way.
  EXPECT_EQ("", Run(c, true, true, true, false));
  // Two summary runs with 2 drives each give 4. The printed report before them added nothing, or
  // the sum would be 6.
  EXPECT_EQ(4, CShowOp::m_numSSDs_summary);
  EXPECT_EQ(4, CShowOp::m_totalSSDSAS_summary);
  // One worn drive counted in two runs.
  EXPECT_EQ(2, CShowOp::m_numSSDWearout_summary);
  EXPECT_EQ(0, CShowOp::m_totalSSDSATA_summary);
}

// Shows the report with nothing to count, then the same report for an adapter outside the family,
// where NVMe drives do count.
TEST_F(ShowSSDInfoTest, AControllerWithoutSolidStateDrivesAndAnAdapterWithNVMe) {
  const Handle c = NewController();
  Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "1", "ATTR_VALUE_INTERFACE_SATA");
  // The wearout line is printed even when it is 0, unlike the totals, which are left out.
  EXPECT_EQ(GetDeviceDisplayName(c) + "\n   Total Solid State Drives with Wearout Status: 0\n\n\n\n\n",
            Run(c, false, true, false, false));

  // The name shown for an adapter is its marketing name, so this attribute is set in place of a
  // controller name and slot.
  const Handle adapter = Add(m_root, Make("ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", "Corvex HBA 100"}}));
  // The NVMe drive counts here although it did not below the family controller. The SATA drive
  // next to it is not solid state and must not raise the total.
  Drive(adapter, "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "1", "ATTR_VALUE_INTERFACE_NVME");
  Drive(adapter, "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "2", "ATTR_VALUE_INTERFACE_SATA");
  // Does for adapters what Run does for controllers, clearing the buffer first; Run cannot be used
  // because it calls ShowController.
  const auto show = [&](bool ssdInfo, bool summary) {
    m_output.clear();
    CShowOp op(false, m_printer, false, false, false, true, false, ssdInfo, summary, false);
    op.ShowNonCorvexController(adapter);
    return m_output.getBuffer();
  };
  // Without the drive report flag an adapter prints its name line and nothing of its drives.
  EXPECT_EQ("Non Corvex Controller: Corvex HBA 100\n", show(false, false));
  const std::string report = show(true, false);
  // The report must start with this text, and what follows the totals is left open.
  EXPECT_EQ(0u, report.find(Join({"Non Corvex Controller: Corvex HBA 100",
                                  "   Total Solid State Drives with Wearout Status: 0",
                                  "   Total Non Corvex Solid State Drives: 1", "   Total Solid State NVMe Drives: 1",
                                  "   Total Solid State Drives: 1", ""})))
      << report;
  EXPECT_EQ("", show(true, true));
  // The value is 1 and not 2, because the printed report before the summary run adds nothing to
  // the counters.
  EXPECT_EQ(1, CShowOp::m_totalNonCXSSDs_summary);
  EXPECT_EQ(1, CShowOp::m_totalSSDNVMe_summary);
}

// The order matters: if the drives were counted before the discovery ran, the report would show
// one drive and miss the SATA one.
TEST_F(ShowSSDInfoTest, TheReportReadsTheControllerAgainBeforeCounting) {
  // The controller's discovery finds a second solid-state drive that the
  // tree did not hold yet; the report counts and lists both.
  const Handle c = Add(m_root, DeviceTree::Make<FakeOperations::RegistryNode>(
                                   "ssdController", kController,
                                   {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"}, {"ATTR_NAME_SLOT", "3"}}));
  // The only drive in the tree before the report runs.
  const Handle known = Drive(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "1", "ATTR_VALUE_INTERFACE_SAS_SSD");
  // Made but not added, so it can reach the report only through the discovery operation that is
  // given this handle.
  const Handle found = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_PORT", "1I"},
                                                               {"ATTR_NAME_BOX", "1"},
                                                               {"ATTR_NAME_BAY", "2"},
                                                               {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}});
  // The pointer is kept so that the number of runs can be read after the report.
  FakeOperations::FakeRead* discovery = FakeOperations::Offer(
      c, new FakeOperations::FakeRead("OPERATION_DISCOVER_PHYSICAL_DRIVES", true, {}, Core::DeviceOperation::KIND_DISCOVER,
                                      Core::DeviceOperation::kMaskDefault, found));
  const std::string report = Run(c, false, true, false, false);
  // Once for each of the two drive types the controller reports on.
  EXPECT_EQ(2, discovery->runs);
  // The two interfaces differ, so each kind has a count of 1 and shows where its drive came from:
  // SAS from the tree, SATA from the discovery. The discovery runs twice with the same drive, yet
  // the total is 2, so the drive is not counted again. The known drive is listed before the found
  // one.
  EXPECT_EQ(0u, report.find(GetDeviceDisplayName(c) + "\n" +
                            Join({"   Total Solid State Drives with Wearout Status: 0",
                                  "   Total Corvex Solid State Drives: 2", "   Total Solid State SATA Drives: 1",
                                  "   Total Solid State SAS Drives: 1", "   Total Solid State Drives: 2", ""}) +
                            DriveListing(known) + DriveListing(found) + "\n"))
      << report;
}

}  // namespace
