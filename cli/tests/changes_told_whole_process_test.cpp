// The built tool on copies of the bundled topologies: a change is made
// whole or its words name what it did; each controller of "ctrl all" says
// what it made or changed; a refusal says its own reason; a read that
// failed is never shown as a state. Each row is checked against the saved
// topology and the simulator's command log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

class ChangesToldWholeTest : public qmvlk_test::TopologyCopyTest {
 protected:
  std::string Flat() const { return qmvlk_test::Unwrapped(m_output); }
  bool Says(const std::string& text) const { return Flat().find(qmvlk_test::Unwrapped(text)) != std::string::npos; }
  // The controller writes of the last run, by opcode, in the order sent.
  std::vector<int> Writes() const {
    std::vector<int> opcodes;
    for (const qmvlk_test::SentCommand& s : m_sent)
      if (s.IsWrite()) opcodes.push_back(s.Opcode());
    return opcodes;
  }
};

const char kGenericFailure[] = "This command did not complete properly.";

// delete-lab's slot 1 cut to its cached array D (logical drive 5, shown
// as array A) and its cache array E holding only logical drive 7, the
// cache of 5; writePolicy as given (1 write-through, 3 write-back).
void CutToCachedPair(json& topology, int writePolicy) {
  json controller = topology["controllers"][0];
  json kept = json::array();
  for (json array : controller["arrays"]) {
    if (array["id"] != "D" && array["id"] != "E") continue;
    json drives = json::array();
    for (json drive : array["logicalDrives"]) {
      if (drive["number"] != 5 && drive["number"] != 7) continue;
      drive["details"]["ssdCaching"]["writePolicy"] = writePolicy;
      drive["details"]["ssdCaching"]["requestedWritePolicy"] = writePolicy;
      drives.push_back(drive);
    }
    array["logicalDrives"] = drives;
    kept.push_back(array);
  }
  controller["arrays"] = kept;
  topology["controllers"] = json::array({controller});
}

TEST_F(ChangesToldWholeTest, DeletingTheLastDataArrayBesideItsCacheArrayCompletesOrNamesWhatWent) {
  struct Case {
    const char* what;
    int writePolicy;
    json faults;
    int exit;
    std::vector<int> writes;   // the controller writes sent, in order
    std::size_t arraysLeft;    // as saved afterwards
    const char* told;          // "" when the words are those of a success
  } const cases[] = {
      // The pair is broken once, the cache drive deleted, then the volume.
      {"whole", 1, json::array(), 0, {0xC0, 0x51, 0x63, 0x60, 0xC0, 0x51}, 0, ""},
      {"the volume refused after its cache went", 1,
       json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}}), 1,
       {0xC0, 0x51, 0x63, 0x60, 0xC0, 0x51}, 1,
       "logicaldrive 8 was deleted; logicaldrive 6 lost its SSD cache: the cache pair was broken, and the controller "
       "cannot pair it again."},
      // Nothing sent, and the cache array's own reason.
      {"write-back cache", 3, json::array(), 1, {}, 2,
       "Unable to delete array A. This array cannot be deleted since it contains a logical drive that has write-back "
       "cache write policy for QMK Zephcache."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseTopology("delete-lab.json", [&c](json& topology) {
      CutToCachedPair(topology, c.writePolicy);
      topology["controllers"][0]["faults"] = c.faults;
    });
    EXPECT_EQ(c.exit, Run("ctrl slot=1 array A delete forced")) << m_output;
    EXPECT_EQ(c.writes, Writes()) << m_output;
    json saved = Saved();
    EXPECT_EQ(c.arraysLeft, Controller(saved)["arrays"].size());
    if (*c.told == '\0') {
      EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
    } else {
      EXPECT_TRUE(Says(c.told)) << m_output;
    }
    if (c.arraysLeft == 1) {
      // As the words say: the cache array is gone, the volume stays uncached.
      const json* volume = FindLogicalDrive(Controller(saved), 5);
      ASSERT_NE(nullptr, volume);
      EXPECT_FALSE(volume->value("details", json::object()).contains("ssdCaching")) << volume->dump();
    }
  }
}

// Said of a controller that a failure before it kept the command from.
const char kUntouched[] = "Left untouched: the command stopped at the failure above.";

TEST_F(ChangesToldWholeTest, UnderEveryControllerEachBlockSaysWhatItsRunMadeOrChanged) {
  struct Case {
    const char* topology;
    const char* command;
    // Each controller's block, by its slot, in the order "ctrl all show"
    // lists them: the sentence it ends with, "" for a block that tells an
    // error of its own, kUntouched for one the command stopped before.
    std::vector<std::pair<int, const char*>> blocks;
    // Made of the bundled topology before the run, when given.
    void (*edit)(json& topology) = nullptr;
  } const cases[] = {
      // Slot 1, whose drives cannot make one array, taken out.
      {"create-lab.json", "ctrl all create type=ld drives=allunassigned raid=0",
       {{2, "array A and logicaldrive 1 were created."}, {3, ""}, {4, kUntouched}},
       [](json& t) { t["controllers"].erase(0); }},
      {"led-lab.json", "ctrl all modify rebuildpriority=low",
       {{2, "Corvex C400i in Slot 2 was changed."}, {3, ""}, {1, kUntouched}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology, c.edit);
    const json before = Saved();
    EXPECT_EQ(1, Run(c.command)) << m_output;
    json saved = Saved();
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      const int slot = c.blocks[i].first;
      const std::string heading = " in Slot " + std::to_string(slot) + " ";
      const std::size_t start = m_output.find(heading);
      ASSERT_NE(std::string::npos, start) << heading << m_output;
      const std::size_t end =
          i + 1 < c.blocks.size() ? m_output.find(" in Slot " + std::to_string(c.blocks[i + 1].first) + " ") : m_output.size();
      const std::string block = m_output.substr(start, end - start);
      std::size_t index = 0;
      while (saved["controllers"][index]["slot"] != slot) ++index;
      const bool changed = saved["controllers"][index] != before["controllers"][index];
      if (c.blocks[i].second == kUntouched) {
        EXPECT_FALSE(changed) << block;
        EXPECT_NE(std::string::npos, block.find(kUntouched)) << block;
        continue;
      }
      // A block tells a change exactly where the saved controller changed.
      EXPECT_EQ(changed, *c.blocks[i].second != '\0') << block;
      if (changed) {
        EXPECT_NE(std::string::npos, block.find(c.blocks[i].second)) << block;
      } else {
        EXPECT_NE(std::string::npos, block.find("Error: ")) << block;
      }
    }
  }
}

// The boot-target drive 2I:1:1 of reshape-lab is asked about even with
// "forced", and the built tool answers no question: with the flag or
// without it, the warning tells why nothing is made.
TEST_F(ChangesToldWholeTest, ForcedLeavesTheBootTargetQuestionOfACreation) {
  for (const char* command : {"ctrl slot=0 create type=ld drives=2I:1:1,1I:1:6 raid=1 forced",
                              "ctrl slot=0 create type=ld drives=2I:1:1,1I:1:6 raid=1"}) {
    SCOPED_TRACE(command);
    UseTopology("reshape-lab.json");
    EXPECT_EQ(1, Run(command)) << m_output;
    json saved = Saved();
    EXPECT_EQ(3u, Controller(saved)["arrays"].size()) << m_output;
    EXPECT_TRUE(Says("Warning: The command was not executed. Under this environment you must use the "
                     "\"forced\" flag to complete the operation."))
        << m_output;
    EXPECT_TRUE(Writes().empty()) << m_output;
  }
}

// Each refusal says its own reason, in the words the user can act on,
// with the exit status 1; the controller takes no write it did not take
// before the refusal.
TEST_F(ChangesToldWholeTest, ARefusalSaysItsOwnReason) {
  struct Case {
    const char* topology;
    int faultController;  // -1: none
    json faults;
    const char* command;
    const char* told;
    const char* notTold;  // "" for none
    int errors = -1;      // the "Error: " lines printed; -1: not counted
    const char* first = "";  // a command run before, on the same copy
  } const cases[] = {
      // A foreign key over its 32-byte field, refused unsent: the
      // command's failure, as for any failed import.
      {"encryption-lab.json", -1, json(),
       "ctrl slot=1 import masterkey=abcdefghijabcdefghijabcdefghij1234 user=crypto password=Crypto#Lab1",
       kGenericFailure, "Invalid parameters. \"masterkey\""},
      // An answer over its 64-byte field, refused unsent, is wrong and told
      // so, with the attempts it did not cost (a short one is the
      // controller's to judge, and costs an attempt).
      {"encryption-lab.json", -1, json(),
       "ctrl slot=1 recoverpassword answer=wrong-answer-wrong-answer-wrong-answer-wrong-answer-wrong-answer-x "
       "password=Newpass#1234",
       "Invalid crypto recovery answer.\nYou have 5 recovery attempt(s) remaining",
       "The controller refused the password recovery request"},
      // The encryption status read refused before the login: no password
      // is said to be wrong, and no count is left blank.
      {"encryption-lab.json", 1, json::array({{{"opcode", 30}, {"commandStatus", 4}, {"after", 1}}}),
       "ctrl slot=2 ld 1 modify instantsecureerase forced user=crypto password=Crypto#Lab2", kGenericFailure,
       "Invalid Password"},
      // With a cache array there, the drives must be its own: unassigned
      // ones are refused as drives of no array.
      {"ssd-caching-lab.json", -1, json(), "ctrl slot=0 create type=ldcache drives=1I:1:7,1I:1:8 datald=2 forced",
       "One or more of the drives specified are data drives which suggest an array is being targeted. When "
       "targeting an array, make sure to target only the drives within the array. Do not specify unassigned or "
       "spare drives.",
       "A Cache Array already exists.", 1,
       "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced"},
      // The refused choice is followed by the list of no drives.
      {"move-lab.json", -1, json(), "ctrl slot=0 ld 2 modify drivetype=sata forced",
       "Cannot create Array - no physical disks specified", "", 2},
      {"transform-lab.json", -1, json(), "ctrl slot=0 array A heal drives=9Z:1:1",
       "Cannot heal array. Cannot add physical drive 9Z:1:1", "Cannot create array", 1},
      // The refused type is answered with the options, and exits 1.
      {"reshape-lab.json", -1, json(), "ctrl slot=0 array A modify drivetype=bogus drives=?",
       "Invalid drive type specified.\nAvailable options are:", "", 0},
      // A logical drive's drives are checked against the type: none is of
      // that type.
      {"autoconfig-lab.json", -1, json(), "ctrl slot=0 create type=ld drives=allunassigned drivetype=bogus",
       "drives of differing types were specified", "Invalid parameters. bogus", 1},
      // One drive named beside the six of RAID 50 array C.
      {"transform-lab.json", -1, json(), "ctrl slot=0 array C add drives=1I:1:8",
       "You have selected 7 physical drive(s). In order to expand this array, you must select at least 2 and at most",
       "You have selected 1 ", 1},
      {"delete-lab.json", -1, json(), "ctrl slot=1 ld 5 modify writepolicy=writeback maxluwritecmds=65",
       "\"ATTR_NAME_MAX_LU_WRITE_COMMANDS=65\" is not a valid option for logicaldrive 5", "maxluwritecmds=", 1},
      {"delete-lab.json", -1, json(), "help xyz", "No help content matches the search criteria.", "", 1},
      // A value that is a short form reaches the handler in its long form.
      {"reshape-lab.json", -1, json(), "ctrl slot=0 ld 4 modify raid=50 numberparitygroups=x forced",
       "\"numberparitygroups=exit\" is not a valid option for logicaldrive 4", "numberparitygroups=x\"", 1},
      // The login says it, and the encode's own check says it again.
      {"two-arrays.json", -1, json(), "ctrl slot=2 ld 1 encode user=crypto password=Abcdefg1#",
       "Encryption not supported.", "", 2},
      // A caching word that is no option is answered as "?" is, and exits 1.
      {"two-arrays.json", -1, json(), "ctrl slot=2 array A create type=ld size=100 arrayaccelerator=bogus",
       "\nAvailable options are:\n   enable (default value)\n   disable\n", "Invalid parameters.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology, [&c](json& topology) {
      if (c.faultController >= 0) topology["controllers"][c.faultController]["faults"] = c.faults;
    });
    if (*c.first != '\0') {
      ASSERT_EQ(0, Run(c.first)) << m_output;
    }
    const std::string before = Text();
    EXPECT_EQ(1, Run(c.command)) << m_output;
    if (c.errors >= 0) {
      std::size_t errors = 0;
      for (std::size_t at = m_output.find("Error: "); at != std::string::npos; at = m_output.find("Error: ", at + 1))
        ++errors;
      EXPECT_EQ(static_cast<std::size_t>(c.errors), errors) << m_output;
    }
    EXPECT_TRUE(Says(c.told)) << m_output;
    if (*c.notTold != '\0') {
      EXPECT_FALSE(Says(c.notTold)) << m_output;
    }
    EXPECT_EQ(std::string::npos, m_output.find("You have  ")) << m_output;
    // No line of the words is cut short to blanks alone (the help search's
    // miss ends in a line end of its own, which wraps to the indent).
    if (std::string(c.command).rfind("help ", 0) != 0) {
      EXPECT_EQ(std::string::npos, m_output.find("\n       \n")) << m_output;
    }
    if (c.faultController < 0) {
      EXPECT_EQ(before, Text()) << "a refusal changes nothing";
    }
  }
}

// Every "help" topic the syntax overview lists answers with its text and
// exit status 0, but "flash", which no topic of the table holds: it is
// answered as a search that matched nothing, exit status 1.
TEST_F(ChangesToldWholeTest, EveryTopicTheHelpListsAnswers) {
  UseTopology("delete-lab.json", [](json&) {});
  ASSERT_EQ(0, Run("help")) << m_output;
  const std::string overview = m_output;
  std::vector<std::string> topics;
  const std::string kListed = "\n   help ";
  for (std::size_t at = overview.find(kListed); at != std::string::npos; at = overview.find(kListed, at + 1)) {
    const std::size_t start = at + kListed.size();
    const std::string word = overview.substr(start, overview.find_first_of(" \n", start) - start);
    if (word != "<keyword>") topics.push_back(word);
  }
  ASSERT_GE(topics.size(), 30u) << overview;
  EXPECT_NE(std::find(topics.begin(), topics.end(), "flash"), topics.end());
  for (const std::string& topic : topics) {
    SCOPED_TRACE(topic);
    const bool none = topic == "flash";
    EXPECT_EQ(none ? 1 : 0, Run("help " + topic)) << m_output;
    EXPECT_EQ(none, m_output.find("Error: No help content matches the search criteria.") != std::string::npos)
        << m_output;
  }
}

// A read of slot 2 that the controller refuses: the listing shows what
// was read and leaves out what was not, and the error lines after it name
// what could not be read; the command fails. A drive line stays whole,
// keeping the place of its unread status, empty; an array line leaves out
// its unread free space with its label and suffix.
TEST_F(ChangesToldWholeTest, AReadThatFailedIsNeverShownAsAState) {
  struct Case {
    const char* opcode;
    const char* error;                 // an error line that stays
    std::vector<const char*> shown;    // lines as the listing shows them
    std::vector<const char*> notShown; // states no read gave
  } const cases[] = {
      {"0x12", "could not be read.",
       // The free space not read is left out with its piece; the status
       // not read is left empty.
       {"\n   array A (SAS, \n\n      logicaldrive 1 (1.1 TB, RAID 1, )\n",
        "\n   array B (SAS, \n\n"},
       {"Unused Space", "RAID 1, OK", "???"}},
      // The drives' sizes not read (shown as unknown), and a drive whose
      // identify failed is unread, never a failed drive: its status is left
      // out of its line; each array's interface and free
      // space are not read either, never those of the zero-filled answer:
      // both are left out with their pieces, and the identify errors say
      // why.
      {"0x15", "The identify data (IDENTIFY PHYSICAL DRIVE) could not",
       {"\n      physicaldrive 1:0   (port 1:id 0 , ??? GB)\n",
        "\n      physicaldrive 1:6   (port 1:id 6 , ??? GB, spare)\n",
        "\n   array A\n\n",
        "\n   array B\n\n"},
       {"Parallel SCSI", "Unused Space", "Failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    UseTopology("two-arrays.json", [&c](json& topology) {
      topology["controllers"][0]["faults"] = json::array({{{"opcode", c.opcode}, {"commandStatus", 4}}});
    });
    EXPECT_EQ(1, Run("ctrl all show config")) << m_output;
    EXPECT_NE(std::string::npos, m_output.find(c.error)) << m_output;
    for (const char* line : c.shown) EXPECT_NE(std::string::npos, m_output.find(line)) << line << m_output;
    for (const char* state : c.notShown) EXPECT_EQ(std::string::npos, m_output.find(state)) << state << m_output;
    // No drive line ends in the middle of its parentheses.
    std::size_t start = 0;
    for (std::size_t end = m_output.find('\n'); end != std::string::npos; start = end + 1, end = m_output.find('\n', start)) {
      const std::string line = m_output.substr(start, end - start);
      if (line.rfind("      logicaldrive ", 0) != 0 && line.rfind("      physicaldrive ", 0) != 0) continue;
      if (line.find(" (") == std::string::npos) continue;
      EXPECT_EQ(')', line.back()) << line;
    }
  }
}

}  // namespace
