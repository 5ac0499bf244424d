// A copy of a bundled topology (diag-lab.json unless a test loads another)
// with controller serials of this process, the built qmvlkcli run on it
// with the simulator's command log on, and the report zip read back by
// check_diag_report.py. Header-only: each test program includes it.

#ifndef QMVLK_CLI_TESTS_DIAG_TOPOLOGY_FIXTURE_H_
#define QMVLK_CLI_TESTS_DIAG_TOPOLOGY_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

class DiagTopologyTest : public ::testing::Test {
 protected:
  void SetUp() override { Load("diag-lab.json"); }

  // Copies the bundled topology and saves it as the run's topology.
  void Load(const std::string& topology) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology);
    m_parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_parsed);
    m_topology = m_dir.file("topology.json");
    Save();
  }
  // Saves m_parsed as it stands.
  void Save() {
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << m_parsed.dump(2);
  }

  int Run(const std::vector<std::string>& words, std::string& output) {
    return qmvlk_test::RunTool(words, m_topology, m_dir, output);
  }
  int Run(const std::string& command, std::string& output) { return Run(qmvlk_test::CommandWords(command), output); }

  // What check_diag_report.py found in the zip; texts are searched in
  // every member.
  nlohmann::json Inspect(const std::string& zip, const std::string& texts = "") {
    qmvlk_test::Child child("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/check_diag_report.py", zip}, {},
                            texts);
    const int status = child.Wait();
    EXPECT_EQ(0, status) << child.output();
    return nlohmann::json::parse(child.output(), nullptr, false);
  }

  qmvlk_test::ScratchDir m_dir;
  std::string m_topology;
  nlohmann::json m_parsed;
};

#endif  // QMVLK_CLI_TESTS_DIAG_TOPOLOGY_FIXTURE_H_
