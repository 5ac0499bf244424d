// Loads a bundled topology of the simulated platform from a scratch copy
// and installs it as the process port while the fixture lives.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace qmvlk_test {

class SimTopologyTest : public ::testing::Test {
 protected:
  void LoadBundled(const std::string& name) {
    char pattern[] = "/tmp/qmvlk_h12_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_directory = pattern;
    const std::string copy = m_directory + "/" + name;
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name, copy);
    std::string error;
    m_port = Sim::SimulatedPort::Load(copy, error);
    ASSERT_NE(m_port, nullptr) << error;
    Interface::SysMod::Platform::Install(m_port);
  }

  void TearDown() override {
    Interface::SysMod::Platform::Install(nullptr);
    m_port.reset();
    std::error_code ignored;
    if (!m_directory.empty()) std::filesystem::remove_all(m_directory, ignored);
  }

  std::string m_directory;
  std::shared_ptr<Sim::SimulatedPort> m_port;
};

}  // namespace qmvlk_test
