// The encryption commands as a user meets them: the built tool on a copy
// of encryption-lab.json (and single-controller.json), its output, its exit
// status and what the simulated controllers saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

class EncryptionCommandsTest : public ::testing::Test {
 protected:
  void Use(const std::string& topology) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology);
    nlohmann::json parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    std::ofstream(m_topology) << parsed.dump(2);
  }

  int Run(const std::vector<std::string>& args, std::string& output) {
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  nlohmann::json Engine(std::size_t index) const {
    return nlohmann::json::parse(ReadFile(m_topology))["controllers"][index]["information"]["encryption"];
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(EncryptionCommandsTest, RescanKeysOnARemoteKeyManagerPrintsNothing) {
  Use("encryption-lab.json");
  std::string output;
  EXPECT_EQ(0, Run({"ctrl", "slot=2", "rescankeys"}, output));
  EXPECT_EQ("", output);
  EXPECT_EQ(1, Engine(1)["keyRescans"]);
}

TEST_F(EncryptionCommandsTest, RescanKeysRefusalsSendNothing) {
  const struct {
    const char* topology;
    std::vector<std::string> args;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } cases[] = {
      {"encryption-lab.json",
       {"ctrl", "slot=1", "rescankeys"},
       {"Error: This operation is not supported with the current configuration.",
        "Reason: Not applicable in local key manager mode."},
       {}},
      {"encryption-lab.json", {"ctrl", "slot=3", "rescankeys"}, {"Reason: Not Applicable"}, {"local key manager"}},
      {"encryption-lab.json", {"ctrl", "slot=2", "rescankeys", "extra=1"}, {"\"extra\""}, {"not supported"}},
      // A known parameter word left over: named, its value masked.
      {"encryption-lab.json",
       {"ctrl", "slot=2", "rescankeys", "password=Lab#Secret1"},
       {"Command Line Entered: ", "rescankeys password=********", "Error: \"password\"  See help for usage."},
       {"Lab#Secret1", "not supported"}},
      // The command has no login: "user", the first of its words, is left over.
      {"encryption-lab.json",
       {"ctrl", "slot=2", "rescankeys", "user=crypto", "password=Crypto#Lab2"},
       {"Error: \"user\"  See help for usage."},
       {"\"password\"", "Crypto#Lab2", "not supported"}},
      // Every value is masked, not only those of the known secret names.
      {"encryption-lab.json",
       {"ctrl", "slot=2", "rescankeys", "question=Lab#Secret9"},
       {"rescankeys question=********", "Error: \"question\"  See help for usage."},
       {"Lab#Secret9"}},
      {"encryption-lab.json",
       {"ctrl", "slot=2", "ld", "1", "rescankeys"},
       {"Error: The specified target must be a controller."},
       {"not supported"}},
      {"single-controller.json", {"ctrl", "all", "rescankeys"}, {"Error: Encryption not supported."}, {"Reason"}},
  };
  for (const auto& c : cases) {
    Use(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.args, output)) << c.args.back() << output;
    for (const std::string& text : c.shown) EXPECT_NE(std::string::npos, output.find(text)) << text << "\n" << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(std::string::npos, output.find(text)) << text << "\n" << output;
    // Nothing was written to any controller.
    EXPECT_EQ(before, ReadFile(m_topology)) << output;
  }
}

}  // namespace
