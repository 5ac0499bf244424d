// A test on a copy of a bundled topology with the application layer
// started over it as the tool starts it (VLKSAL::Initialize under the
// tool's own name) and shut down after it (VLKSAL::Shutdown, with what the start-up
// built forgotten): the
// simulated port installed, controller locks in the test's own directory.
// The simulator writes what a command changes back into the copy, which
// SavedTopology reads.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/tests/port_fixture.h"

class StartedTopologyTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // topology names a file of the bundled topologies.
  explicit StartedTopologyTest(std::string topology) : m_topology(std::move(topology)) {}

  void SetUp() override {
    std::filesystem::copy_file(BundledTopology(m_topology), TopologyPath());
    PrepareTopology(TopologyPath());
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_directory + "/lock.";
    VLKSAL::Initialize("qmvlkcli", false, false, false);
  }
  void TearDown() override {
    VLKCOMMON::ReleaseAllControllerLocks();
    SalTest::ShutdownAndForget();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
  }

  // Changes the copy before the simulated platform loads it.
  virtual void PrepareTopology(const std::string& /*path*/) {}

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The copy as the simulator saved it last.
  nlohmann::json SavedTopology() const { return nlohmann::json::parse(ReadFile(TopologyPath())); }

  // The saved controller whose slot is slot; null when there is none.
  nlohmann::json SavedController(int slot) const {
    const nlohmann::json topology = SavedTopology();
    for (const auto& controller : topology["controllers"]) {
      if (controller.value("slot", -1) == slot) return controller;
    }
    return nlohmann::json();
  }

 private:
  std::string m_topology;
  std::string m_savedPrefix;
};
