// The port total and the host serial number that "show detail" prints from
// the controller's subsystem information: the built tool on a copy of
// showcase.json, whose first controller takes its ports from that report.
// The total is the two byte counts added as a byte; the chassis serial
// number, NUL-padded to 32 bytes by the controller, shows without its
// padding.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

struct SubsystemCase {
  int internal, external;
  const char* chassis;
  const char* ports;  // the line's text
  const char* host;   // nullptr: no line
};

std::ostream& operator<<(std::ostream& out, const SubsystemCase& c) {
  return out << c.internal << "+" << c.external << " '" << c.chassis << "'";
}

class ControllerSubsystemIdentityProcessTest : public qmvlk_test::TopologyCopyTest,
                                               public ::testing::WithParamInterface<SubsystemCase> {};

TEST_P(ControllerSubsystemIdentityProcessTest, ShowDetailPrintsThePortTotalAndTheHostSerialNumber) {
  const SubsystemCase& c = GetParam();
  UseTopology("showcase.json", [&](json& topology) {
    json& subsystem = topology["controllers"][0]["information"]["subsystem"];
    subsystem["internalPorts"] = c.internal;
    subsystem["externalPorts"] = c.external;
    subsystem["chassisSerialNumber"] = c.chassis;
  });

  EXPECT_EQ(Run("ctrl first show detail"), 0) << m_output;
  EXPECT_NE(m_output.find(std::string("\n   Number of Ports: ") + c.ports + "\n"), std::string::npos) << m_output;
  if (c.host != nullptr)
    EXPECT_NE(m_output.find(std::string("\n   Host Serial Number: ") + c.host + "\n"), std::string::npos) << m_output;
  else
    EXPECT_EQ(m_output.find("Host Serial Number"), std::string::npos) << m_output;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ControllerSubsystemIdentityProcessTest,
    ::testing::Values(SubsystemCase{200, 100, "ABC", "44 (200 Internal / 100 External )", "ABC"},
                      SubsystemCase{2, 1, "CHS0042", "3 (2 Internal / 1 External )", "CHS0042"},
                      SubsystemCase{2, 1, "", "3 (2 Internal / 1 External )", nullptr}));

}  // namespace
