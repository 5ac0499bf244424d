// The started application on a copy of a bundled topology (split-lab.json
// unless another is named) whose controllers have serials of this process,
// changed by the test first, with the lookups that tests of splitting and
// joining mirrored arrays make: a controller by its place in the topology,
// an array by its label, a drive's id by its location. Offline support is
// switched off again after each test.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"

class SplitLabTest : public SimulatedAppTest {
 protected:
  using Handle = Common::shared_ptr<Core::Device>;
  using json = nlohmann::json;

  explicit SplitLabTest(const char* topology = "split-lab.json") : SimulatedAppTest(topology) {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    if (m_edit) m_edit(topology);
    for (const json& controller : topology["controllers"]) m_serials.push_back(controller["serialNumber"]);
    std::ofstream(path) << topology.dump(2);
  }
  void TearDown() override {
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
    SimulatedAppTest::TearDown();
  }

  // The controller at index in the topology, after a command has read
  // every controller's configuration.
  Handle Controller(std::size_t index) {
    RunCommand("controller all show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serials.at(index)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  static Handle Array(const Handle& controller, const std::string& label) {
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == label) return array;
    return Handle();
  }
  // The unique id of controller's physical drive at location
  // ("port:box:bay"); empty when there is none.
  static std::string IdOf(const Handle& controller, const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      const std::string at = drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
                             drive->GetValueFor("ATTR_NAME_BAY");
      if (at == location) return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    }
    return "";
  }

  // Changes the copy before the simulated platform loads it.
  std::function<void(json&)> m_edit;
  // The controllers' serial numbers, in the topology's order.
  std::vector<std::string> m_serials;
};
