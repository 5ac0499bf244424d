// A changing command whose target names several controllers ("controller
// all") does on each controller, in the order "controller all show" lists
// them, what the same command does on that controller alone, until one
// fails: the built tool runs it on a copy of a topology of several
// controllers, then once per controller by its slot on a fresh copy, and
// the writes each controller received, its saved state, the messages
// under its heading and the exit status are compared. Each controller
// after the first that failed is told as left untouched and is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::ReadCommandLog;
using qmvlk_test::ReadFile;
using qmvlk_test::RunTool;
using qmvlk_test::ScratchDir;
using qmvlk_test::SentCommand;

// What one run left behind.
struct Outcome {
  int status = 0;
  std::string output;
  // Per slot: the writes it received (controller commands carrying data
  // and data sent to its devices), as CDB and data length.
  std::map<int, std::vector<std::string>> writes;
  // Per slot: the controller as saved, secrets' salted digests stood in
  // for by their presence (the salt is drawn per run).
  std::map<int, json> saved;
};

// A salted digest depends on the random salt drawn for it; its presence is
// what the comparison can hold equal.
void MaskDigests(json& value) {
  if (value.is_object() && value.contains("salt") && value.contains("sha256")) {
    value = "digest";
    return;
  }
  if (value.is_structured())
    for (auto& item : value) MaskDigests(item);
}

// The echo of a refused command line ("Command Line Entered:") repeats the
// target as typed; the comparison holds the rest of it equal.
std::string WithoutEchoedTarget(std::string text) {
  for (const std::string target : {"controller all ", "controller slot=\""}) {
    for (auto at = text.find(target); at != std::string::npos; at = text.find(target, at)) {
      const auto end = target.back() == '"' ? text.find("\" ", at + target.size()) + 2 : at + target.size();
      text.replace(at, end - at, "<target> ");
      at += 9;
    }
  }
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \n\t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \n\t") - first + 1);
}

class MultiControllerTargets : public ::testing::Test {
 protected:
  // The bundled topology name, cut to the controllers of slots (all when
  // empty).
  static json Topology(const std::string& name, const std::vector<int>& slots) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    if (!slots.empty()) {
      json kept = json::array();
      for (const json& controller : topology["controllers"])
        if (std::count(slots.begin(), slots.end(), controller.value("slot", 0)) != 0) kept.push_back(controller);
      topology["controllers"] = kept;
    }
    return topology;
  }

  Outcome Run(const json& topology, const std::string& command) {
    ScratchDir dir;
    const std::string copy = dir.file("topology.json");
    std::ofstream(copy) << topology.dump(2);
    Outcome outcome;
    outcome.status = RunTool(qmvlk_test::CommandWords(command), copy, dir, outcome.output);
    for (const SentCommand& sent : ReadCommandLog(dir.file("commands.log"))) {
      if (!sent.hostRescan.empty() || !(sent.IsWrite() || (sent.toDevice && !sent.data.empty()))) continue;
      std::ostringstream text;
      for (const std::uint8_t byte : sent.cdb) text << std::hex << static_cast<int>(byte) << ' ';
      text << "/ " << std::dec << sent.length;
      outcome.writes[static_cast<int>(sent.slot)].push_back(text.str());
    }
    const json saved = json::parse(ReadFile(copy));
    for (json controller : saved["controllers"]) {
      MaskDigests(controller);
      outcome.saved[controller.value("slot", 0)] = controller;
    }
    return outcome;
  }

  // The messages printed under each controller's heading ("Corvex ... in
  // Slot N ... (sn: ...)"), by slot, and the text before the first one.
  // names, when given, gets each heading's controller name.
  static std::map<int, std::string> Blocks(const std::string& output, std::string& before,
                                           std::map<int, std::string>* names = nullptr) {
    std::map<int, std::string> blocks;
    std::istringstream lines(output);
    int slot = -1;
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find(" in Slot ");
      if (line.compare(0, 7, "Corvex ") == 0 && at != std::string::npos && line.find("(sn: ") != std::string::npos) {
        slot = std::stoi(line.substr(at + 9));
        blocks[slot];
        if (names != nullptr) (*names)[slot] = Trim(line.substr(0, line.find("(sn: ")));
        continue;
      }
      (slot < 0 ? before : blocks[slot]) += line + "\n";
    }
    return blocks;
  }

  // The slots of the controller headings of output, in their order.
  static std::vector<int> HeadingOrder(const std::string& output) {
    std::vector<int> order;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find(" in Slot ");
      if (line.compare(0, 7, "Corvex ") == 0 && at != std::string::npos && line.find("(sn: ") != std::string::npos)
        order.push_back(std::stoi(line.substr(at + 9)));
    }
    return order;
  }

  // Runs "controller all <command>" and "controller slot=N <command>" for
  // every controller of the topology and compares them, in the order
  // "controller all show" lists the controllers; after the first that
  // fails alone, each is left untouched, unless goesOn (the command tries
  // every controller and reports each failure on its own).
  // first, when given, is a command run before it in the same run.
  void ExpectEachAsAlone(const std::string& name, const std::vector<int>& slots, const std::string& command,
                         const std::string& first, bool goesOn = false) {
    SCOPED_TRACE(name + ": " + first + command);
    const json topology = Topology(name, slots);
    const Outcome shown = Run(topology, first + "controller all show");
    const Outcome all = Run(topology, first + "controller all " + command);
    std::string before;
    std::map<int, std::string> names;
    const std::map<int, std::string> blocks = Blocks(all.output, before, &names);
    const std::vector<int> order = HeadingOrder(shown.output);
    EXPECT_EQ(HeadingOrder(all.output), order) << all.output;
    bool anyFailed = false;
    bool stopped = false;
    for (const int slot : order) {
      SCOPED_TRACE("slot " + std::to_string(slot));
      if (stopped) {
        EXPECT_EQ(all.writes.count(slot) ? all.writes.at(slot) : std::vector<std::string>(),
                  shown.writes.count(slot) ? shown.writes.at(slot) : std::vector<std::string>())
            << all.output;
        EXPECT_EQ(all.saved.at(slot), shown.saved.at(slot));
        ASSERT_EQ(blocks.count(slot), 1u) << all.output;
        EXPECT_EQ(Trim(blocks.at(slot)), "Left untouched: the command stopped at the failure above.") << all.output;
        continue;
      }
      const Outcome alone = Run(topology, first + "controller slot=" + std::to_string(slot) + " " + command);
      anyFailed = anyFailed || alone.status != 0;
      stopped = anyFailed && !goesOn;
      EXPECT_EQ(all.writes.count(slot) ? all.writes.at(slot) : std::vector<std::string>(),
                alone.writes.count(slot) ? alone.writes.at(slot) : std::vector<std::string>());
      EXPECT_EQ(all.saved.at(slot), alone.saved.at(slot));
      // Its messages stand under its own heading, whole; what the
      // controller's selection printed before the command (a firmware
      // advisory: the longest run of its first lines found before the
      // first heading) comes before the first heading.
      ASSERT_EQ(blocks.count(slot), 1u) << all.output;
      const std::string own = Trim(WithoutEchoedTarget(alone.output));
      std::size_t selectionEnd = 0;
      for (std::size_t end = own.find('\n'); end != std::string::npos; end = own.find('\n', end + 1))
        if (before.find(Trim(own.substr(0, end))) != std::string::npos) selectionEnd = end;
      if (before.find(own) != std::string::npos) selectionEnd = own.size();
      // A message may name the controller, alone and under its heading
      // alike; the comparison leaves the name out of both (the message's
      // wrapping moves with the name).
      // There, a run that succeeded ends by saying what it made or
      // changed, when the controller took its writes: what the exit status
      // of the whole command no longer tells.
      std::string message = Trim(own.substr(selectionEnd));
      std::string block = Trim(WithoutEchoedTarget(blocks.at(slot)));
      const auto toldAt = block.find_last_of('\n');
      const std::string last = toldAt == std::string::npos ? block : block.substr(toldAt + 1);
      const bool told = last == names[slot] + " was changed." ||
                        (last.size() > 13 && (last.compare(last.size() - 13, 13, " was created.") == 0 ||
                                              last.compare(last.size() - 14, 14, " were created.") == 0));
      if (told) {
        EXPECT_EQ(alone.status, 0) << all.output;
        EXPECT_EQ(alone.writes.count(slot), 1u) << all.output;
        block = Trim(toldAt == std::string::npos ? std::string() : block.substr(0, toldAt));
      }
      const std::string named = "Error: " + names[slot] + ": ";
      if (message.find(named) != std::string::npos) {
        for (std::string* text : {&message, &block})
          for (auto at = text->find(named); at != std::string::npos; at = text->find(named, at))
            text->replace(at, named.size(), "Error: ");
        EXPECT_EQ(qmvlk_test::Unwrapped(message), qmvlk_test::Unwrapped(block))
            << all.output << "\n---- alone:\n" << alone.output;
      } else {
        EXPECT_EQ(message, block) << all.output << "\n---- alone:\n" << alone.output;
      }
      // A controller that refuses or fails alone says so under its heading.
      if (alone.status != 0) {
        EXPECT_FALSE(block.empty()) << all.output << "\n---- alone:\n" << alone.output;
      }
    }
    EXPECT_EQ(all.status != 0, anyFailed) << all.output;
  }
};

struct Case {
  const char* topology;
  std::vector<int> slots;
  const char* command;
  const char* first = "";
  bool goesOn = false;
};

// Every changing command word a controller target takes, on topologies of
// several controllers, but those that handle the whole target in one run
// ("encode" and "rekey": below); the encryption words on encryption-lab
// (whose slots 1 and 2 hold encrypted logical drives, 7 has encryption off
// with slot 1's passwords, 3 and 5 were never set up), the others on
// two-controllers (a configured C800e and an unconfigured C400i).
const Case kCases[] = {
    {"encryption-lab.json", {1, 2}, "clearencryptionconfig forced"},
    {"encryption-lab.json", {}, "clearencryptionconfig forced"},
    {"encryption-lab.json", {}, "login user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2, 3}, "logout"},
    {"encryption-lab.json", {}, "rescankeys"},
    {"encryption-lab.json", {}, "setctrlpasswd spassword=Abcd#123 user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2, 4}, "removectrlpasswd forced"},
    {"encryption-lab.json", {1, 2, 7}, "setpasswd suser=user spassword=Usr#1234 user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {2, 3, 7},
     "enableencryption encryption=on localkeymanagermode=on mixedvolumes=on user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2, 6}, "setrecoveryparams question=Pet answer=Rex#1234 user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2, 6}, "recoverpassword answer=Rex#1234 password=Newpass#12"},
    {"encryption-lab.json", {1, 2, 3}, "setmasterkey masterkey=Master#Key#12345 user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2}, "setmasterkeycache masterkeycache=on user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2}, "import masterkey=Foreign#Key#1234 user=crypto password=Crypto#Lab2"},
    {"encryption-lab.json", {1, 2}, "modify fwlock=on user=crypto password=Crypto#Lab2"},
    {"two-controllers.json", {}, "modify rebuildpriority=high"},
    {"two-controllers.json", {}, "modify dpo=enable"},
    // A switch is tried on every controller, each failure said on its own.
    {"two-controllers.json", {}, "modify waitforcacheroom=enable", "", true},
    {"two-controllers.json", {}, "modify surfacescanmode=idle surfacescandelay=5", "", true},
    {"two-controllers.json", {}, "create type=ld drives=allunassigned raid=0 forced"},
    {"two-controllers.json", {}, "setcache cacheratio=50/50"},
    {"two-controllers.json", {}, "add spares=allunassigned"},
    {"two-controllers.json", {}, "splitmirror action=splitwithbackup"},
    {"two-controllers.json", {}, "showmbr"},
    // A question refused on each controller (no "forced"): each says so.
    {"cache-lab.json", {}, "modify nobatterywritecache=enable"},
    {"encryption-lab.json", {3, 5}, "expresslocalencryption"},
    {"encryption-lab.json", {3, 5, 7}, "clearencryptionconfig"},
};

class EachControllerAsAlone : public MultiControllerTargets, public ::testing::WithParamInterface<Case> {};

TEST_P(EachControllerAsAlone, WritesStateMessagesAndStatus) {
  ExpectEachAsAlone(GetParam().topology, GetParam().slots, GetParam().command, GetParam().first, GetParam().goesOn);
}

INSTANTIATE_TEST_SUITE_P(ChangingWords, EachControllerAsAlone, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = std::to_string(info.index) + "_";
                           for (const char* c = info.param.command; *c != '\0' && *c != ' '; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
                           return name;
                         });

// "noncx" keeps host bus adapters only: a changing command under it reads
// none of the array controllers it drops, and sends what a target that
// selects nothing sends.
TEST_F(MultiControllerTargets, NoncxReadsNoArrayControllerOfTheTree) {
  const json topology = Topology("controller-settings.json", {});
  auto sent = [&](const std::string& command, std::string& output) {
    ScratchDir dir;
    const std::string copy = dir.file("topology.json");
    std::ofstream(copy) << topology.dump(2);
    EXPECT_EQ(RunTool(qmvlk_test::CommandWords(command), copy, dir, output), 1) << output;
    std::vector<std::vector<std::uint8_t>> cdbs;
    for (const SentCommand& one : ReadCommandLog(dir.file("commands.log"))) cdbs.push_back(one.cdb);
    return cdbs;
  };
  std::string noncx, nothing;
  EXPECT_EQ(sent("controller noncx modify rebuildpriority=high", noncx),
            sent("controller slot=9 modify rebuildpriority=high", nothing));
  EXPECT_NE(noncx.find("Error: The controller identified by \"noncx\" was not detected."), std::string::npos)
      << noncx;
}

// A controller named by its serial number gets what the same command sent
// it named by its slot; two controllers carrying one serial number (a
// replaced board's copy) are each served as alone.
TEST_F(MultiControllerTargets, ASerialNumberTargetIsEachControllerItNames) {
  const json topology = Topology("encryption-lab.json", {1, 2});
  for (const char* command : {"clearencryptionconfig forced", "rekey forced user=crypto password=Crypto#Lab2",
                              "setctrlpasswd spassword=Abcd#123 user=crypto password=Crypto#Lab2"}) {
    SCOPED_TRACE(command);
    const Outcome bySerial = Run(topology, std::string("controller serialnumber=CVXLAB000002 ") + command);
    const Outcome bySlot = Run(topology, std::string("controller slot=2 ") + command);
    EXPECT_EQ(bySerial.status, bySlot.status);
    EXPECT_EQ(bySerial.writes, bySlot.writes);
    EXPECT_EQ(bySerial.saved, bySlot.saved);
  }
  json twins = topology;
  twins["controllers"][1]["serialNumber"] = twins["controllers"][0]["serialNumber"];
  const Outcome both = Run(twins, "controller serialnumber=CVXLAB000001 clearencryptionconfig forced");
  EXPECT_NE(both.status, 0) << both.output;
  EXPECT_TRUE(both.writes.empty()) << both.output;
  std::string before;
  EXPECT_EQ(Blocks(both.output, before).size(), 2u) << both.output;
}

// The factory reset is refused on the first controller that holds
// encrypted logical drives, as on it alone, and the command ends there:
// nothing is sent, the refusal stands under its controller, the other is
// said to be left untouched, and the command fails.
TEST_F(MultiControllerTargets, FactoryResetRefusedOnTheFirstControllerWithEncryptedDrivesEndsTheCommand) {
  const json topology = Topology("encryption-lab.json", {1, 2});
  const Outcome all = Run(topology, "controller all clearencryptionconfig forced");
  EXPECT_NE(all.status, 0);
  EXPECT_TRUE(all.writes.empty()) << all.output;
  EXPECT_EQ(all.saved.at(1), Run(topology, "controller slot=1 show").saved.at(1));
  std::string before;
  const auto blocks = Blocks(all.output, before);
  ASSERT_EQ(blocks.count(1), 1u) << all.output;
  ASSERT_EQ(blocks.count(2), 1u) << all.output;
  EXPECT_NE(qmvlk_test::Unwrapped(blocks.at(1)).find("All encrypted logical drives must be deleted"), std::string::npos)
      << all.output;
  EXPECT_EQ(Trim(blocks.at(2)), "Left untouched: the command stopped at the failure above.") << all.output;
}

// "encode" and "rekey" try the account given on a controller whose
// encryption is off (slot 7, slot 1's passwords) as on any other: a wrong
// password costs an attempt and its message alone ends the command; a
// right one logs in, and the operation then says why it is not offered
// (the block of "rekey" leaves the exit status at 0).
TEST_F(MultiControllerTargets, AnAccountGivenIsTriedOnAControllerWithEncryptionOff) {
  const json topology = Topology("encryption-lab.json", {2, 7});
  const struct {
    const char* command;
    int status;
    const char* text;
    int errors;    // the "Error:" lines printed
    int attempts;  // slot 7's crypto officer attempts left
  } cases[] = {
      {"controller slot=7 rekey forced user=crypto password=Wrong#Pass1", 1, "Invalid Password", 1, 4},
      {"controller slot=7 rekey forced user=crypto password=Crypto#Lab1", 0, "Reason: Encryption Disabled", 1, 5},
      {"controller slot=7 ld 1 encode forced user=crypto password=Wrong#Pass1", 1, "Invalid Password", 1, 4},
      {"controller slot=7 ld 1 encode forced user=crypto password=Crypto#Lab1", 1, "Reason: Encryption Disabled", 1,
       5},
      {"controller slot=7 ld 1 encode forced", 1, "Error: Not logged in", 1, 5},
      // The login comes before the value's check.
      {"controller slot=7 ld 1 encode forced preservedata=maybe user=crypto password=Wrong#Pass1", 1,
       "Invalid parameters. preservedata", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome run = Run(topology, c.command);
    EXPECT_EQ(run.status, c.status) << run.output;
    const std::string shown = qmvlk_test::Unwrapped(run.output);
    EXPECT_NE(shown.find(c.text), std::string::npos) << run.output;
    int errors = 0;
    for (std::size_t at = shown.find("Error:"); at != std::string::npos; at = shown.find("Error:", at + 1)) ++errors;
    EXPECT_EQ(errors, c.errors) << run.output;
    EXPECT_EQ(run.saved.at(7)["information"]["encryption"]["cryptoAttempts"], c.attempts) << run.output;
  }
  // Under "ctrl all" the account is tried once, on the controller of the
  // first selected device: one login is sent, and one controller at most
  // has an attempt less.
  const Outcome all = Run(topology, "controller all rekey forced user=crypto password=Crypto#Lab2");
  std::size_t writes = 0;
  int attemptsLost = 0;
  for (const int slot : {2, 7}) {
    writes += all.writes.count(slot) ? all.writes.at(slot).size() : 0u;
    attemptsLost += 5 - all.saved.at(slot)["information"]["encryption"]["cryptoAttempts"].get<int>();
  }
  EXPECT_EQ(writes, 1u) << all.output;
  EXPECT_LE(attemptsLost, 1) << all.output;
}

// "encode" and "rekey" handle every selected device themselves, after one
// login on the controller of the first: under "controller all" the one
// account is tried once (no other controller loses an attempt to it, where
// a run per controller tried it on each), no controller heading is shown,
// every controller is handled in turn (slots 3 to 7 offer no rekey: each
// is named by its not-supported text), and the login is not told as a
// change of any controller.
TEST_F(MultiControllerTargets, EncodeAndRekeyLogInOnceAndHandleEverySelectedController) {
  const json topology = Topology("encryption-lab.json", {});
  const struct {
    const char* command;
    std::vector<const char*> texts;
  } cases[] = {
      {"controller all rekey forced user=crypto password=Crypto#Lab1",
       {"Error: Corvex C400i in Slot 3:", "Error: Corvex C400i in Slot 4:", "Error: Corvex C400i in Slot 5:",
        "Error: Corvex C400i in Slot 6:", "Error: Corvex C400i in Slot 7:"}},
      {"controller all encode forced user=crypto password=Crypto#Lab1",
       {"Error: The specified target must be a logicaldrive."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome all = Run(topology, c.command);
    std::size_t writes = 0;
    for (const auto& each : all.writes) writes += each.second.size();
    EXPECT_EQ(writes, 1u) << all.output;
    for (const json& controller : topology["controllers"]) {
      const int slot = controller.value("slot", 0);
      EXPECT_EQ(all.saved.at(slot)["information"]["encryption"].value("cryptoAttempts", json()),
                controller["information"].value("encryption", json::object()).value("cryptoAttempts", json()))
          << "slot " << slot << "\n" << all.output;
    }
    EXPECT_TRUE(HeadingOrder(all.output).empty()) << all.output;
    EXPECT_EQ(all.output.find("was changed."), std::string::npos) << all.output;
    const std::string shown = qmvlk_test::Unwrapped(all.output);
    for (const char* text : c.texts) {
      std::size_t count = 0;
      for (auto at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) ++count;
      EXPECT_EQ(count, 1u) << text << "\n" << all.output;
    }
  }
}

// Under "controller all" a run that the controller took nothing of but a
// login changed nothing: a "?" answered after the implicit login is not
// told as a change. A run that changed its controller still says so when
// a later controller fails.
TEST_F(MultiControllerTargets, AnImplicitLoginIsNoChangeOfItsController) {
  const json topology = Topology("encryption-lab.json", {1, 3});
  const struct {
    const char* command;
    bool changed;  // slot 1 told as changed
  } cases[] = {
      {"controller all setmasterkeycache masterkeycache=? user=crypto password=Crypto#Lab1", false},
      {"controller all modify fwlock=? user=crypto password=Crypto#Lab1", false},
      {"controller all setpasswd suser=? user=crypto password=Crypto#Lab1", false},
      {"controller all setpasswd suser=user spassword=Usr#1234 user=crypto password=Crypto#Lab1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome all = Run(topology, c.command);
    EXPECT_NE(all.status, 0) << all.output;
    std::string before;
    const auto blocks = Blocks(all.output, before);
    ASSERT_EQ(blocks.count(1), 1u) << all.output;
    EXPECT_EQ(blocks.at(1).find("Corvex C400i in Slot 1 was changed.") != std::string::npos, c.changed) << all.output;
    ASSERT_EQ(blocks.count(3), 1u) << all.output;
    EXPECT_NE(qmvlk_test::Unwrapped(blocks.at(3)).find("Reason: Encryption not enabled."), std::string::npos)
        << all.output;
  }
}

// A refusal or a name is said as often as its steps say it: the refusal
// of every controller at once is the whole answer; an unsupported
// controller is told so by the login and again by the command's own check;
// a rekey over every controller names each in its not-supported text, once.
TEST_F(MultiControllerTargets, EachRefusalAndNameIsSaidAsItsStepsSayIt) {
  const struct {
    const char* topology;
    std::vector<int> slots;
    const char* command;
    const char* text;
    std::size_t times;
    int status;
  } cases[] = {
      {"two-controllers.json", {}, "controller all delete forced", "Deleting all controllers", 1, 1},
      {"controller-settings.json", {}, "controller slot=0 encode forced", "Encryption not supported.", 2, 1},
      // Neither slot offers the rekey: each is told so in its not-supported
      // text, under no heading, and the exit status stays 0.
      {"encryption-lab.json", {3, 7}, "controller all rekey forced", "Corvex C400i in Slot 3", 1, 0},
      {"encryption-lab.json", {3, 7}, "controller all rekey forced", "Corvex C400i in Slot 7", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome run = Run(Topology(c.topology, c.slots), c.command);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(run.writes.empty()) << run.output;
    std::size_t count = 0;
    for (auto at = run.output.find(c.text); at != std::string::npos; at = run.output.find(c.text, at + 1)) ++count;
    EXPECT_EQ(count, c.times) << run.output;
  }
}

// "reenablecache" acts on the first selected controller only: with every
// controller's cache disabled and its recovery allowed, only slot 0 (the
// first "controller all" lists) gets the recover command and has its cache
// enabled again, and the command fails naming slot 1 as left out; a slot 1
// that does not offer the recovery is not named and the command succeeds;
// when slot 0 does not allow it, the command says so with the reason and
// nothing is sent, whatever slot 1 allows.
TEST_F(MultiControllerTargets, ReenableCacheActsOnTheFirstControllerOnly) {
  const struct {
    const char* slot0Support;
    const char* slot1Flags;
    const char* slot1Support;
    int status;
    std::size_t slot0Writes;
    const char* text;
    bool shown;
  } cases[] = {
      {"0x24", "0x10003", "0x24", 1, 1, "Error: Corvex C800e in Slot 1 was not asked to recover the cache.", true},
      {"0x24", "0x10001", "0x04", 0, 1, "not asked to recover the cache", false},
      {"0x04", "0x10003", "0x24", 1, 0, "Reason: Not Applicable", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slot0Support) + " " + c.slot1Support);
    json topology = Topology("two-controllers.json", {});
    for (json& controller : topology["controllers"]) {
      const bool first = controller.value("slot", -1) == 0;
      controller["information"]["cache"] = {{"flags", first ? "0x10003" : c.slot1Flags},
                                            {"supportFlags", first ? c.slot0Support : c.slot1Support},
                                            {"disableCode", 3}};
    }
    const Outcome before = Run(topology, "controller all show");
    const Outcome run = Run(topology, "controller all reenablecache");
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(qmvlk_test::Unwrapped(run.output).find(c.text) != std::string::npos, c.shown) << run.output;
    EXPECT_EQ(run.writes.count(0) ? run.writes.at(0).size() : 0u, c.slot0Writes) << run.output;
    EXPECT_EQ(run.writes.count(1), 0u) << run.output;
    EXPECT_EQ(run.saved.at(1), before.saved.at(1));
    EXPECT_EQ(run.saved.at(0)["information"]["cache"]["flags"], c.slot0Writes != 0 ? "0x10001" : "0x10003");
  }
}

// "delete" and "flash" judge a target of several controllers as a whole
// and refuse it before anything is sent.
// A controller refused by its checks is left out of a change under "all";
// every other controller is still changed, as alone, and the command
// fails, so that it is never read as having changed the refused one.
TEST_F(MultiControllerTargets, AControllerRefusedByItsChecksLeavesTheOthersChangedAndTheCommandFailing) {
  json topology = Topology("two-controllers.json", {});
  for (json& controller : topology["controllers"])
    if (controller.value("slot", -1) == 0) controller["firmwareVersion"] = "2.04";
  const Outcome before = Run(topology, "controller all show");
  const Outcome all = Run(topology, "controller all modify rebuildpriority=high");
  EXPECT_EQ(all.status, 1) << all.output;
  EXPECT_NE(all.output.find("FIRMWARE UPGRADE REQUIRED: The firmware running on this controller"), std::string::npos)
      << all.output;
  EXPECT_EQ(all.writes.count(0), 0u) << all.output;
  EXPECT_EQ(all.saved.at(0), before.saved.at(0));
  const Outcome alone = Run(topology, "controller slot=1 modify rebuildpriority=high");
  EXPECT_EQ(alone.status, 0) << alone.output;
  EXPECT_EQ(all.writes.at(1), alone.writes.at(1)) << all.output;
  EXPECT_EQ(all.saved.at(1), alone.saved.at(1));
  EXPECT_NE(all.saved.at(1), before.saved.at(1));
}

TEST_F(MultiControllerTargets, DeleteAndFlashRefuseSeveralControllersAtOnce) {
  const json topology = Topology("two-controllers.json", {});
  for (const char* command : {"controller all delete forced", "controller all flash file=none.bin forced"}) {
    SCOPED_TRACE(command);
    const Outcome run = Run(topology, command);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_TRUE(run.writes.empty()) << run.output;
  }
}

}  // namespace
