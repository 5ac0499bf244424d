// Changing a logical drive's layout as the started application does it on
// a copy of a bundled topology: the drive as the start-up and "show
// config" discovered it, its operation's parameters checked by the
// facade's validation as the modify handler checks them, the operation
// performed, and the topology the simulator saved read back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/facade/mfacade.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "common/output_stream.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"

class LogicalDriveReshapeTest : public SimulatedAppTest {
 protected:
  using Handle = Common::shared_ptr<Core::Device>;
  using json = nlohmann::json;
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  explicit LogicalDriveReshapeTest(std::string topology) : SimulatedAppTest(std::move(topology)) {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    m_serial = topology["controllers"][0]["serialNumber"];
    Reshape(topology["controllers"][0]);
    std::ofstream(path) << topology.dump(2);
  }

  // A test's own change of the first controller before the start-up.
  virtual void Reshape(json& /*controller*/) {}

  // The first controller as "show config" discovered it.
  Handle Controller() {
    RunCommand("controller slot=0 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  // The logical drive numbered number on that controller.
  Handle LogicalDrive(int number) {
    const Handle controller = Controller();
    if (!controller) return Handle();
    for (const Handle& drive : Operations::FindLogicalDrives(controller))
      if (drive->GetValueFor(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER) == std::to_string(number))
        return drive;
    return Handle();
  }

  // The parameters as the user typed them, checked and rewritten by the
  // facade as the modify handler has them checked; false (and nothing
  // performed) when the check refuses them or leaves a "default" it could
  // not resolve. m_printed holds what the check printed.
  bool Validate(const Handle& device, const std::string& operationName, Pairs& parameters) {
    Common::OutputStreamToBuffer output;
    CMFacade::ParameterList list;
    for (const auto& p : parameters) list.push_back(Common::pair<std::string, std::string>(p.first, p.second));
    const bool accepted = CMFacade(CLIPrinter(&output)).ValidateParameters(device, operationName, list);
    m_printed = output.getData();
    parameters.clear();
    for (const auto& p : list) parameters.emplace_back(p.first, p.second);
    if (!accepted) return false;
    for (const auto& p : parameters)
      if (p.second == "default") return false;
    return true;
  }

  // Performs operationName on device with the given (checked) arguments.
  static Core::OperationReturn Perform(const Handle& device, const std::string& operationName, const Pairs& arguments) {
    const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
    if (!operation) return Core::OperationReturn("no such operation");
    operation->ClearArguments();
    for (const auto& a : arguments)
      Core::SetExplicitArgument(*operation, a.first, a.second);
    const Core::OperationReturn result = device->Perform(operation);
    operation->ClearArguments();
    return result;
  }

  json SavedController() const { return json::parse(qmvlk_test::ReadFile(TopologyPath()))["controllers"][0]; }

  std::string m_serial;
  std::string m_printed;
};
