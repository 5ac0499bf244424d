// The values "modify" offers and takes, as a user meets them: the built
// tool on copies of bundled topologies. Beside the sweep of every listed
// value (modify_values_*_test, one program a topology): the rightphys
// words and refusals, the surface scan delay shown in the seconds it was set in, a
// failed controller read reported as one, a sanitize answered with an
// error sense key failing, and a controller named by "first" or "index="
// changed as by its slot.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/modify_values_fixture.h"

namespace {

using namespace modify_values;

// A refused rightphys value names the attribute: the keyword has no row
// of its own in the parameter words.
TEST_F(ModifyValuesProcessTest, RightPhysTakesTheWordsItListsAndNamesItsAttribute) {
  UseTopology("controller-settings.json");
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=?")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "   on")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=on")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=off")) << m_output;
  EXPECT_EQ(1, Run("ctrl slot=0 modify rightphys=maybe")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "\"ATTR_NAME_RIGHT_PHYS_ENABLED=maybe\" is not a valid option")) << m_output;

  UseTopology("two-arrays.json");
  EXPECT_EQ(1, Run("ctrl slot=2 modify rightphys=on")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "\"ATTR_NAME_RIGHT_PHYS_ENABLED=on\" is not a valid option")) << m_output;
}

// "?" typed to a keyword of create that takes free text is a query: the
// keyword's form, exit 0, no write sent and the saved topology byte for
// byte as it was.
TEST_F(ModifyValuesProcessTest, AQueryOfAFreeTextKeywordAnswersAndChangesNothing) {
  const struct {
    const char* topology;
    const char* line;
    std::vector<const char*> shown;
  } cases[] = {
      {"create-lab.json", "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 logicaldrivelabel=?",
       {"Available options are:\n   logicaldrivelabel=<STRING>"}},
      {"create-lab.json", "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 user=?",
       {"Available options are:\n   crypto\n   user"}},
      {"create-lab.json", "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 password=?",
       {"Available options are:\n   password=<PASSWORD STRING>"}},
  };
  for (const auto& c : cases) {
    UseTopology(c.topology);
    const std::string before = Text();
    EXPECT_EQ(0, Run(c.line)) << c.line << "\n" << m_output;
    for (const char* text : c.shown) EXPECT_NE(m_output.find(text), std::string::npos) << c.line << "\n" << m_output;
    EXPECT_EQ(m_output.find("Error"), std::string::npos) << c.line << "\n" << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite()) << c.line;
    EXPECT_EQ(before, Text()) << c.line;
  }
}

// "?" to a modify label answers with the label's form alone and sends
// nothing. A drive number is a number: "?" reads as none and is refused
// with the range, nothing sent.
TEST_F(ModifyValuesProcessTest, AQuestionMarkAsksForTheLabelsFormAndIsNoDriveNumber) {
  // "?" to a label asks for its form: the label the drive holds stays.
  UseTopology("controller-settings.json");
  const std::string labelled = Text();
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify logicaldrivelabel=?")) << m_output;
  EXPECT_NE(m_output.find("Available options are:\n   logicaldrivelabel=<STRING> (at most 64 bytes)"),
            std::string::npos)
      << m_output;
  EXPECT_EQ(m_output.find("Current value:"), std::string::npos) << m_output;
  for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite());
  EXPECT_EQ(labelled, Text());

  const struct {
    const char* line;
    const char* error;
  } refusals[] = {
      {"ctrl slot=0 ld 2 modify number=?", "Error: Value must be between 1 and 64"},
      {"ctrl slot=0 ld all modify number=?", "Error: Value must be between 1 and 64"},
  };
  for (const auto& c : refusals) {
    UseTopology("spare-mode-sep.json");
    const std::string before = Text();
    EXPECT_EQ(1, Run(c.line)) << c.line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.error)) << c.line << "\n" << m_output;
    EXPECT_EQ(m_output.find("Current value:"), std::string::npos) << c.line << "\n" << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite()) << c.line;
    EXPECT_EQ(before, Text()) << c.line;
  }
}

// The delay is set in seconds and kept, and shown, as the controller
// keeps it: in tenths.
TEST_F(ModifyValuesProcessTest, SurfaceScanDelayIsShownAsTheControllerKeepsIt) {
  UseTopology("controller-settings.json");
  ASSERT_EQ(0, Run("ctrl slot=0 modify surfacescanmode=idle surfacescandelay=3")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 show detail")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Surface Scan Delay: 30 secs")) << m_output;
}

// A sense the controller refused during its information read is told as a
// failed read, never as a state: the listing keeps the rest and leaves the
// unread out, a power mode change is not refused as a mode the controller
// does not offer, nothing is written, and the command fails. The power
// mode keyword's own leftover check comes before the mode is read.
TEST_F(ModifyValuesProcessTest, AFailedControllerSenseIsReportedAsOne) {
  const std::string kPowerMode =
      "Error: Corvex C400i in Slot 0 (Embedded): The power mode (GET POWER MODE) could not be read.";
  const struct {
    const char* topology;
    int slot;
    const char* opcode;
    int after;  // sends of the opcode answered before the refusals
    const char* line;
    std::string error;
    std::vector<const char*> shown;
    std::vector<const char*> notShown;
  } cases[] = {
      {"controller-modes.json", 0, "0xEE", 0, "ctrl slot=0 show detail", kPowerMode,
       {"   Controller Status: OK", "   Controller Mode: RAID"}, {"Power Mode"}},
      {"controller-modes.json", 0, "0xEE", 1, "ctrl slot=0 modify powermode=maxperformance forced", kPowerMode, {},
       {"is not a valid option", "There are no options currently available."}},
      {"controller-modes.json", 0, "0xEE", 0, "ctrl slot=0 modify powermode=balanced forced", kPowerMode, {},
       {"is not a valid option", "There are no options currently available."}},
      {"controller-modes.json", 0, "0xEE", 1, "ctrl slot=0 modify powermode=?", kPowerMode, {},
       {"There are no options currently available."}},
      // Unforced, the mode is first read for the reboot question: the
      // read's error comes instead of the question.
      {"controller-modes.json", 0, "0xEE", 1, "ctrl slot=0 modify powermode=balanced", kPowerMode, {},
       {"\"forced\" flag", "There are no options currently available."}},
      // The keyword's own refusals come before the mode is read: a
      // leftover parameter is told as one.
      {"controller-modes.json", 0, "0xEE", 1, "ctrl slot=0 modify powermode=balanced forced raid=5",
       "Error: \"raid\"  See help for usage.", {}, {"could not be read"}},
      // The recovery question answered, the key cache sense refused. The
      // controller password's place, its state unread, is an empty line.
      {"encryption.json", 1, "0x1E", 1, "ctrl slot=1 show detail",
       "Error: Corvex C400i in Slot 1: The encryption status (SENSE ENCRYPTION STATUS) could not be read.",
       {"   Controller Status: OK", "   Encryption Supported: True",
        "   Encryption Physical Drive Count: 0\n\n   Encryption Logical Drive(s) Locked"},
       {"Encryption Controller Locked", "Encryption Controller Password:"}},
  };
  for (const auto& c : cases) {
    UseTopology(c.topology, [&c](json& topology) {
      for (json& controller : topology["controllers"])
        if (controller.value("slot", -1) == c.slot)
          controller["faults"] = json::array({{{"opcode", c.opcode}, {"commandStatus", 4}, {"after", c.after}}});
    });
    EXPECT_EQ(1, Run(c.line)) << c.line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.error)) << c.line << "\n" << m_output;
    for (const char* text : c.shown) EXPECT_NE(m_output.find(text), std::string::npos) << c.line << "\n" << m_output;
    for (const char* text : c.notShown) EXPECT_EQ(m_output.find(text), std::string::npos) << c.line << "\n" << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite()) << c.line;
  }
}

// A failed read refuses only the keywords that rely on it: with the
// physical LUN report, an encryption status sense, the power mode read,
// the serial number page or a box description refused, or the identify of
// the controller's discovery refused once, a controller setting is still
// written and the command ends 0, no failed read told, and with a drive's
// erase progress refused, or its identify on a controller that does not mix
// modes, the drive is still blinked;
// an encryption keyword, which relies on the encryption states, the
// encryption set-up, whose master key record names the serial number, and
// the power mode keyword, which relies on the mode, and the re-enabling of
// an erased drive, which relies on the erase's state, are refused with
// the read's error and nothing written. So is a blink that relies on an
// identify, the controller's or, on a controller that mixes modes, a
// drive's, once the keyword's own checks are passed.
// With the logical drives' read refused, the keywords that neither read
// nor show the logical drives are written (the rebuild mode, the power
// mode, the lockup, an encryption keyword); the ones that would tell the
// refused read as a state (a controller parameter as "Controller not
// configured", the port mode offering "hba", the spare activation mode,
// "bootvolume=none" clearing nothing) are refused with the read's error.
// With the controller's discovery identify refused, only the cache ratio
// and the no-battery write cache, whose cache write is built from it, are
// refused; a drive's identify refuses the drive keywords that change the
// drive. A refused keyword leaves the saved state as it was.
TEST_F(ModifyValuesProcessTest, AFailedReadRefusesOnlyTheKeywordsThatRelyOnIt) {
  const json kKeyCacheRefused = {{"opcode", "0x1E"}, {"commandStatus", 4}, {"after", 1}};
  const json kLunReportRefused = {{"scsiOpcode", "0xC3"},
                                  {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}};
  const json kPowerModeRefused = {{"opcode", "0xEE"}, {"commandStatus", 4}, {"after", 1}};
  // The first pass-through, adapter discovery's serial number page.
  const json kSerialNumberUnread = {{"ioctl", "SG_IO"}, {"errno", "ETIMEDOUT"}, {"count", 1}};
  const json kBoxUnread = {{"opcode", "0x65"}, {"commandStatus", 4}, {"count", 1}};
  const json kEraseProgressRefused = {{"opcode", "0xE5"}, {"commandStatus", 4}};
  const json kDriveIdentifyRefused = {{"opcode", "0x15"}, {"commandStatus", 4}, {"count", 1}};
  const json kLogicalDriveUnread = {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 0}};
  // Discovery's identify refused, the information read's answered.
  const json kDiscoveryIdentifyRefused = {{"opcode", "0x11"}, {"commandStatus", 4}, {"count", 1}};
  // The information read's identify refused, discovery's answered.
  const json kInformationIdentifyRefused = {{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}};
  // The identify of erase-lab's erased 1I:1:11, the seventh drive identified.
  const json kErasedDriveIdentifyRefused = {{"opcode", "0x15"}, {"commandStatus", 4}, {"after", 6}, {"count", 1}};
  const char kLogicalDrivesError[] =
      "Error: Corvex C400i in Slot 0 (Embedded): A logical drive's configuration or status (SENSE LOGICAL DRIVE "
      "CONFIGURATION or STATUS) could not be read.";
  const char kLogin[] = " user=crypto password=Crypto#Lab1";
  const char kUnreadDrive[] = "Error: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.";
  const struct {
    const char* topology;
    int slot;
    json fault;
    std::string line;
    int status;
    const char* error;  // the failed read told, when the keyword relies on it
  } cases[] = {
      {"encryption.json", 1, kKeyCacheRefused, "ctrl slot=1 modify rebuildpriority=high", 0, nullptr},
      {"encryption.json", 1, kKeyCacheRefused, "ctrl slot=1 modify expandpriority=low", 0, nullptr},
      {"single-controller.json", 0, kLunReportRefused, "ctrl slot=0 modify rebuildpriority=high", 0, nullptr},
      {"single-controller.json", 0, kLunReportRefused, "ctrl slot=0 modify expandpriority=low", 0, nullptr},
      {"encryption.json", 1, kKeyCacheRefused, "ctrl slot=1 modify ctrlpasswdstate=suspend", 1,
       "Error: Corvex C400i in Slot 1: The encryption status (SENSE ENCRYPTION STATUS) could not be read."},
      {"controller-modes.json", 0, kPowerModeRefused, "ctrl slot=0 modify rebuildpriority=high", 0, nullptr},
      {"controller-modes.json", 0, kPowerModeRefused, "ctrl slot=0 modify powermode=balanced forced", 1,
       "Error: Corvex C400i in Slot 0 (Embedded): The power mode (GET POWER MODE) could not be read."},
      {"single-controller.json", 0, kSerialNumberUnread, "ctrl slot=0 modify rebuildpriority=high", 0, nullptr},
      {"encryption.json", 1, kSerialNumberUnread, "ctrl slot=1 modify expandpriority=low", 0, nullptr},
      {"encryption.json", 1, kSerialNumberUnread,
       "ctrl slot=1 modify encryption=on localkeymanagermode=on masterkey=Lab#Key0001 eula=yes", 1,
       "Error: Corvex C400i in Slot 1: The serial number (INQUIRY page 0x80) could not be read."},
      {"enclosures.json", 2, kBoxUnread, "ctrl slot=2 modify rebuildpriority=high", 0, nullptr},
      {"enclosures.json", 2, kBoxUnread, "ctrl slot=2 modify expandpriority=low", 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify rebuildpriority=high", 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify expandpriority=low", 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify waitforcacheroom=enable", 0,
       nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify postprompttimeout=5", 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify surfacescandelay=5", 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify drivewritecache=enable forced", 0,
       nullptr},
      // The keyword's own answer, not the read's.
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify startrebuild", 1,
       "Error: This controller is not currently in manual rebuild mode."},
      // The capability-mask switch reads nothing of the controller: it
      // answers its own value.
      {"two-arrays.json", 2, kLogicalDriveUnread, "ctrl slot=2 modify readpdctrlinfo=maybe", 1,
       "Error: Invalid parameters. readpdctrlinfo\nAvailable options are:\n   on\n   off"},
      {"erase-lab.json", 0, kEraseProgressRefused, "ctrl slot=0 pd 1I:1:11 modify led=on", 0, nullptr},
      {"single-controller.json", 0, kDriveIdentifyRefused, "ctrl slot=0 pd all modify led=on", 0, nullptr},
      {"reshape-lab.json", 0, kDriveIdentifyRefused, "ctrl slot=0 pd all modify led=on", 1,
       "Error: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."},
      {"reshape-lab.json", 0, kDriveIdentifyRefused, "ctrl slot=0 pd all modify led=maybe", 1, "Error: maybe"},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify led=on", 1,
       "Error: Corvex C400i in Slot 0 (Embedded): The controller identify data (IDENTIFY CONTROLLER) could not be "
       "read."},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify led=on raid=5", 1,
       "Error: \"raid\"  See help for usage."},
      {"erase-lab.json", 0, kEraseProgressRefused, "ctrl slot=0 pd 1I:1:11 modify enableeraseddrive", 1,
       "Error: physicaldrive 1I:1:11: The erase progress (SENSE DRIVE ERASE PROGRESS) could not be read."},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify rebuildmode=manual", 0, nullptr},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify powermode=minpower forced", 0, nullptr},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify lockup", 0, nullptr},
      {"encryption-lab.json", 1, kLogicalDriveUnread, std::string("ctrl slot=1 modify fwlock=on forced") + kLogin, 0,
       nullptr},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify rebuildpriority=high", 1,
       kLogicalDrivesError},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify portmode=?", 1, kLogicalDrivesError},
      {"spare-mode-sep.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify spareactivationmode=predictive forced", 1,
       kLogicalDrivesError},
      {"boot-rom.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify bootvolume=none", 1, kLogicalDrivesError},
      {"spare-mode-sep.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify spareactivationmode=predictive forced",
       0, nullptr},
      {"controller-modes.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify powermode=minpower forced", 0,
       nullptr},
      {"controller-modes.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify lockup", 0, nullptr},
      {"controller-modes.json", 3, kDiscoveryIdentifyRefused, "ctrl slot=3 modify raidmode=on forced", 0, nullptr},
      {"led-lab.json", 3, kDiscoveryIdentifyRefused, "ctrl slot=3 modify clearconfigdata forced", 0, nullptr},
      {"encryption-lab.json", 1, kDiscoveryIdentifyRefused,
       std::string("ctrl slot=1 modify fwlock=on forced") + kLogin, 0, nullptr},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify bootcontroller=enable", 1,
       "Error: This command is only valid in the offline environment"},
      // A keyword of the offline environment is refused as that before
      // any read is told.
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify readcache=enable", 1,
       "Error: This command is only valid in the offline environment"},
      {"controller-modes.json", 0, kLogicalDriveUnread, "ctrl slot=0 modify readcache=enable", 1,
       "Error: This command is only valid in the offline environment"},
      {"single-controller.json", 0, kInformationIdentifyRefused, "ctrl slot=0 modify bootcontroller=enable", 1,
       "Error: This command is only valid in the offline environment"},
      {"single-controller.json", 0, kDiscoveryIdentifyRefused, "ctrl slot=0 modify cacheratio=50/50", 1,
       "Error: Corvex C400i in Slot 0 (Embedded): The controller identify data (IDENTIFY CONTROLLER) could not be "
       "read."},
      {"single-controller.json", 0, kDriveIdentifyRefused, "ctrl slot=0 pd all modify failpd forced", 1, kUnreadDrive},
      {"single-controller.json", 0, kDriveIdentifyRefused, "ctrl slot=0 pd all modify erase forced", 1, kUnreadDrive},
      {"erase-lab.json", 0, kErasedDriveIdentifyRefused, "ctrl slot=0 pd all modify stoperase", 1,
       "Error: physicaldrive 1:10: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."},
  };
  for (const auto& c : cases) {
    UseTopology(c.topology, [&c](json& topology) {
      for (json& controller : topology["controllers"])
        if (controller.value("slot", -1) == c.slot) controller["faults"] = json::array({c.fault});
    });
    // The saved state but for the faults, whose counts are written back.
    const auto state = [this] {
      json saved = Saved();
      for (json& controller : saved["controllers"]) controller.erase("faults");
      return saved;
    };
    const json before = state();
    EXPECT_EQ(c.status, Run(c.line)) << c.line << "\n" << m_output;
    bool written = false;
    for (const qmvlk_test::SentCommand& sent : m_sent) written = written || sent.IsWrite();
    if (c.error == nullptr) {
      EXPECT_EQ(m_output.find("could not be read"), std::string::npos) << c.line << "\n" << m_output;
      EXPECT_TRUE(written) << c.line;
    } else {
      EXPECT_TRUE(ShowsUnwrapped(m_output, c.error)) << c.line << "\n" << m_output;
      EXPECT_FALSE(written) << c.line;
      EXPECT_EQ(before, state()) << c.line;
    }
  }
}

// The checks kept for a read a keyword relies on, on small fixtures where
// the read's outcome shows: a drive's identify refused, the clear of its
// configuration data would find none on it ("No RIS found") and the boot
// volume would skip the test of a drive hidden from the OS; with the
// logical drives' read refused, the controller's clear would find no drive
// carrying configuration data. Each is refused with the read's error,
// exit 1, the saved state as it was.
TEST_F(ModifyValuesProcessTest, AKeywordThatReliesOnAFailedReadTellsIt) {
  const auto keepOnly = [](json& controller, const char* location) {
    json kept = json::array();
    for (const json& drive : controller["physicalDrives"])
      if (drive["location"] == location) kept.push_back(drive);
    controller["physicalDrives"] = kept;
    controller["arrays"] = json::array();
  };
  const json kIdentifyRefused = {{"opcode", "0x15"}, {"commandStatus", 4}, {"count", 1}};
  const json kLogicalDriveUnread = {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 0}};
  const struct {
    const char* topology;
    int slot;
    std::function<void(json&)> edit;
    json fault;
    const char* line;
    const char* error;
  } cases[] = {
      {"led-lab.json", 3, [&](json& c) { keepOnly(c, "1I:1:1"); }, kIdentifyRefused,
       "ctrl slot=3 pd all modify clearconfigdata forced",
       "Error: physicaldrive 1:0: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."},
      {"controller-modes.json", 0, [&](json& c) { keepOnly(c, "2I:1:1"); }, kIdentifyRefused,
       "ctrl slot=0 pd all modify bootvolume=primary",
       "Error: physicaldrive 1:3: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."},
      {"led-lab.json", 3,
       [](json& c) {
         c["arrays"] = json::parse(
             R"([{"id": "A", "dataDrives": ["1I:1:3"], "logicalDrives": [{"raidLevel": "0", "sizeBlocks": 2097152}]}])");
       },
       kLogicalDriveUnread, "ctrl slot=3 modify clearconfigdata forced",
       "Error: Corvex C420i in Slot 3 (HBA Mode): A logical drive's configuration or status (SENSE LOGICAL DRIVE "
       "CONFIGURATION or STATUS) could not be read."},
  };
  const auto state = [this] {
    json saved = Saved();
    for (json& controller : saved["controllers"]) controller.erase("faults");
    return saved;
  };
  for (const auto& c : cases) {
    UseTopology(c.topology, [&c](json& topology) {
      for (json& controller : topology["controllers"])
        if (controller.value("slot", -1) == c.slot) {
          c.edit(controller);
          controller["faults"] = json::array({c.fault});
        }
    });
    const json before = state();
    EXPECT_EQ(1, Run(c.line)) << c.line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.error)) << c.line << "\n" << m_output;
    for (const qmvlk_test::SentCommand& sent : m_sent) EXPECT_FALSE(sent.IsWrite()) << c.line;
    EXPECT_EQ(before, state()) << c.line;
  }
}

// A drive the erase cannot take is left out with its reason and fails
// the command, also beside a drive that is erased: exit 0 would tell a
// script that the data drive 1I:1:1 was wiped. Each drive's saved state
// says which one was taken.
TEST_F(ModifyValuesProcessTest, AnEraseThatLeavesADriveOutFails) {
  const auto erasing = [this](const std::string& location) {
    const json saved = Saved();
    for (const json& drive : saved["controllers"][0]["physicalDrives"])
      if (drive.value("location", std::string()) == location)
        return drive.contains("details") && drive["details"].contains("erase");
    return false;
  };
  const struct {
    const char* line;
    bool erased;  // 1I:1:9
  } cases[] = {
      {"ctrl slot=0 pd 1I:1:1 modify erase forced", false},
      {"ctrl slot=0 pd 1I:1:1,1I:1:9 modify erase forced", true},
  };
  for (const auto& c : cases) {
    UseTopology("erase-lab.json");
    EXPECT_EQ(1, Run(c.line)) << c.line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: physicaldrive 1I:1:1\nThis operation is not supported")) << m_output;
    EXPECT_FALSE(erasing("1I:1:1")) << c.line;
    EXPECT_EQ(c.erased, erasing("1I:1:9")) << c.line;
  }
}

// A range whose start lies beyond a box or bay limit is refused whole: read
// with its start lowered to the limit, it would name a drive the user never
// named, and erase it. Each drive below is unassigned and erased when named
// itself.
TEST_F(ModifyValuesProcessTest, ARangeStartingBeyondALimitErasesNoDriveBeforeIt) {
  const struct {
    const char* range;
    const char* below;  // the drive at the limit before the range
  } cases[] = {
      {"1I:9:1-1I:9:2", "1I:8:70"},
      {"1I:1:99-1I:2:1", "1I:1:70"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const auto fixture = [&c](json& topology) {
      for (json& drive : topology["controllers"][0]["physicalDrives"])
        if (drive.value("location", std::string()) == "1I:1:9") drive["location"] = c.below;
    };
    const auto erasing = [this, &c] {
      const json saved = Saved();
      for (const json& drive : saved["controllers"][0]["physicalDrives"])
        if (drive.value("location", std::string()) == c.below)
          return drive.contains("details") && drive["details"].contains("erase");
      return false;
    };
    UseTopology("erase-lab.json", fixture);
    const json before = Saved();
    EXPECT_EQ(1, Run(std::string("ctrl slot=0 pd ") + c.range + " modify erase forced")) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, std::string("Error: Invalid physical drive syntax: ") + c.range)) << m_output;
    EXPECT_EQ(Saved(), before);
    UseTopology("erase-lab.json", fixture);
    EXPECT_EQ(0, Run(std::string("ctrl slot=0 pd ") + c.below + " modify erase forced")) << m_output;
    EXPECT_TRUE(erasing()) << m_output;
  }
}

// A drive that answers the sanitize with HARDWARE ERROR was not erased,
// whatever the rest of its sense data holds.
TEST_F(ModifyValuesProcessTest, ASanitizeAnsweredWithAnErrorSenseKeyFails) {
  const std::string line = "ctrl slot=0 pd 1I:1:12 modify erase erasepattern=block unrestricted=off forced";
  UseTopology("erase-lab.json");
  ASSERT_EQ(0, Run(line)) << m_output;
  const std::string clean = m_output;

  UseTopology("erase-lab.json", [](json& topology) {
    for (json& controller : topology["controllers"])
      if (controller.value("slot", -1) == 0)
        controller["faults"] = json::array({{{"scsiOpcode", "0x85"},
                                             {"device", "1I:1:12"},
                                             {"after", 5},
                                             {"count", 1},
                                             {"checkCondition", {{"senseKey", 4}, {"asc", "0x44"}, {"ascq", 0}}}}});
  });
  EXPECT_NE(0, Run(line)) << m_output;
  EXPECT_NE(clean, m_output);
  // The fault met the block erase itself (ATA SANITIZE DEVICE 0xB4 with
  // feature 0x12, in an ATA PASS-THROUGH): it went out, and the drive was
  // asked nothing after it, where a clean run goes on to read the
  // sanitize's status.
  const qmvlk_test::SentCommand* last = nullptr;
  for (const qmvlk_test::SentCommand& sent : m_sent)
    if (sent.cdb.size() == 16 && sent.cdb[0] == 0x85) last = &sent;
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(0xB4, last->cdb[14]);
  EXPECT_EQ(0x12, last->cdb[4]);
}

// A change through "first" or "index=" reads the controller afresh, as
// "slot=" does: the start-up's tree offers no write operation, so without
// the read the priority would be refused as no valid option, exit 1.
TEST_F(ModifyValuesProcessTest, AControllerNamedByFirstOrIndexIsChangedAsBySlot) {
  for (const char* selector : {"first", "index=1", "slot=0"}) {
    SCOPED_TRACE(selector);
    UseTopology("controller-settings.json");
    ASSERT_EQ(Saved()["controllers"][0]["information"]["parameters"]["rebuildPriority"], 64);
    EXPECT_EQ(0, Run(std::string("ctrl ") + selector + " modify rebuildpriority=high")) << m_output;
    EXPECT_EQ(m_output.find("is not a valid option"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("There are no options currently available."), std::string::npos) << m_output;
    EXPECT_EQ(Saved()["controllers"][0]["information"]["parameters"]["rebuildPriority"], 118);
  }
}

}  // namespace
