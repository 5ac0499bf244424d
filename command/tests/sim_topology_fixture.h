// Runs a test on the simulated platform: a topology (a bundled one or one
// the test writes) is copied into a scratch directory, loaded and installed
// as the process-wide port; both go away with the fixture. The command
// cache starts off and is switched off again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "command/read_cache.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace qmvlk_test {

class SimTopologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_discovery_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_directory = pattern;
    Interface::CommandMod::SetCommandCacheEnabled(false);
  }

  void TearDown() override {
    Interface::CommandMod::SetCommandCacheEnabled(false);
    Interface::SysMod::Platform::Install(nullptr);
    m_port.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }

  static std::string Bundled(const std::string& name) {
    return std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name;
  }

  // Loads a copy of the topology file and installs it.
  Sim::SimulatedPort& LoadFile(const std::string& path) {
    const std::string copy = m_directory + "/topology.json";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    return LoadCopy(copy);
  }

  Sim::SimulatedPort& LoadText(const std::string& json) {
    const std::string copy = m_directory + "/topology.json";
    std::ofstream(copy) << json;
    return LoadCopy(copy);
  }

  std::string m_directory;
  std::shared_ptr<Sim::SimulatedPort> m_port;

 private:
  Sim::SimulatedPort& LoadCopy(const std::string& copy) {
    std::string error;
    m_port = Sim::SimulatedPort::Load(copy, error);
    if (!m_port) throw std::runtime_error(error);
    Interface::SysMod::Platform::Install(m_port);
    return *m_port;
  }
};

}  // namespace qmvlk_test
