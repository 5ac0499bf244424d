// A test on a copy of a bundled topology (written back where a command
// changes it) with the application layer started as the tool starts it:
// the simulated port installed, controller locks in the test's own
// directory, no error left over between tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "cli/tests/run_command.h"
#include "cli/words/cli_error.h"
#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "sal/sal_globals.h"
#include "sim/tests/port_fixture.h"

class SimulatedAppTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // topology names a file of the bundled topologies.
  explicit SimulatedAppTest(std::string topology) : m_topology(std::move(topology)) {}

  void SetUp() override {
    std::filesystem::copy_file(BundledTopology(m_topology), TopologyPath());
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_directory + "/lock.";
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    CError::m_nErrorCode = 0;
  }
  void TearDown() override {
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKSAL::Shutdown();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
    CError::m_nErrorCode = 0;
  }

  // Runs command as the executor runs one; returns what it printed.
  std::string RunCommand(const std::string& command) { return qmvlk_test::RunCommandLine(command); }

 private:
  std::string m_topology;
  std::string m_savedPrefix;
};
