// A stand-in for a write operation of a controller, an array or a logical
// drive in the in-process command tests: it publishes the capability tree
// the test gives it, records each run (the operation, the device's type
// and "action name=value" per argument, in the order set) and then applies
// the test's effect. StandInRegistrations puts stand-ins among a device
// type's operations and takes them out again; StandInAppTest is the
// started application with them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/simulated_app_fixture.h"
#include "cli/tests/stand_in_operation.h"
#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/operation_registry.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace qmvlk_test {

// One run of a stand-in.
struct OperationRun {
  std::string operation;
  std::string device;
  std::vector<std::string> arguments;
};

class RecordingStandIn : public Core::DeviceOperation,
                         public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorLogicalDrive,
                         public Core::CapabilityPublisher {
 public:
  using Tree = std::function<Common::shared_ptr<Core::Capability>(const Common::shared_ptr<Core::Device>&)>;
  // effect false makes the run fail; without one every run succeeds.
  using Effect = std::function<bool(Core::Device&)>;

  // Offered only where offered answers true; everywhere without one.
  using Offered = std::function<bool(const Common::shared_ptr<Core::Device>&)>;

  RecordingStandIn(std::string name, Tree tree, Effect effect, std::vector<OperationRun>& runs,
                   Offered offered = nullptr)
      : Core::DeviceOperation(kMaskOnDemand),
        m_name(std::move(name)),
        m_tree(std::move(tree)),
        m_effect(std::move(effect)),
        m_offered(std::move(offered)),
        m_runs(runs) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& device) override { return Record(device); }
  Core::OperationReturn visit(Schema::Array& device) override { return Record(device); }
  Core::OperationReturn visit(Schema::LogicalDrive& device) override { return Record(device); }
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override {
    return m_tree(device);
  }
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new OfferedFilter(m_offered));
  }

 private:
  Core::OperationReturn Record(Core::Device& device) {
    OperationRun run{m_name, device.GetValueFor("ATTR_NAME_TYPE"), {}};
    for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
      run.arguments.push_back(std::to_string(static_cast<int>(it->first)) + " " + it->second.first + "=" +
                              it->second.second.GetText());
    m_runs.push_back(run);
    const bool ok = m_effect ? m_effect(device) : true;
    return Core::OperationReturn(ok ? Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS
                                    : Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
  }

  std::string m_name;
  Tree m_tree;
  Effect m_effect;
  Offered m_offered;
  std::vector<OperationRun>& m_runs;
};

// The stand-ins a test added to the operations of device types; RemoveAll
// takes each out again.
class StandInRegistrations {
 public:
  template <typename DeviceType>
  void Add(const Common::shared_ptr<Core::DeviceOperation>& operation) {
    auto& list = DeviceOperationRegistry<DeviceType>::sm_operations;
    list.push_back(operation);
    Core::DeviceOperation* raw = operation.get();
    m_removals.push_back([raw, &list] {
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == raw) {
          list.erase(it);
          return;
        }
    });
  }
  void RemoveAll() {
    for (const auto& remove : m_removals) remove();
    m_removals.clear();
  }

 private:
  std::vector<std::function<void()>> m_removals;
};

// The started application on a copy of a bundled topology with stand-in
// operations, which a test adds to m_standIns before this SetUp: the
// start-up, then the command that discovers the devices the test looks
// up; the questions commands ask are recorded and answered yes (unless the
// test says otherwise). TearDown takes the stand-ins out again.
class StandInAppTest : public SimulatedAppTest {
 protected:
  StandInAppTest(std::string topology, std::string discovery)
      : SimulatedAppTest(std::move(topology)), m_discovery(std::move(discovery)) {}

  void SetUp() override {
    SimulatedAppTest::SetUp();
    RunCommand(m_discovery);
    VLKSCL_PRIVATE::SetInteractionHandler(&Questions::Handle);
    Questions::asked.clear();
    Questions::answer = true;
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    m_standIns.RemoveAll();
  }

  StandInRegistrations m_standIns;

 private:
  std::string m_discovery;
};

}  // namespace qmvlk_test
