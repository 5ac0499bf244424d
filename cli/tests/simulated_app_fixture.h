// A test on a copy of a bundled topology (written back where a command
// changes it) with the application layer started as the tool starts it:
// the client's own start-up fixture, with no command-line error left over
// between tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cli/tests/run_command.h"
#include "cli/words/cli_error.h"
#include "sal/sal_globals.h"
#include "sal/tests/started_topology_fixture.h"

class SimulatedAppTest : public StartedTopologyTest {
 protected:
  // topology names a file of the bundled topologies.
  explicit SimulatedAppTest(std::string topology) : StartedTopologyTest(std::move(topology)) {}

  void SetUp() override {
    StartedTopologyTest::SetUp();
    CError::m_nErrorCode = 0;
  }
  void TearDown() override {
    StartedTopologyTest::TearDown();
    CError::m_nErrorCode = 0;
  }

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
    VLKSAL_PRIVATE::gLastRescanTime = 0;
    globals.m_deviceManager.Initialize(false);
  }

  // Runs command as the executor runs one; returns what it printed.
  std::string RunCommand(const std::string& command) { return qmvlk_test::RunCommandLine(command); }
};
