// The scratch directory a simulation test keeps its topology file in, and
// the simulated port loaded from it. The fixture is built before the test
// and its directory made then; when it goes, after whatever the test's own
// TearDown released first, the port is dropped and the directory removed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "sim/fault.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace Sim::Testing {

// A controller that refuses every command of opcode: check condition,
// illegal request, invalid field in the CDB.
inline Fault CommandRefused(std::uint8_t opcode) {
  Fault fault;
  fault.trigger = Fault::Trigger::kCommand;
  fault.outcome = Fault::Outcome::kCheckCondition;
  fault.opcode = opcode;
  fault.senseKey = 0x05;
  fault.asc = 0x24;
  return fault;
}

class PortFixture : public ::testing::Test {
 protected:
  PortFixture() {
    char pattern[] = "/tmp/qmvlk_sim_XXXXXX";
    // A throw here fails the test before it runs.
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    m_directory = pattern;
  }

  ~PortFixture() override {
    m_port.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }

  // A topology file shipped with the simulator.
  static std::string BundledTopology(const std::string& name) {
    return std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name;
  }

  // Where the test's own topology file goes.
  std::string TopologyPath() const { return m_directory + "/topology.json"; }

  std::string m_directory;
  std::shared_ptr<SimulatedPort> m_port;
};

// A PortFixture whose port serves the whole process (through the platform
// port of sysmod, which a test using it links) until the fixture goes.
class InstalledPortFixture : public PortFixture {
 protected:
  ~InstalledPortFixture() override { Interface::SysMod::Platform::Install(nullptr); }

  // Loads the topology file at path into m_port and installs it as the
  // process port; null, with the reason in error, when it does not load.
  SimulatedPort* InstallTopology(const std::string& path, std::string& error) {
    m_port = SimulatedPort::Load(path, error);
    if (m_port) Interface::SysMod::Platform::Install(m_port);
    return m_port.get();
  }
};

}  // namespace Sim::Testing
