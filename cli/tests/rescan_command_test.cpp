// "rescan" on a copy of two-arrays.json after the tool's own start-up: the
// top level is read again, each controller keeps nothing of what was read
// below it before, and the next command reads its controller anew.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/device_manager.h"

namespace {

class RescanCommandTest : public SimulatedAppTest {
 protected:
  RescanCommandTest() : SimulatedAppTest("two-arrays.json") {}
};

TEST_F(RescanCommandTest, TheTopLevelDropsWhatLayBelowTheControllersAndTheNextCommandReadsItAgain) {
  const std::string before = RunCommand("controller all show config");
  ASSERT_NE(before.find("array A"), std::string::npos) << before;
  VLKSAL_PRIVATE::_SALDeviceManager& manager = VLKSAL_PRIVATE::SALGlobals.m_deviceManager;
  const auto& root = manager.GetRootDevice();
  // The last top-level reading is older than the rescan's three seconds.
  VLKSAL_PRIVATE::gLastRescanTime = 0;
  RunCommand("rescan");
  size_t controllers = 0;
  for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    ++controllers;
    EXPECT_EQ((*it)->ChildrenBegin(), (*it)->ChildrenEnd())
        << (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  }
  EXPECT_NE(controllers, 0u);
  EXPECT_EQ(RunCommand("controller all show config"), before);
}

}  // namespace
