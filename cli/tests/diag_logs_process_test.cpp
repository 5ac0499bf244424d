// "diag logs=on" as a user meets it: the built tool on a copy of diag-lab
// writes one zip with every controller's pending console text and its
// base-code log. The archive is read back with python's zipfile; the
// saved topology shows the console lines the controllers gave up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

// Lists the members of a zip as JSON: [[name, contents as latin-1], ...].
constexpr char kListZip[] =
    "import json, sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "print(json.dumps([[i.filename, z.read(i).decode('latin-1')] for i in z.infolist()]))\n";

class DiagLogsProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/diag-lab.json");
    m_parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_parsed);
    m_topology = m_dir.file("topology.json");
  }
  void Save() {
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << m_parsed.dump(2);
  }

  int Run(const std::string& command, std::string& output) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    Child child(QMVLKCLI_PATH, words, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  nlohmann::json Members(const std::string& zip) {
    Child child("python3", {"-c", kListZip, zip}, {}, "");
    const int status = child.Wait();
    EXPECT_EQ(0, status) << child.output();
    return nlohmann::json::parse(child.output(), nullptr, false);
  }

  nlohmann::json Saved() { return nlohmann::json::parse(ReadFile(m_topology)); }

  ScratchDir m_dir;
  std::string m_topology;
  nlohmann::json m_parsed;
};

TEST_F(DiagLogsProcessTest, EveryControllerGivesItsConsoleTextAndBaseCodeLog) {
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=l.zip logs=on", output)) << output;
  const nlohmann::json members = Members(m_dir.file("l.zip"));
  ASSERT_TRUE(members.is_array()) << members.dump();
  std::vector<std::string> names;
  std::map<std::string, std::string> contents;
  for (const auto& member : members) {
    names.push_back(member[0]);
    contents[member[0]] = member[1];
  }
  // Controller by controller in the selection's order: the console text,
  // then the base-code log where the controller offers its read (the
  // C460m and the C220i do not).
  const std::vector<std::string> expected = {"serial_log_slot_3.txt", "serial_log_slot_2.txt",
                                             "serial_log_slot_1.txt", "basecode_log_slot_1.bin",
                                             "serial_log_slot_0.txt", "basecode_log_slot_0.bin"};
  EXPECT_EQ(expected, names);
  EXPECT_EQ("C400i boot: firmware 2.10 build 214C400i: 15 physical drives, 4 logical drives"
            "C400i: cache module ready",
            contents["serial_log_slot_0.txt"]);
  EXPECT_EQ("", contents["serial_log_slot_1.txt"]);
  // The base-code log is the controller's whole debug log.
  const std::string fill = std::string("Corvex C400i lock-up record") + '\0';
  std::string log;
  while (log.size() < 300) log += fill;
  log.resize(300);
  EXPECT_EQ(log, contents["basecode_log_slot_0.bin"]);
  // The lines delivered are gone from the controller.
  const nlohmann::json saved = Saved();
  EXPECT_EQ(nlohmann::json::array(), saved["controllers"][0]["information"]["console"]["lines"]);
}

TEST_F(DiagLogsProcessTest, ARefusedPollIsPolledAgainAndEveryLineIsCollected) {
  // Slot 1 refuses its first console poll, slot 0 a poll after its first
  // line: each poll is sent again at once, so every line reaches the zip.
  struct Case {
    std::size_t controller;
    nlohmann::json fault;
    const char* member;
    const char* log;
  };
  const Case cases[] = {
      {1, {{"opcode", 0xD0}, {"commandStatus", 4}, {"count", 1}}, "serial_log_slot_1.txt", "C800e: line polled again"},
      {0, {{"opcode", 0xD0}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}, "serial_log_slot_0.txt",
       "C400i boot: firmware 2.10 build 214C400i: 15 physical drives, 4 logical drivesC400i: cache module ready"},
  };
  for (const Case& c : cases) {
    SetUp();
    m_parsed["controllers"][1]["information"]["console"]["lines"] = nlohmann::json::array({"C800e: line polled again"});
    m_parsed["controllers"][c.controller]["faults"] = nlohmann::json::array({c.fault});
    Save();
    std::filesystem::remove(m_dir.file("l.zip"));
    std::string output;
    EXPECT_EQ(0, Run("ctrl all diag file=l.zip logs=on", output)) << c.member << output;
    EXPECT_EQ(std::string::npos, output.find("Error: The console of ")) << c.member << output;
    const nlohmann::json members = Members(m_dir.file("l.zip"));
    ASSERT_TRUE(members.is_array()) << members.dump();
    std::map<std::string, std::string> contents;
    for (const auto& member : members) contents[member[0]] = member[1];
    EXPECT_EQ(c.log, contents[c.member]) << c.member;
    EXPECT_EQ(nlohmann::json::array(), Saved()["controllers"][c.controller]["information"]["console"]["lines"])
        << c.member;
  }
}

TEST_F(DiagLogsProcessTest, AControllerRefusingEveryPollIsLeftAfterTenSecondsAndTheCommandFails) {
  // Every poll refused, from the first or after the first line: the
  // capture would poll for ever; it is cancelled after 10 s and the command
  // fails, saying so. The member holds exactly the text the controller gave
  // up, and the controller keeps the rest.
  const struct {
    nlohmann::json fault;
    const char* told;
    const char* log;
    std::size_t kept;
  } cases[] = {
      {{{"opcode", 0xD0}, {"commandStatus", 4}},
       "Error: The console of Corvex C400i in Embedded Slot: the controller refused its console poll. Its console "
       "text was left on the controller.",
       "", 3},
      {{{"opcode", 0xD0}, {"commandStatus", 4}, {"after", 1}},
       "Error: The console of Corvex C400i in Embedded Slot: the controller refused a console poll after it gave up "
       "console text, so its console log is incomplete. The text it gave up was written to l.zip; the text it still "
       "holds was not collected.",
       "C400i boot: firmware 2.10 build 214", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    SetUp();
    m_parsed["controllers"][0]["faults"] = nlohmann::json::array({c.fault});
    Save();
    std::filesystem::remove(m_dir.file("l.zip"));
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=0 diag file=l.zip logs=on", output)) << output;
    EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(output).find(c.told)) << output;
    EXPECT_NE(std::string::npos, output.find("Error Sending BMIC command.Command Status: 0x0004\n")) << output;
    EXPECT_EQ(c.kept, Saved()["controllers"][0]["information"]["console"]["lines"].size());
    const nlohmann::json members = Members(m_dir.file("l.zip"));
    ASSERT_TRUE(members.is_array()) << members.dump();
    std::map<std::string, std::string> contents;
    for (const auto& member : members) contents[member[0]] = member[1];
    EXPECT_EQ(1u, contents.count("serial_log_slot_0.txt"));
    EXPECT_EQ(c.log, contents["serial_log_slot_0.txt"]);
  }
}

TEST_F(DiagLogsProcessTest, ALogZipThatDoesNotReachItsFileFails) {
  Save();
  std::string output;
  // /dev/full takes the open and refuses every write.
  EXPECT_EQ(1, Run("ctrl all diag file=/dev/full logs=on", output));
  EXPECT_NE(std::string::npos, output.find("Error: The controller logs could not be written to /dev/full."))
      << output;
}

TEST_F(DiagLogsProcessTest, RefusedCombinationsOpenNoFile) {
  Save();
  const std::string before = ReadFile(m_topology);
  for (const char* command : {"ctrl all diag file=x logs=on ssdrpt=on", "ctrl all diag file=x logs=on ris=on",
                              "ctrl all diag file=x logs=on xml=on"}) {
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << command;
    EXPECT_NE(std::string::npos, output.find("Error: Invalid for this report type.")) << command << output;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("x"))) << command;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("exit"))) << command;
  }
  EXPECT_EQ(before, ReadFile(m_topology));
}

}  // namespace
