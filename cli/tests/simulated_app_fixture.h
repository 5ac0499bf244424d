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
    PrepareTopology(TopologyPath());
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

  // Changes the copy before the simulated platform loads it.
  virtual void PrepareTopology(const std::string& /*path*/) {}

  // The application layer starts once a process and keeps its device
  // tree; this has the tree discovered anew on this test's copy, as the
  // start-up of a new process discovers it, with nothing selected, so that
  // a test does not meet what an earlier test of the process left.
  static void DiscoverDevicesAnew() {
    VLKSAL_PRIVATE::_SALGlobals& globals = VLKSAL_PRIVATE::SALGlobals;
    globals.m_selectedDeviceIds.clear();
    globals.m_operationTexts.clear();
    globals.m_currentOperationName.clear();
    globals.m_lastErrorMessage.clear();
    globals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    // The top level is re-enumerated at most once in two seconds; the
    // earlier test's enumeration is not this one's.
    VLKSAL_PRIVATE::gLastRescanTime = VLKSAL_PRIVATE::RefreshTime();
    globals.m_deviceManager.Initialize(false);
  }

  // Runs command as the executor runs one; returns what it printed.
  std::string RunCommand(const std::string& command) { return qmvlk_test::RunCommandLine(command); }

 private:
  std::string m_topology;
  std::string m_savedPrefix;
};
