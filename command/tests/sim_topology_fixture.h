// Runs a test on the simulated platform: a topology (a bundled one or one
// the test writes) is copied into the fixture's scratch directory, loaded
// and installed as the process-wide port; both go away with the fixture.
// The command cache starts off and is switched off again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "command/read_cache.h"
#include "sim/tests/port_fixture.h"

namespace qmvlk_test {

class SimTopologyTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override { Interface::CommandMod::SetCommandCacheEnabled(false); }

  void TearDown() override {
    Interface::CommandMod::SetCommandCacheEnabled(false);
    Interface::SysMod::Platform::Install(nullptr);
  }

  static std::string Bundled(const std::string& name) { return BundledTopology(name); }

  // Loads a copy of the topology file and installs it.
  Sim::SimulatedPort& LoadFile(const std::string& path) {
    std::filesystem::copy_file(path, TopologyPath(), std::filesystem::copy_options::overwrite_existing);
    return LoadCopy();
  }

  Sim::SimulatedPort& LoadText(const std::string& json) {
    std::ofstream(TopologyPath()) << json;
    return LoadCopy();
  }

 private:
  Sim::SimulatedPort& LoadCopy() {
    std::string error;
    if (InstallTopology(TopologyPath(), error) == nullptr) throw std::runtime_error(error);
    return *m_port;
  }
};

}  // namespace qmvlk_test
