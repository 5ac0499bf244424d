// The firmware advisory that "show detail" prints for a controller whose
// firmware is older than the version that mends background surface
// analysis: the built tool on a copy of sep-flash-lab.json, whose second
// controller is a Corvex C200i (mended from firmware 5.18 on). The version
// is read as a decimal number, so 5.9 reads as 5.90, newer than 5.18.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

struct AdvisoryCase {
  const char* firmware;
  bool advised;
};

std::ostream& operator<<(std::ostream& out, const AdvisoryCase& c) { return out << c.firmware; }

class ControllerFirmwareAdvisoryProcessTest : public qmvlk_test::TopologyCopyTest,
                                              public ::testing::WithParamInterface<AdvisoryCase> {};

TEST_P(ControllerFirmwareAdvisoryProcessTest, ShowDetailAdvisesAnUpdateBelowTheMendedVersionOnly) {
  const AdvisoryCase& c = GetParam();
  UseTopology("sep-flash-lab.json", [&](json& topology) { topology["controllers"][1]["firmwareVersion"] = c.firmware; });

  EXPECT_EQ(Run("ctrl slot=1 show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("Corvex C200i in Slot 1"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("FIRMWARE UPGRADE REQUIRED") != std::string::npos, c.advised) << m_output;
}

INSTANTIATE_TEST_SUITE_P(Versions, ControllerFirmwareAdvisoryProcessTest,
                         ::testing::Values(AdvisoryCase{"5.17", true}, AdvisoryCase{"5.18", false},
                                           AdvisoryCase{"5.9", false}, AdvisoryCase{"6.02", false}));

}  // namespace
