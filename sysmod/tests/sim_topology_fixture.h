// Loads a bundled topology of the simulated platform from a scratch copy
// and installs it as the process port while the fixture lives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim/tests/port_fixture.h"

namespace qmvlk_test {

class SimTopologyTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void LoadBundled(const std::string& name) {
    const std::string copy = m_directory + "/" + name;
    std::filesystem::copy_file(BundledTopology(name), copy);
    std::string error;
    ASSERT_NE(InstallTopology(copy, error), nullptr) << error;
  }
};

}  // namespace qmvlk_test
