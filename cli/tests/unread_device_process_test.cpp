// What the built tool shows of a device whose read the controller refuses
// while the start-up discovers it: the device is still listed by its name,
// an error names it and the command exits non-zero. Where the controller's
// own read fails, its logical drives are not discovered: a command naming
// one tells the controller's failure. The refusals hit the first controller
// of ssd-caching-lab.json, whose two arrays hold one logical drive each
// (logicaldrive 1 and 2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

// The error a controller's refused logical-drive read gives, as the
// single-controller (slot 0) and two-arrays (slot 2) topologies name it.
const char kSlot0LogicalDrivesUnread[] =
    "Error: Corvex C400i in Slot 0 (Embedded): A logical drive's configuration or\n"
    "       status (SENSE LOGICAL DRIVE CONFIGURATION or STATUS) could not be read.";
const char kSlot2LogicalDrivesUnread[] =
    "Error: Corvex C400i in Slot 2: A logical drive's configuration or status (SENSE\n"
    "       LOGICAL DRIVE CONFIGURATION or STATUS) could not be read.";

struct UnreadCase {
  const char* name;
  const char* opcode;  // the refused controller command
  int after;           // sends of it that pass first
  const char* command;
  const char* listed;   // what the output must show of the device
  const char* refused;  // the error's start, which names the device
  const char* absent = nullptr;  // what the output must not show
};

std::ostream& operator<<(std::ostream& out, const UnreadCase& c) { return out << c.name; }

class UnreadDeviceProcessTest : public qmvlk_test::TopologyCopyTest,
                                public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadDeviceProcessTest, TheOutputNamesTheUnreadDeviceWithAnErrorAndTheExitFails) {
  const UnreadCase& c = GetParam();
  UseTopology("ssd-caching-lab.json", [&](json& topology) {
    topology["controllers"] = json::array({topology["controllers"][0]});
    Controller(topology)["faults"] =
        json::array({{{"opcode", c.opcode}, {"commandStatus", 4}, {"after", c.after}}});
  });
  const json before = Saved();

  EXPECT_NE(Run(c.command), 0) << m_output;
  EXPECT_NE(m_output.find(c.listed), std::string::npos) << m_output;
  EXPECT_NE(m_output.find(std::string("Error: ") + c.refused), std::string::npos) << m_output;
  if (c.absent != nullptr) {
    EXPECT_EQ(m_output.find(c.absent), std::string::npos) << m_output;
  }
  // A refused read changes nothing on the controller.
  EXPECT_EQ(Saved(), before);
}

// 0x12 is the logical drive status: after one send passes, the status of
// every logical drive but the first found is refused; with none passing,
// every one is. The second 0xC1 is the controller's cache status, the
// first 0x70 its surface analysis status.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UnreadDeviceProcessTest,
    ::testing::Values(
        // The second array's free space not read leaves its piece out, label
        // and suffix with it; the second drive's status not read leaves its
        // status text empty.
        UnreadCase{"StatusOfTheSecondDriveInTheConfiguration", "0x12", 1, "ctrl slot=0 show config",
                   "   array B (SAS, \n\n      logicaldrive 2 (9.5 GB, RAID 1, )\n",
                   "logicaldrive 2: "},
        UnreadCase{"StatusOfTheSecondDriveInItsDetail", "0x12", 1, "ctrl slot=0 ld 2 show",
                   "         Strip Size: 64 KB\n         Status: \n", "logicaldrive 2: "},
        // The command's own read of the first drive's status refused: the
        // array's drives are not linked again, so its used space and both
        // shares are left empty, never 0 MB and 100.0% unused.
        UnreadCase{"StatusOfTheFirstDriveAtTheCommandsRead", "0x12", 1, "ctrl slot=0 array A show",
                   "      Unused Space: 2191627  MB (%)\n      Used Space:  (%)\n      Status: OK\n",
                   "Corvex C400i in Slot 0 (Embedded): "},
        UnreadCase{"StatusOfTheSecondDriveInItsOwnShow", "0x12", 1, "ctrl slot=0 ld 2 show",
                   "      Logical Drive: 2\n", "logicaldrive 2: "},
        UnreadCase{"StatusOfEveryDriveInTheConfiguration", "0x12", 0, "ctrl slot=0 show config",
                   "      logicaldrive 1 (47.7 GB, RAID 1", "logicaldrive 1: "},
        UnreadCase{"StatusOfEveryDriveInTheirShow", "0x12", 0, "ctrl slot=0 ld all show",
                   "      logicaldrive 2 (9.5 GB, RAID 1", "logicaldrive 2: "},
        // The layout never worked out: the free space line is left out and
        // the used space line keeps its labels alone, never a space of 0.
        UnreadCase{"StatusOfEveryDriveInTheArrayDetail", "0x12", 0, "ctrl slot=0 array A show",
                   "      Interface Type: SAS\n      Used Space:  (%)\n      MultiDomain Status: OK\n",
                   "Corvex C400i in Slot 0 (Embedded): "},
        // No drive identified: each array's interface and free space are
        // unread, never those of a zero-filled answer ("Parallel SCSI",
        // 0 MB): both are left out with their pieces, and the used share
        // that needs the free space is left empty. The unread drives are
        // never taken for failed or removed ones: the array's status line
        // and its warning are left out, the status line of "show status"
        // keeps its label with an empty status.
        UnreadCase{"IdentifyOfEveryDrive", "0x15", 0, "ctrl slot=0 show config",
                   "\n   array A\n\n      logicaldrive 1 (", "physicaldrive 1:0: "},
        UnreadCase{"IdentifyOfEveryDriveInTheArrayDetail", "0x15", 0, "ctrl slot=0 array A show",
                   "   Array: A\n      Used Space: 95.4 GB (%)\n      MultiDomain Status: OK\n",
                   "physicaldrive 1:0: ", "Warning: "},
        UnreadCase{"IdentifyOfEveryDriveInTheConfigurationDetail", "0x15", 0, "ctrl slot=0 show config detail",
                   "   Array: B\n      Used Space: 19.1 GB (%)\n      MultiDomain Status: OK\n",
                   "physicaldrive 1:0: ", "Warning: "},
        UnreadCase{"IdentifyOfEveryDriveInTheStatus", "0x15", 0, "ctrl slot=0 array all show status",
                   "   array A: \n   array B: \n", "physicaldrive 1:0: "},
        // An array whose status is unread is not taken for an OK one.
        UnreadCase{"IdentifyOfEveryDriveBeforeAMigration", "0x15", 0, "ctrl slot=0 ld 1 modify raid=0 forced",
                   "Reason: Array status not ok", "This operation is not supported"},
        UnreadCase{"IdentifyOfEveryDriveBeforeABootVolume", "0x15", 0, "ctrl slot=0 ld 1 modify bootvolume=primary",
                   "Reason: Array status not ok", "This operation is not supported"},
        // A drive whose identify was refused is unread, never failed: its
        // status is left out of its line, empty after its label, and no
        // change takes the drive.
        UnreadCase{"IdentifyOfEveryDriveInTheirShow", "0x15", 0, "ctrl slot=0 pd all show",
                   "\n      physicaldrive 1:0   (port 1:id 0 , ??? GB)\n", "physicaldrive 1:0: ", "Failed"},
        // The status line shows the bus one up from the listing's.
        UnreadCase{"IdentifyOfEveryDriveInTheirStatus", "0x15", 0, "ctrl slot=0 pd all show status",
                   "   physicaldrive 2:0 (port 2:id 0, ??? GB): \n", "physicaldrive 1:0: ", "Failed"},
        // Named as a listing names it, an unread drive is there: the target
        // tells its failed read, never that the controller has no such
        // drive, and nothing is changed.
        UnreadCase{"IdentifyOfADriveNamedAsItsShowNamesIt", "0x15", 0, "ctrl slot=0 pd 1:0 show",
                   "physicaldrive 1:0: The identify data", "physicaldrive 1:0: ", "does not have"},
        UnreadCase{"IdentifyOfADriveNamedAsItsStatusLineNamesIt", "0x15", 0, "ctrl slot=0 pd 2:0 show",
                   "physicaldrive 1:0: The identify data", "physicaldrive 1:0: ", "does not have"},
        UnreadCase{"IdentifyOfDrivesNamedBeforeAChange", "0x15", 0, "ctrl slot=0 pd 1:0,1:1 modify led=on",
                   "physicaldrive 1:1: The identify data", "physicaldrive 1:0: ", "does not have"},
        // An item not there is told as such beside the unread one.
        UnreadCase{"IdentifyOfADriveNamedWithOneNotThere", "0x15", 0, "ctrl slot=0 pd 2:0,9:9 modify led=on",
                   "Error: The specified controller does not have any physical drives identified by\n       '9:9'",
                   "physicaldrive 1:0: "},
        UnreadCase{"IdentifyOfADriveNamedWithOneNotThereTypedInLowerCase", "0x15", 0,
                   "ctrl slot=0 pd 2:0,1i:1:99 modify led=on",
                   "Error: The specified controller does not have any physical drives identified by\n       '1i:1:99'",
                   "physicaldrive 1:0: "},
        // A range beside an unread drive is named as typed when none of it
        // is there; the empty places of one partly there pass quietly, as
        // they do beside drives that were read.
        UnreadCase{"IdentifyOfADriveNamedWithARangeNotThere", "0x15", 0, "ctrl slot=0 pd 2:0,1:10-1:12 modify led=on",
                   "Error: The specified controller does not have any physical drives identified by\n       "
                   "'1:10-1:12'",
                   "physicaldrive 1:0: ", "'1:10'"},
        UnreadCase{"IdentifyOfADriveNamedWithARangePartlyThere", "0x15", 0, "ctrl slot=0 pd 2:0,1:7-1:9 modify led=on",
                   "Error: physicaldrive 1:8: The identify data", "physicaldrive 1:7: ", "does not have"},
        // A range names each drive it covers as the list does.
        UnreadCase{"IdentifyOfARangeOfDrives", "0x15", 0, "ctrl slot=0 pd 1:0-1:1 show",
                   "physicaldrive 1:1: The identify data", "physicaldrive 1:0: ", "does not have"},
        UnreadCase{"IdentifyOfEveryDriveBeforeASpare", "0x15", 0, "ctrl slot=0 array A add spares=1:4",
                   "Reason: Assignable spares not available", "This operation is not supported"},
        UnreadCase{"IdentifyOfEveryDriveBeforeACreation", "0x15", 0,
                   "ctrl slot=0 create type=ld drives=1:4,1:5 raid=1 forced", "physicaldrive 1:4: The identify data",
                   "physicaldrive 1:4: ", "Cannot add physical drive"},
        UnreadCase{"IdentifyOfEveryDriveBeforeAnErase", "0x15", 0, "ctrl slot=0 pd all modify erase forced",
                   "physicaldrive 1:4: The identify data", "physicaldrive 1:4: "},
        UnreadCase{"CacheStatusOfTheController", "0xC1", 1, "ctrl slot=0 ld 1 show",
                   "The controller information could not", "Corvex C400i in Slot 0 (Embedded): "},
        UnreadCase{"SurfaceStatusOfTheController", "0x70", 0, "ctrl slot=0 array all show",
                   "The controller information could not", "Corvex C400i in Slot 0 (Embedded): "}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// One drive of ssd-caching-lab's slot 0 (1I:1:9, drive number 8, SAS like
// both arrays) unread, its identify refused, or failed: a change that a
// failed drive cannot take does not take the unread one either, and nothing
// is saved; healthy, the same command takes it. The identify carries the
// drive number in the high byte of its command value's upper 16 bits, so the
// fault's function is 8 << 8. Drive 1I:1:5 is made a SAS disk of the same
// size, so that a move has two drives of the array's kind. Unread, the drive
// is listed as 1:8.
enum class DriveState { kHealthy, kUnread, kFailed };

struct OneUnreadDriveCase {
  const char* name;
  const char* command;  // %s: the drive's name
  const char* unread;   // what the output tells of the unread drive
};

std::ostream& operator<<(std::ostream& out, const OneUnreadDriveCase& c) { return out << c.name; }

class OneUnreadDriveProcessTest : public qmvlk_test::TopologyCopyTest,
                                  public ::testing::WithParamInterface<OneUnreadDriveCase> {};

TEST_P(OneUnreadDriveProcessTest, TheUnreadDriveIsRefusedAsTheFailedOneWithNothingSaved) {
  const OneUnreadDriveCase& c = GetParam();
  for (const DriveState state : {DriveState::kHealthy, DriveState::kUnread, DriveState::kFailed}) {
    SCOPED_TRACE(state == DriveState::kHealthy ? "healthy" : state == DriveState::kUnread ? "unread" : "failed");
    UseTopology("ssd-caching-lab.json", [&](json& topology) {
      topology["controllers"] = json::array({topology["controllers"][0]});
      json& second = Controller(topology)["physicalDrives"][4];
      second["interface"] = "SAS";
      second["rotationalSpeed"] = 10000;
      second["sizeBlocks"] = Controller(topology)["physicalDrives"][8]["sizeBlocks"];
      if (state == DriveState::kUnread)
        Controller(topology)["faults"] =
            json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"function", 8 << 8}}});
      if (state == DriveState::kFailed) Controller(topology)["physicalDrives"][8]["failed"] = true;
    });
    const json before = Saved();
    std::string command(c.command);
    command.replace(command.find("%s"), 2, state == DriveState::kUnread ? "1:8" : "1I:1:9");
    if (state == DriveState::kHealthy) {
      EXPECT_EQ(Run(command), 0) << m_output;
      EXPECT_NE(Saved(), before);
      continue;
    }
    EXPECT_EQ(Run(command), 1) << m_output;
    EXPECT_EQ(Saved(), before);
    if (state == DriveState::kUnread) {
      EXPECT_NE(m_output.find(c.unread), std::string::npos) << m_output;
      // The fault hits the drive: named 1:8, it is there, unread.
      EXPECT_EQ(Run("ctrl slot=0 pd 1:8 show"), 1) << m_output;
      EXPECT_NE(m_output.find("physicaldrive 1:8: The identify data"), std::string::npos) << m_output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OneUnreadDriveProcessTest,
    ::testing::Values(
        OneUnreadDriveCase{"Spare", "ctrl slot=0 array A add spares=%s",
                           "Error: physicaldrive 1:8: The identify data"},
        OneUnreadDriveCase{"NewArray", "ctrl slot=0 create type=ld drives=%s raid=0 forced",
                           "Error: physicaldrive 1:8: The identify data"},
        OneUnreadDriveCase{"ArrayMove", "ctrl slot=0 array B modify drives=1I:1:5,%s forced",
                           "Error: physicaldrive 1:8: The identify data"}),
    [](const ::testing::TestParamInfo<OneUnreadDriveCase>& info) { return std::string(info.param.name); });

// One drive's identify refused (drive number 4, 1I:1:5, unassigned), the
// others answered: the unread drive is listed by bus and target with no
// status, the drives read are listed as read, the failed read is told once
// and the run ends 1. A spare named as the listing names the unread drive
// is refused with its failed read told and nothing written.
class OneDriveIdentifyRefusedProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Slot 0 of ssd-caching-lab alone, drive 4's identify refused.
  void UseDriveFourUnread() {
    UseTopology("ssd-caching-lab.json", [](json& topology) {
      topology["controllers"] = json::array({topology["controllers"][0]});
      Controller(topology)["faults"] =
          json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", 4}}});
    });
  }
};

TEST_F(OneDriveIdentifyRefusedProcessTest, TheOtherDrivesAreListedAndNoChangeTakesTheUnreadOne) {
  const char* const kUnread =
      "Error: physicaldrive 1:4: The identify data (IDENTIFY PHYSICAL DRIVE) could not\n"
      "       be read.";
  const struct {
    const char* command;
    std::vector<const char*> shown;
    bool toldUnread;  // the failed read is told
  } cases[] = {
      {"ctrl slot=0 pd all show status",
       {"   physicaldrive 2:4 (port 2:id 4, ??? GB): \n",
        "   physicaldrive 1I:1:4 (port 1I:box 1:bay 4, 1200.2 GB): OK\n",
        "   physicaldrive 1I:1:6 (port 1I:box 1:bay 6, 800 GB): OK\n"},
       true},
      {"ctrl slot=0 pd all show",
       {"      physicaldrive 1:4   (port 1:id 4 , ??? GB)\n",
        "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 1200.2 GB, OK)\n",
        "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SAS, 800 GB, OK)\n"},
       true},
      {"ctrl slot=0 array A add spares=1:4", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseDriveFourUnread();
    const json before = Saved();
    EXPECT_EQ(Run(c.command), 1) << m_output;
    for (const char* text : c.shown) EXPECT_NE(m_output.find(text), std::string::npos) << text << m_output;
    const std::size_t at = m_output.find(kUnread);
    EXPECT_EQ(at != std::string::npos, c.toldUnread) << m_output;
    if (at != std::string::npos) {
      EXPECT_EQ(m_output.find(kUnread, at + 1), std::string::npos) << m_output;
    }
    EXPECT_EQ(m_output.find("1I:1:5"), std::string::npos) << m_output;
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

// A "drives=" list that names the unread drive, by the listing's name
// (1:4) or the status line's (2:4), alone or after a drive that was read,
// tells that drive's failed read as "pd 1:4 show" does, ends 1 and sends
// nothing: it never says the drive is not there.
TEST_F(OneDriveIdentifyRefusedProcessTest, ADriveListNamingTheUnreadDriveTellsItsFailedRead) {
  const char* const kUnread =
      "Error: physicaldrive 1:4: The identify data (IDENTIFY PHYSICAL DRIVE) could not\n"
      "       be read.";
  const char* const commands[] = {
      "ctrl slot=0 create type=ldcache drives=%s datald=1 forced",
      "ctrl slot=0 create type=ld drives=%s raid=0",
      "ctrl slot=0 create type=ld drives=1I:1:6,%s raid=1 forced",
      "ctrl slot=0 array A add drives=%s",
      "ctrl slot=0 array A add drives=1I:1:9,%s forced",
      "ctrl slot=0 array A add spares=%s",
      "ctrl slot=0 array A add spares=1I:1:9,%s",
      "ctrl slot=0 ld 1 modify drives=%s",
      "ctrl slot=0 create type=arrayr0 drives=%s",
      "ctrl slot=0 create type=arrayr0 drives=1I:1:9,%s",
  };
  for (const char* name : {"1:4", "2:4"}) {
    for (const char* form : commands) {
      std::string command(form);
      command.replace(command.find("%s"), 2, name);
      SCOPED_TRACE(command);
      UseDriveFourUnread();
      const json before = Saved();
      EXPECT_EQ(Run(command), 1) << m_output;
      const std::size_t at = m_output.find(kUnread);
      EXPECT_NE(at, std::string::npos) << m_output;
      if (at != std::string::npos) {
        EXPECT_EQ(m_output.find(kUnread, at + 1), std::string::npos) << m_output;
      }
      for (const char* told : {"Cannot add physical drive", "Invalid drive", "can not be added", "No valid drives"}) {
        EXPECT_EQ(m_output.find(told), std::string::npos) << told << m_output;
      }
      for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
      EXPECT_EQ(Saved(), before);
    }
  }
}

// The heal of an array with a failed drive (transform-lab's array A) named
// the unread drive (drive number 9, 1I:1:10) by either listing's name:
// its failed read is told, never that it cannot be added; exit 1, nothing
// sent that changes the controller.
TEST_F(OneDriveIdentifyRefusedProcessTest, AHealNamingTheUnreadDriveTellsItsFailedRead) {
  for (const char* name : {"1:9", "2:9"}) {
    SCOPED_TRACE(name);
    UseTopology("transform-lab.json", [](json& topology) {
      Controller(topology)["faults"] = json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", 9}}});
    });
    const json before = Saved();
    EXPECT_EQ(Run(std::string("ctrl slot=0 array A heal drives=") + name), 1) << m_output;
    EXPECT_NE(m_output.find("Error: physicaldrive 1:9: The identify data (IDENTIFY PHYSICAL DRIVE) could not\n"),
              std::string::npos)
        << m_output;
    EXPECT_EQ(m_output.find("Cannot heal array"), std::string::npos) << m_output;
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

// The drive whose identify is refused has no array read: it is listed in
// the one "unassigned" group with the unassigned drives read, first of
// them by its bus and target, and every other heading and drive stays
// where it is with no fault.
TEST_F(OneDriveIdentifyRefusedProcessTest, TheUnreadDriveIsListedInTheOneUnassignedGroup) {
  const std::vector<std::string> kArrays = {
      "array A", "physicaldrive 1I:1:1", "physicaldrive 1I:1:2",
      "array B", "physicaldrive 1I:1:3", "physicaldrive 1I:1:4",
      "unassigned", "physicaldrive 1:4", "physicaldrive 1I:1:6", "physicaldrive 1I:1:7",
      "physicaldrive 1I:1:8", "physicaldrive 1I:1:9"};
  const struct {
    const char* command;
    std::vector<std::string> order;  // headings and drives, in order
  } cases[] = {
      {"ctrl slot=0 show config",
       {"Port Name: 1I", "CAGE-12SFF", "array A", "logicaldrive 1", "physicaldrive 1I:1:1", "physicaldrive 1I:1:2",
        "array B", "logicaldrive 2", "physicaldrive 1I:1:3", "physicaldrive 1I:1:4", "unassigned",
        "physicaldrive 1:4", "physicaldrive 1I:1:6", "physicaldrive 1I:1:7", "physicaldrive 1I:1:8",
        "physicaldrive 1I:1:9"}},
      {"ctrl slot=0 pd all show", kArrays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseDriveFourUnread();
    EXPECT_EQ(Run(c.command), 1) << m_output;
    // Each heading, enclosure and drive line, by its name.
    std::vector<std::string> order;
    std::size_t start = 0;
    while (start < m_output.size()) {
      std::size_t end = m_output.find('\n', start);
      if (end == std::string::npos) end = m_output.size();
      std::string line = m_output.substr(start, end - start);
      start = end + 1;
      const std::size_t text = line.find_first_not_of(' ');
      if (text == std::string::npos || text == 0) continue;
      line = line.substr(text);
      for (const std::string word : {"array ", "unassigned", "logicaldrive ", "physicaldrive ", "Port Name: ", "CAGE-"}) {
        if (line.rfind(word, 0) != 0) continue;
        // The line's start up to the blank that ends its name.
        order.push_back(line.substr(0, line.find(' ', word.size())));
        break;
      }
    }
    EXPECT_EQ(order, c.order) << m_output;
  }
}

}  // namespace

namespace {

// A read or discovery that fails on a later command of the run leaves the
// devices it did not find again out of the tree; the command that names
// them says what failed, ends 1 and changes nothing.
class RediscoveryFailureProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(RediscoveryFailureProcessTest, ACommandAfterAFailedRediscoveryTellsTheFailureAndChangesNothing) {
  UseTopology("delete-lab.json", [](json& topology) {
    topology["controllers"][1]["faults"] =
        json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}}});
  });
  const json arraysBefore = Saved()["controllers"][1]["arrays"];
  EXPECT_EQ(Run("ctrl slot=2 array all show ; ctrl slot=2 array all delete forced"), 1) << m_output;
  EXPECT_EQ(m_output.find("does not contain any arrays"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("Error: "), std::string::npos) << m_output;
  EXPECT_EQ(Saved()["controllers"][1]["arrays"], arraysBefore);
}

// The controller's identify refused on the second command's fresh read:
// the devices the first command read are gone with it. A target below the
// controller tells the controller's failed read alone, once, never that
// the controller has no such device; exit 1, nothing changed.
TEST_F(RediscoveryFailureProcessTest, ATargetAfterARefusedIdentifyTellsTheFailedReadAlone) {
  const char* const kUnread =
      "Error: Corvex C400i in Slot 0 (Embedded): The controller information could not \n"
      "       be read.";
  for (const char* target : {"ld 1 delete forced", "ld all show", "array A ld 1 show", "pd 1I:1:1 show",
                             "pd all show", "array A show", "enclosure all show", "sep all show", "port all show",
                             "td all show"}) {
    SCOPED_TRACE(target);
    UseTopology("single-controller.json", [](json& topology) {
      Controller(topology)["faults"] = json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
    });
    const json before = Saved();
    EXPECT_EQ(Run(std::string("ctrl slot=0 show config ; ctrl slot=0 ") + target), 1) << m_output;
    EXPECT_EQ(m_output.find("does not"), std::string::npos) << m_output;
    const std::size_t at = m_output.find(kUnread);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(m_output.find(kUnread, at + 1), std::string::npos) << m_output;
    EXPECT_EQ(Saved(), before);
  }
}

// A command's selection reads its controller afresh, so a logical drive
// read refused after the start-up's fails the run's first command too. An
// array target then tells the failed read alone, exit 1, never that the
// controller holds no such array.
TEST_F(RediscoveryFailureProcessTest, AnArrayTargetTellsTheFailedReadNotThatThereAreNoArrays) {
  const char* const kUnread = kSlot2LogicalDrivesUnread;
  for (const char* command :
       {"ctrl slot=2 array all show", "ctrl slot=2 array A show", "ctrl slot=2 array all delete forced"}) {
    SCOPED_TRACE(command);
    UseTopology("delete-lab.json", [](json& topology) {
      topology["controllers"][1]["faults"] =
          json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}}});
    });
    const json arraysBefore = Saved()["controllers"][1]["arrays"];
    EXPECT_EQ(Run(command), 1) << m_output;
    EXPECT_EQ(m_output.find("does not contain any arrays"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("does not have an array"), std::string::npos) << m_output;
    const std::size_t at = m_output.find(kUnread);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(m_output.find(kUnread, at + 1), std::string::npos) << m_output;
    EXPECT_EQ(Saved()["controllers"][1]["arrays"], arraysBefore);
  }
}

// A "drives=" list on a controller whose logical drives' read failed: the
// controller lists no drive, so the drives named are unread, not missing.
// The command tells the failed read alone, once, never that a drive
// cannot be added; exit 1, nothing sent that changes the controller.
TEST_F(RediscoveryFailureProcessTest, ADriveListTellsTheFailedReadNotThatADriveCannotBeAdded) {
  const struct {
    const char* topology;
    json fault;
    const char* command;
    const char* unread;
  } cases[] = {
      // The second command's fresh read refused.
      {"single-controller.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show ; ctrl slot=0 create type=ld drives=1I:1:3 raid=0", kSlot0LogicalDrivesUnread},
      {"single-controller.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show config ; ctrl slot=0 create type=ld drives=1I:1:3,1I:1:4 raid=1", kSlot0LogicalDrivesUnread},
      // The caching logical drive's drives are checked after the
      // controller is read again: that read keeps the failed read told.
      {"single-controller.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show ; ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced",
       kSlot0LogicalDrivesUnread},
      // Two logical drives: the start-up's and the first command's reads
      // pass.
      {"ssd-caching-lab.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 4}},
       "ctrl slot=0 show ; ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced",
       kSlot0LogicalDrivesUnread},
      // The second logical drive's read refused: the arrays are listed,
      // their drives are not.
      {"two-arrays.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 1}},
       "ctrl slot=2 array A modify drives=1I:1:3,1I:1:4", kSlot2LogicalDrivesUnread},
      {"two-arrays.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 1}},
       "ctrl slot=2 ld 1 modify drives=1I:1:3,1I:1:4", kSlot2LogicalDrivesUnread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology, [&](json& topology) { Controller(topology)["faults"] = json::array({c.fault}); });
    const json before = Saved();
    EXPECT_EQ(Run(c.command), 1) << m_output;
    EXPECT_EQ(m_output.find("Cannot add physical drive"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("Invalid parameters."), std::string::npos) << m_output;
    // The first command of a run whose read passed told nothing: the one
    // error is the refused command's.
    const std::size_t at = m_output.find(c.unread);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(m_output.find(c.unread, at + 1), std::string::npos) << m_output;
    EXPECT_EQ(Saved(), before);
  }
}

}  // namespace

namespace {

// A drive the physical LUN report did not list at the start-up (the report
// refused once) is given the controller's own address, and its SCSI reads
// reach the controller. A rescan that lists it moves the drive to its own
// address: kept at the first one, the drive's inquiries (and its sanitize
// or firmware download) would still go to the controller.
class UnlistedDriveProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(UnlistedDriveProcessTest, ARescanThatListsTheDriveSendsItsCommandsToTheDrive) {
  UseTopology("single-controller.json", [](json& topology) {
    Controller(topology)["faults"] = json::array(
        {{{"scsiOpcode", "0xC3"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}, {"count", 1}}});
  });
  // The first show names the failed report; the run's status is the last
  // command's.
  ASSERT_EQ(Run("ctrl slot=0 pd all show detail ; rescan ; ctrl slot=0 pd 1I:1:1 show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("The physical device report (REPORT"), std::string::npos) << m_output;
  // The drives' supported-pages inquiry, before and after the rescan.
  const std::vector<std::uint8_t> pages = {0x12, 0x01, 0x00, 0x00, 0x60, 0x00};
  // The start-up rescans the host as well: the command's rescan is the
  // last one.
  std::size_t rescan = 0;
  for (std::size_t i = 0; i < m_sent.size(); ++i)
    if (!m_sent[i].hostRescan.empty()) rescan = i;
  std::size_t toController[2] = {0, 0};
  std::size_t toDrive[2] = {0, 0};
  for (std::size_t i = 0; i < m_sent.size(); ++i) {
    if (m_sent[i].cdb != pages) continue;
    ++(m_sent[i].toDevice ? toDrive : toController)[i > rescan ? 1 : 0];
  }
  EXPECT_EQ(toController[0], 4u);
  EXPECT_EQ(toDrive[0], 0u);
  EXPECT_EQ(toController[1], 0u);
  EXPECT_EQ(toDrive[1], 4u);
}

}  // namespace

namespace {

// The physical LUN report refused once at the start-up: the drives the
// controller knows are still listed, but their reads went to the
// controller's own address, so the show, one line to a drive or in full,
// names the failed report and ends non-zero. A rescan whose report is
// answered clears it: the show after it names nothing, and the run ends
// with that last command's 0.
struct RefusedReportCase {
  const char* name;
  nlohmann::json refusal;  // the fault's kind of refusal
  const char* command;
  const char* listed;
  bool fails;  // the run's status, its last command's, is not 0
};

std::ostream& operator<<(std::ostream& out, const RefusedReportCase& c) { return out << c.name; }

class RefusedPhysicalReportProcessTest : public qmvlk_test::TopologyCopyTest,
                                         public ::testing::WithParamInterface<RefusedReportCase> {};

TEST_P(RefusedPhysicalReportProcessTest, TheShowNamesTheFailedReportOnce) {
  const RefusedReportCase& c = GetParam();
  UseTopology("single-controller.json", [&](json& topology) {
    nlohmann::json fault = c.refusal;
    fault["scsiOpcode"] = "0xC3";
    fault["count"] = 1;
    Controller(topology)["faults"] = json::array({fault});
  });
  EXPECT_EQ(Run(c.command) != 0, c.fails) << m_output;
  EXPECT_NE(m_output.find(c.listed), std::string::npos) << m_output;
  const std::string error =
      "Error: Corvex C400i in Slot 0 (Embedded): The physical device report (REPORT\n"
      "       PHYSICAL LUNS) could not be read.";
  const std::size_t at = m_output.find(error);
  ASSERT_NE(at, std::string::npos) << m_output;
  EXPECT_EQ(m_output.find(error, at + 1), std::string::npos) << m_output;
}

const nlohmann::json kIllegalRequest = {{"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}};
const nlohmann::json kCommandStatus = {{"commandStatus", 4}};

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedPhysicalReportProcessTest,
    ::testing::Values(
        RefusedReportCase{"AllDrives", kIllegalRequest, "ctrl slot=0 pd all show detail", "physicaldrive 1I:1:3\n",
                          true},
        RefusedReportCase{"AllDrivesCommandStatus", kCommandStatus, "ctrl slot=0 pd all show detail",
                          "physicaldrive 1I:1:3\n", true},
        RefusedReportCase{"AllDrivesOneToALine", kIllegalRequest, "ctrl slot=0 pd all show",
                          "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1200.2 GB, OK)", true},
        RefusedReportCase{"OneDrive", kIllegalRequest, "ctrl slot=0 pd 1I:1:3 show", "physicaldrive 1I:1:3\n", true},
        RefusedReportCase{"ARescanReadsTheReport", kIllegalRequest,
                          "ctrl slot=0 pd all show detail ; rescan ; ctrl slot=0 pd all show detail",
                          "physicaldrive 1I:1:3\n", false}),
    [](const ::testing::TestParamInfo<RefusedReportCase>& info) { return std::string(info.param.name); });

// "show status", the one-line listings of controllers and of physical
// drives and the configuration listing print no line that the encryption
// status senses give, and the controllers' lines none that the physical
// LUN report gives: with such a read refused, the lines are printed as
// read and the run ends 0, while a show that prints what it gives (the
// drives' lines and status lines, read at the controller's address with
// the report refused; the enclosure processors and expanders of the
// configuration listing; the detailed records) still names the failed
// read. On physical-drive-states.json the drive being erased (bay 11)
// reads as OK with the report refused.
struct StatusReadCase {
  const char* name;
  const char* topology;
  nlohmann::json fault;
  const char* command;
  const char* listed;
  bool fails;
};

std::ostream& operator<<(std::ostream& out, const StatusReadCase& c) { return out << c.name; }

class StatusReadProcessTest : public qmvlk_test::TopologyCopyTest,
                              public ::testing::WithParamInterface<StatusReadCase> {};

TEST_P(StatusReadProcessTest, OnlyWhatTheLinesRelyOnIsTold) {
  const StatusReadCase& c = GetParam();
  UseTopology(c.topology, [&](json& topology) { Controller(topology)["faults"] = json::array({c.fault}); });
  EXPECT_EQ(Run(c.command) != 0, c.fails) << m_output;
  EXPECT_NE(m_output.find(c.listed), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("could not be read") != std::string::npos, c.fails) << m_output;
}

const nlohmann::json kRefusedPhysicalReport = {{"scsiOpcode", "0xC3"},
                                               {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}};
const nlohmann::json kRefusedEncryptionSense = {{"opcode", "0x1E"}, {"commandStatus", 4}};

INSTANTIATE_TEST_SUITE_P(
    Marks, StatusReadProcessTest,
    ::testing::Values(
        StatusReadCase{"ControllerStatusBesideTheReport", "single-controller.json", kRefusedPhysicalReport,
                       "ctrl all show status", "   Battery/Capacitor Status: OK\n", false},
        StatusReadCase{"DriveStatusBesideTheReport", "physical-drive-states.json", kRefusedPhysicalReport,
                       "ctrl slot=2 pd all show status", "   physicaldrive 1I:1:11 (port 1I:box 1:bay 11, 1200.2 GB): ",
                       true},
        StatusReadCase{"ControllerStatusBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl all show status", "   Battery/Capacitor Status: OK\n", false},
        StatusReadCase{"DetailBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl all show detail", "Corvex C400i in Slot 1", true},
        StatusReadCase{"DriveLinesBesideTheReport", "physical-drive-states.json", kRefusedPhysicalReport,
                       "ctrl slot=2 pd all show", "      physicaldrive 1I:1:11 (port 1I:box 1:bay 11, SAS, 1200.2 GB, ",
                       true},
        StatusReadCase{"ArrayStatusBesideTheReport", "physical-drive-states.json", kRefusedPhysicalReport,
                       "ctrl slot=2 array all show status", "   array A: ", false},
        StatusReadCase{"DriveLinesBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl slot=1 pd all show",
                       "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1200.2 GB, OK)\n", false},
        StatusReadCase{"DriveDetailBesideTheReport", "single-controller.json", kRefusedPhysicalReport,
                       "ctrl slot=0 pd all show detail", "      physicaldrive 1I:1:3\n", true},
        StatusReadCase{"ControllerLineBesideTheReport", "single-controller.json", kRefusedPhysicalReport,
                       "ctrl all show", "Corvex C400i in Slot 0 (Embedded)         (sn: ", false},
        StatusReadCase{"ControllerLineBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl all show", "Corvex C400i in Slot 1                    (sn: ", false},
        StatusReadCase{"ConfigBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl all show config", "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1200.2 GB, OK)\n",
                       false},
        StatusReadCase{"ConfigBesideTheReport", "enclosures.json", kRefusedPhysicalReport, "ctrl all show config",
                       "Corvex C800e in Slot 2", true},
        StatusReadCase{"ConfigDetailBesideTheEncryptionSense", "encryption.json", kRefusedEncryptionSense,
                       "ctrl all show config detail", "Corvex C400i in Slot 1", true}),
    [](const ::testing::TestParamInfo<StatusReadCase>& info) { return std::string(info.param.name); });

// A controller whose logical drives cannot be read lists no physical drive
// from that read: none of the drives of a logical drive is shown as
// unassigned, and the command ends in the read's error.
class UnreadLogicalDrivesProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(UnreadLogicalDrivesProcessTest, NoDriveIsShownUnassigned) {
  const struct {
    const char* name;
    json fault;
  } cases[] = {
      {"every logical drive", {{"opcode", "0x50"}, {"commandStatus", 4}}},
      {"the second logical drive", {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseTopology("two-arrays.json", [&](json& topology) { Controller(topology)["faults"] = json::array({c.fault}); });
    EXPECT_NE(Run("ctrl slot=2 pd all show detail"), 0) << m_output;
    EXPECT_EQ(m_output.find("Unassigned"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find("LOGICAL DRIVE CONFIGURATION or STATUS) could not be read."), std::string::npos)
        << m_output;
    EXPECT_NE(Run("ctrl slot=2 show config"), 0) << m_output;
    EXPECT_EQ(m_output.find("unassigned"), std::string::npos) << m_output;
  }
}

// A drive target on a controller whose logical drives cannot be read is
// answered by the failed read alone: the drives were never read, so no
// line says that the controller has none. Exit 1.
TEST_F(UnreadLogicalDrivesProcessTest, ADriveTargetTellsTheFailedReadNotThatThereAreNoDrives) {
  const char* const kUnread = kSlot2LogicalDrivesUnread;
  const char* const commands[] = {"ctrl slot=2 pd all show", "ctrl slot=2 pd 1I:1:1 show",
                                  "ctrl slot=2 array A pd all show", "ctrl slot=2 ssdpd all show",
                                  "ctrl slot=2 pd all modify led=on"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    UseTopology("two-arrays.json", [](json& topology) {
      Controller(topology)["faults"] = json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 0}}});
    });
    EXPECT_EQ(Run(command), 1) << m_output;
    EXPECT_EQ(m_output.find("does not have any"), std::string::npos) << m_output;
    const std::size_t at = m_output.find(kUnread);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(m_output.find(kUnread, at + 1), std::string::npos) << m_output;
  }
}

}  // namespace

namespace {

// An expander whose identify the controller refuses ends the expander
// walk: it and the ones listed after it are left out, and the controller's
// failed read is told, the command failing. A setting of the controller,
// which no expander bears on, is still written.
class UnreadExpanderProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(UnreadExpanderProcessTest, AFailedExpanderIdentifyIsToldAndRefusesNoSetting) {
  const char kError[] = "Error: Corvex C800e in Slot 2: An expander's identify (IDENTIFY PHYSICAL DRIVE) could not be read.";
  const struct {
    int dead;  // the index of the expander that answers no identify, or -1
    int status;
    std::vector<const char*> shown;
  } cases[] = {
      {-1, 0, {"   Expander 15616  (", "   Expander 15617  ("}},
      {1, 1, {"   Expander 15616  ("}},
      {0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dead);
    UseTopology("enclosures.json", [&c](json& topology) {
      for (json& controller : topology["controllers"])
        if (controller.value("slot", -1) == 2 && c.dead >= 0) controller["expanders"][c.dead]["dead"] = true;
    });
    EXPECT_EQ(c.status, Run("ctrl all show config")) << m_output;
    EXPECT_EQ(c.status != 0, qmvlk_test::ShowsUnwrapped(m_output, kError)) << m_output;
    for (const char* text : c.shown) EXPECT_NE(m_output.find(text), std::string::npos) << m_output;
    const std::size_t expanders = c.shown.size();
    std::size_t listed = 0;
    for (std::size_t at = m_output.find("   Expander "); at != std::string::npos; at = m_output.find("   Expander ", at + 1))
      ++listed;
    EXPECT_EQ(expanders, listed) << m_output;

    EXPECT_EQ(0, Run("ctrl slot=2 modify rebuildpriority=high")) << m_output;
    EXPECT_EQ(std::string::npos, m_output.find("could not be read")) << m_output;
    const json saved = Saved();
    for (const json& controller : saved["controllers"])
      if (controller.value("slot", -1) == 2) {
        EXPECT_EQ(118, controller["information"].value(json::json_pointer("/parameters/rebuildPriority"), 0));
      }
  }
}

// A read refused for a while, then answered: the command that met the
// failure tells it, and the next command whose own read of it passes tells
// it no more, the run ending 0. The counts cover a walk's retries: the
// logical drives' version walk and the discovery that reads them again
// after it, the listing's expander walks after the start-up's.
TEST_F(UnreadExpanderProcessTest, AFailedReadIsToldUntilItsOwnReadPassesAgain) {
  const struct {
    const char* topology;
    json fault;
    const char* command;
    const char* told;  // the failure, told once
    int status;
    const char* listed;  // shown after the read passed again
  } cases[] = {
      {"single-controller.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}, {"count", 200}},
       "ctrl slot=0 show config ; ctrl slot=0 show config ; ctrl slot=0 show config",
       "Error: Corvex C400i in Slot 0 (Embedded): A logical drive's configuration or", 0,
       "      logicaldrive 1 (1.1 TB, RAID 1, OK)"},
      {"single-controller.json", {{"opcode", "0x65"}, {"commandStatus", 4}, {"count", 1}},
       "ctrl all show config ; ctrl all show config",
       "Error: Corvex C400i in Slot 0 (Embedded): The description of box 0 (SENSE BUS", 0,
       "   CAGE-8SFF        at Port 1I, Box 1, OK"},
      {"single-controller.json",
       {{"scsiOpcode", "0xC3"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}, {"count", 1}},
       "ctrl slot=0 pd all show ; ctrl slot=0 pd all show",
       "Error: Corvex C400i in Slot 0 (Embedded): The physical device report (REPORT", 0,
       "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1200.2 GB, OK)"},
      {"enclosures.json", {{"opcode", "0x15"}, {"drive", 15616}, {"commandStatus", 4}, {"count", 5}},
       "ctrl all show config ; ctrl slot=2 show config",
       "Error: Corvex C800e in Slot 2: An expander's identify (IDENTIFY PHYSICAL DRIVE)", 0,
       "   Expander 15616  ("},
      // The listing's enclosure walk fails after the start-up's passed and
      // its controller walk passes: the expander in the enclosure is left
      // out, so the failure is told and the command fails.
      {"enclosures.json", {{"opcode", "0x15"}, {"drive", 15616}, {"commandStatus", 4}, {"count", 5}},
       "ctrl all show config",
       "Error: Corvex C800e in Slot 2: An expander's identify (IDENTIFY PHYSICAL DRIVE)", 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(c.fault.dump());
    UseTopology(c.topology, [&c](json& topology) { Controller(topology)["faults"] = json::array({c.fault}); });
    EXPECT_EQ(c.status, Run(c.command)) << m_output;
    const std::size_t at = m_output.find(c.told);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(m_output.find(c.told, at + 1), std::string::npos) << m_output;
    if (c.listed != nullptr) {
      EXPECT_NE(m_output.find(c.listed, at), std::string::npos) << m_output;
    }
  }
}

}  // namespace

namespace {

// The logical drives' read refused (0x50 with command status 4): a change
// whose refusal rests on what that read would have given (the operation not
// offered, no drive for it) tells the controller's failed read, once for
// each command that met it, never a state; the run ends 1 and nothing is
// written. "after": 2 lets the first command's reads pass and refuses the
// second's; 0 refuses both.
class LogicalDrivesReadRefusedProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(LogicalDrivesReadRefusedProcessTest, AChangeTellsTheFailedReadNeverAStateAndWritesNothing) {
  const char* const kUnread = kSlot0LogicalDrivesUnread;
  const struct {
    const char* topology;
    json fault;
    const char* command;
    int told;             // how often the failed read is told
    const char* refusal;  // the state the failed read is not told as
  } cases[] = {
      // Logical drive 0's configuration read refused.
      {"transform-lab.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 0}},
       "ctrl slot=0 array A heal drives=1I:1:10", 1, "ACE not supported"},
      {"single-controller.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show ; ctrl slot=0 create type=arrayr0 drives=1I:1:3", 1,
       "Reason: Unassigned drives for creation not available"},
      {"single-controller.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 0}},
       "ctrl slot=0 show ; ctrl slot=0 create type=arrayr0 drives=1I:1:3", 2,
       "Reason: Unassigned drives for creation not available"},
      {"single-controller.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show ; ctrl slot=0 array A add drives=1I:1:3", 1, "Drives for transformation not available"},
      {"single-controller.json", {{"opcode", "0x50"}, {"commandStatus", 4}, {"after", 2}},
       "ctrl slot=0 show ; ctrl slot=0 array A add spares=1I:1:3", 1, "Assignable spares not available"},
      // Logical drive 2 (array B's only one) unread in the create's own
      // read: the RAID 0 creation is offered, and refused with the failed
      // read told; made from the operation's own re-read, it would end 0
      // with the refusal unsaid.
      {"extend-lab.json",
       {{"opcode", "0x50"}, {"commandStatus", 4}, {"drive", 2}, {"after", 2}, {"count", 2}},
       "ctrl slot=0 show config ; rescan ; ctrl slot=0 create type=arrayr0 drives=1I:1:13,1I:1:14 forced", 1,
       "This command did not complete properly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + ": " + c.fault.dump() + ": " + c.command);
    UseTopology(c.topology, [&](json& topology) { Controller(topology)["faults"] = json::array({c.fault}); });
    const json before = Saved();
    EXPECT_EQ(Run(c.command), 1) << m_output;
    int told = 0;
    for (std::size_t at = m_output.find(kUnread); at != std::string::npos; at = m_output.find(kUnread, at + 1))
      ++told;
    EXPECT_EQ(told, c.told) << m_output;
    EXPECT_EQ(m_output.find(c.refusal), std::string::npos) << m_output;
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

}  // namespace

namespace {

// Logical drive 0's configuration read refused after three reads, inside
// a creation that goes through: what was made stays in the saved state,
// and the refused read is told once after it, the only error, exit 1.
class ReadRefusedInsideACreationProcessTest : public qmvlk_test::TopologyCopyTest {};

TEST_F(ReadRefusedInsideACreationProcessTest, TheCreationStaysAndTheRefusedReadIsTold) {
  const char kUnread[] =
      "Error: Corvex C400i in Slot 1: A logical drive's configuration or status (SENSE LOGICAL DRIVE CONFIGURATION "
      "or STATUS) could not be read.";
  const struct {
    const char* command;
    std::vector<std::vector<std::string>> arrays;  // data drives of each array, each with one logical drive
    bool readAgain;  // the creation's own flow reads the controller after its last write
  } cases[] = {
      {"ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3", {{"1I:1:1"}, {"1I:1:2"}, {"1I:1:3"}}, false},
      {"ctrl slot=1 create type=ld drives=1I:1:1 raid=0", {{"1I:1:1"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("create-lab.json", [](json& topology) {
      Controller(topology)["faults"] =
          json::array({{{"opcode", "0x50"}, {"drive", 0}, {"commandStatus", 4}, {"after", 3}}});
    });
    EXPECT_EQ(Run(c.command), 1) << m_output;
    const std::string flat = qmvlk_test::Unwrapped(m_output);
    const std::size_t at = flat.find(kUnread);
    ASSERT_NE(at, std::string::npos) << m_output;
    EXPECT_EQ(flat.find(kUnread, at + 1), std::string::npos) << m_output;
    EXPECT_EQ(flat.find("Error:"), at) << m_output;
    EXPECT_EQ(flat.find("Error:", at + 1), std::string::npos) << m_output;
    EXPECT_EQ(flat.find("created"), std::string::npos) << m_output;
    // The creation went through: the controller is identified again after
    // its last write only where the creation's own flow reads it.
    std::size_t lastWrite = 0;
    for (std::size_t i = 0; i < m_sent.size(); ++i)
      if (m_sent[i].IsWrite()) lastWrite = i;
    bool identified = false;
    for (std::size_t i = lastWrite; i < m_sent.size(); ++i) identified = identified || m_sent[i].Opcode() == 0x11;
    EXPECT_EQ(identified, c.readAgain);
    json saved = Saved();
    const json arrays = Controller(saved).value("arrays", json::array());
    ASSERT_EQ(arrays.size(), c.arrays.size()) << arrays.dump();
    for (std::size_t i = 0; i < arrays.size(); ++i) {
      EXPECT_EQ(arrays[i]["dataDrives"].get<std::vector<std::string>>(), c.arrays[i]);
      EXPECT_EQ(arrays[i].value("logicalDrives", json::array()).size(), 1u);
    }
  }
}

}  // namespace

namespace {

// spares-lab with a spare's identify refused (1I:1:8, drive number 7, a
// spare of A; 1I:1:7, drive number 6, a spare of A and B): the spare
// listings name the spares that were read by their location; the unread
// spare has no box or bay, so its display name is empty (its line holds
// only the indent), and its failed read is told after the listing, with
// exit 1, whether the listing answers the query or follows the refusal of a
// drive that is no spare of the array; nothing is saved.
class UnreadSpareListingProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // A copy of topology whose controller refuses drive's identify (none
  // for -1).
  void UseTopologyWithUnreadDrive(const char* topology, int drive) {
    UseTopology(topology, [drive](json& copy) {
      if (drive >= 0)
        Controller(copy)["faults"] = json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", drive}}});
    });
  }
};

TEST_F(UnreadSpareListingProcessTest, TheUnreadSpareHasNoDisplayName) {
  const struct {
    const char* command;
    int drive;
    const char* refusal;
    const char* listing;
    const char* told;
  } cases[] = {
      {"ctrl slot=0 array A remove spares=?", 7, nullptr, "Available options are:\n   physicaldrive 1I:1:7\n   \n",
       "physicaldrive 1:7"},
      {"ctrl slot=0 array B remove spares=?", 7, nullptr, "Available options are:\n   physicaldrive 1I:1:7\n\n",
       nullptr},
      {"ctrl slot=0 array B remove spares=?", 6, nullptr, "Available options are:\n   \n", "physicaldrive 1:6"},
      {"ctrl slot=0 array B remove spares=1I:1:9", 6, "Error: This array does not contain spare 1I:1:9\n",
       "Available options are:\n   \n", "physicaldrive 1:6"},
      {"ctrl slot=0 array B remove spares=1I:1:3", 6, "Error: This array does not contain spare 1I:1:3\n",
       "Available options are:\n   \n", "physicaldrive 1:6"},
      {"ctrl slot=0 array A remove spares=1I:1:9", 7, "Error: This array does not contain spare 1I:1:9\n",
       "Available options are:\n   physicaldrive 1I:1:7\n   \n", "physicaldrive 1:7"},
      {"ctrl slot=0 array B remove spares=1I:1:9", 7, "Error: This array does not contain spare 1I:1:9\n",
       "Available options are:\n   physicaldrive 1I:1:7\n\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " with drive " + std::to_string(c.drive) + " unread");
    UseTopology("spares-lab.json", [&c](json& topology) {
      Controller(topology)["faults"] = json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", c.drive}}});
    });
    const json before = Saved();
    EXPECT_EQ(Run(c.command), c.told != nullptr || c.refusal != nullptr ? 1 : 0) << m_output;
    const std::size_t refused = c.refusal == nullptr ? 0 : m_output.find(c.refusal);
    EXPECT_NE(refused, std::string::npos) << m_output;
    const std::size_t listed = m_output.find(c.listing, refused == std::string::npos ? 0 : refused);
    EXPECT_NE(listed, std::string::npos) << m_output;
    const std::size_t error = m_output.find("The identify data (IDENTIFY PHYSICAL DRIVE) could not");
    if (c.told == nullptr) {
      EXPECT_EQ(error, std::string::npos) << m_output;
    } else {
      const std::string told = std::string("Error: ") + c.told + ": The identify data";
      EXPECT_TRUE(listed != std::string::npos && error != std::string::npos && listed < error) << m_output;
      EXPECT_NE(m_output.find(told), std::string::npos) << m_output;
      EXPECT_EQ(m_output.find("Error:", error), std::string::npos) << m_output;
    }
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

// The drives a creation's "drives=?" offers: an unassigned drive whose
// identify failed has no interface or size, so no group offers it; the
// listing is the one the read drives give, and the failed read is told
// after it (exit 1). A drive that is no candidate (a spare) is not told.
// A query saves and writes nothing.
TEST_F(UnreadSpareListingProcessTest, ACreationQueryTellsTheUnreadUnassignedDrive) {
  const struct {
    const char* topology;
    const char* command;
    int drive;  // -1: no fault
    const char* listing;
    const char* told;
  } cases[] = {
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=? raid=0", -1,
       "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:6\n   physicaldrive 1I:1:9\n\nSATA\n"
       "   physicaldrive 1I:1:10\n",
       nullptr},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=? raid=0", 5,
       "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:9\n\nSATA\n   physicaldrive 1I:1:10\n",
       "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=? raid=0 drivetype=sata", 5,
       "\n\"drives\" Available options are:\n\nSATA\n   physicaldrive 1I:1:10\n", "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=? raid=0", 6,
       "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:6\n   physicaldrive 1I:1:9\n\nSATA\n"
       "   physicaldrive 1I:1:10\n",
       nullptr},
      {"spares-lab.json", "ctrl slot=0 create type=arrayr0 drives=?", 5,
       "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:9\n\nSATA\n   physicaldrive 1I:1:10\n",
       "physicaldrive 1:5"},
      {"ssd-caching-lab.json", "ctrl slot=0 create type=ldcache drives=? datald=1", 4,
       "\n\"drives\" Available options are:\n\nSolid State SAS\n   physicaldrive 1I:1:6\n\nSolid State SATA\n"
       "   physicaldrive 1I:1:7\n   physicaldrive 1I:1:8\n",
       "physicaldrive 1:4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " on " + c.topology + " with drive " + std::to_string(c.drive) + " unread");
    UseTopologyWithUnreadDrive(c.topology, c.drive);
    const json before = Saved();
    EXPECT_EQ(Run(c.command), c.told == nullptr ? 0 : 1) << m_output;
    const std::size_t listed = m_output.find(c.listing);
    EXPECT_NE(listed, std::string::npos) << m_output;
    const std::size_t error = m_output.find("Error:");
    if (c.told == nullptr) {
      EXPECT_EQ(error, std::string::npos) << m_output;
    } else {
      EXPECT_TRUE(listed != std::string::npos && listed < error) << m_output;
      EXPECT_EQ(error, m_output.find(std::string("Error: ") + c.told + ": The identify data (IDENTIFY PHYSICAL DRIVE)"))
          << m_output;
      EXPECT_EQ(error, m_output.rfind("Error:")) << m_output;
    }
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

// A creation whose drives include an unassigned drive whose identify
// failed tells that drive's failed read, in every form that reaches it
// (drives named, all unassigned, or none given; with "forced"; RAID 0
// arrays; a cache array), and sends nothing: the drive's state is unread,
// not bad, and it has no name. A drive that was read and is in a bad
// state keeps the state refusal.
TEST_F(UnreadSpareListingProcessTest, ACreationOverAnUnreadDriveTellsItsFailedRead) {
  const char kState[] =
      "Error: One or more drives specified are currently in a state that is preventing the operation from completing. "
      "Use the \"show\" command to check the status of the drives you are attempting to use.";
  const struct {
    const char* topology;
    const char* command;
    int drive;  // -1: no fault
    const char* told;
  } cases[] = {
      {"spares-lab.json", "ctrl slot=0 create type=ld raid=0", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld raid=0 forced", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=allunassigned raid=0", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=allunassigned raid=0 forced", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=ld drives=1I:1:9,1:5 raid=0", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=arrayr0 drives=allunassigned", 5, "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=arrayr0 drives=allunassigned drivetype=sas", 5,
       "physicaldrive 1:5"},
      {"spares-lab.json", "ctrl slot=0 create type=arrayr0 drives=1I:1:9,1:5", 5, "physicaldrive 1:5"},
      {"ssd-caching-lab.json", "ctrl slot=0 create type=ldcache drives=allunassigned datald=1", 4,
       "physicaldrive 1:4"},
      {"ssd-caching-lab.json", "ctrl slot=0 create type=ldcache drives=allunassigned datald=1 drivetype=ss_sata", 4,
       "physicaldrive 1:4"},
      {"physical-drive-states.json", "ctrl slot=2 create type=ld drives=1I:1:7 raid=0", -1, nullptr},
      {"physical-drive-states.json", "ctrl slot=2 create type=ld drives=1I:1:7 raid=0 forced", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " on " + c.topology + " with drive " + std::to_string(c.drive) + " unread");
    UseTopologyWithUnreadDrive(c.topology, c.drive);
    const json before = Saved();
    EXPECT_EQ(Run(c.command), 1) << m_output;
    const std::size_t error = m_output.find("Error:");
    if (c.told == nullptr) {
      EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, kState)) << m_output;
      EXPECT_EQ(error, m_output.find("Error: One or more drives specified are currently in a state")) << m_output;
    } else {
      EXPECT_NE(error, std::string::npos) << m_output;
      EXPECT_EQ(error, m_output.find(std::string("Error: ") + c.told + ": The identify data (IDENTIFY PHYSICAL DRIVE)"))
          << m_output;
      EXPECT_EQ(m_output.find("currently in a state"), std::string::npos) << m_output;
      EXPECT_EQ(m_output.find("Cannot add physical drive"), std::string::npos) << m_output;
    }
    EXPECT_EQ(error, m_output.rfind("Error:")) << m_output;
    for (const qmvlk_test::SentCommand& s : m_sent) EXPECT_FALSE(s.IsWrite()) << s.Opcode();
    EXPECT_EQ(Saved(), before);
  }
}

}  // namespace
