// The tree-delta event source watching simulated controllers: between two
// polls the machine's topology file changes (a controller is added, one
// is removed, one reports a new firmware version) and a subscriber of the
// module root is told each change. The discovery here is a small one of
// the test's own: the controllers the system access layer finds, each
// with the firmware version its IDENTIFY CONTROLLER reports.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/nimbmod_event.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/device_event_publisher.h"
#include "core/event_subscription.h"
#include "core/mod_root.h"
#include "core/module.h"
#include "core/tree_delta_source.h"
#include "schema/array_controller.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/adapter_discovery.h"
#include "sysmod/device_address.h"
#include "sysmod/storage_adapter_predicate.h"

namespace {

namespace Event = Interface::NIMBMod::Event;
namespace TreeDelta = Interface::NIMBMod::EventSourceTreeDelta;
using Common::shared_ptr;
using DevicePtr = shared_ptr<Core::Device>;

constexpr char kFirmware[] = "ATTR_NAME_TEST_FIRMWARE";

// Takes every adapter as one of the family.
class FamilyAdapters : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
 public:
  // The address is ignored and true returned in every case, so this predicate never drops an
  // adapter of the simulated machine.
  bool Accept(const Core::SysMod::AddressFields&, Interface::SysMod::Discovery::EnStorageAdapterType& type) override {
    type = Interface::SysMod::Discovery::kStorageAdapterFamily;
    return true;
  }
};

// Runs on the module root during Reenumerate and gives it one child per controller address found;
// ReadFirmware is registered for the controllers this creates.
class DiscoverControllers : public Core::DeviceOperation, public Schema::VisitorModRoot {
 public:
  DiscoverControllers() : Core::DeviceOperation(kMaskDefault) {}
  std::string nameImpl() const override { return "OPERATION_DISCOVER_TEST_CONTROLLERS"; }
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  Core::OperationReturn visit(Schema::ModRoot& root) override {
    Common::list<std::string> controllers, hostBusAdapters, third, fourth;
    FamilyAdapters family;
    Core::SysMod::DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, family);
    for (const std::string& address : controllers) {
      Core::SysMod::AddressFields fields;
      Core::SysMod::ParseDeviceAddress(address, fields);
      // The address is split into fields first because the constructor takes the adapter key
      // beside the whole address. The new controller goes straight into a shared pointer, which
      // owns it from then on.
      root.AddChild(DevicePtr(new Schema::ArrayController(address, 64, 128, fields[Core::SysMod::kFieldAdapterKey])));
    }
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;
};

class ReadFirmware : public Core::DeviceOperation, public Schema::VisitorArrayController {
 public:
  ReadFirmware() : Core::DeviceOperation(kMaskDefault) {}
  std::string nameImpl() const override { return "OPERATION_READ_TEST_FIRMWARE"; }
  unsigned int typeImpl() const override { return KIND_READ; }
  Core::OperationReturn visit(Schema::ArrayController& controller) override {
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // A failed command answers with a failure status and leaves the attribute unset, so no data of
    // an unanswered command reaches the device.
    if (!identify.Execute(&static_cast<BMICDevice&>(controller)))
      return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    // Exactly four bytes are copied, without looking for a terminating zero. The versions used in
    // the test, such as 1.00 and 2.50, are four characters long to match.
    controller.SetAttribute(Core::Attribute(kFirmware, std::string(identify.GetData()->sRAMFirmwareRev, 4)));
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;
};

// Keeps each event as one line of text, so that the test can wait for an exact line. One mutex
// covers the list, because events may arrive on another thread while the test waits.
class Recorder : public Core::EventSubscriber {
 public:
  void OnEvent(Core::AttributeSource& event) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string line = event.GetValueFor(Event::ATTR_NAME_EVENT_QUALIFIER) + " " +
                       event.GetValueFor(Event::ATTR_NAME_UNIQUE_ID);
    // Only events about an attribute carry its name. For an added or removed controller the line
    // ends after the unique id, which is what the test compares with.
    if (event.HasAttribute(Event::ATTR_NAME_ATTR_NAME))
      line += " " + event.GetValueFor(Event::ATTR_NAME_ATTR_NAME) + " " +
              event.GetValueFor(Event::ATTR_NAME_OLD_VALUE) + "->" + event.GetValueFor(Event::ATTR_NAME_NEW_VALUE);
    m_lines.push_back(line);
    m_changed.notify_all();
  }
  // Searches all lines recorded so far, so an event that came before the call is found at once and
  // the order of events does not matter. The search runs with the mutex held and again after each
  // wake-up; if the line has not come after 20 seconds the result is false.
  bool WaitFor(const std::string& line) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
      for (const std::string& seen : m_lines)
        if (seen == line) return true;
      return false;
    });
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};

class BeforeReenumerate : public Core::DeviceSubscriber {
 public:
  bool AddDevice(DevicePtr device) override {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(device->GetUniqueId());
    return true;
  }
  DeviceIterator RemoveDevice(DevicePtr) override { return DeviceIterator(); }
  // Public because the test locks it itself before it reads seen.
  std::mutex mutex;
  std::vector<std::string> seen;
};

// Builds one controller entry of the topology file. Serial number and bus are derived from name
// and slot so that entries do not collide: qmra0 in slot 1 gets CVXqmra0 and bus 6, qmra1 in slot
// 2 gets CVXqmra1 and bus 7.
nlohmann::json Controller(const std::string& name, unsigned slot, const std::string& firmware) {
  return {{"driver", "qmra"},
          {"name", name},
          {"model", "Corvex C420i"},
          {"slot", slot},
          {"serialNumber", "CVX" + name},
          {"firmwareVersion", firmware},
          {"driverVersion", "3.4.6"},
          {"pciIds", {{"vendor", "0x1E5C"}, {"device", "0x0420"}, {"subsystemVendor", "0x1E5C"},
                      {"subsystemDevice", "0x4201"}}},
          {"pciLocation", {{"domain", 0}, {"bus", 5 + slot}, {"device", 0}, {"function", 0}}}};
}

std::size_t TestChildCount(const DevicePtr& device) {
  std::size_t count = 0;
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) ++count;
  return count;
}

class TreeDeltaSimulationTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    // The registries are static and shared by the whole process, so they are emptied first;
    // operations left there would otherwise run beside the test's own.
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ArrayController>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.push_back(
        shared_ptr<Core::DeviceOperation>(new DiscoverControllers()));
    DeviceOperationRegistry<Schema::ArrayController>::sm_operations.push_back(
        shared_ptr<Core::DeviceOperation>(new ReadFirmware()));
    nlohmann::json topology = {
        {"name", "watched"},
        {"controllers", {Controller("qmra0", 1, "1.00"), Controller("qmra1", 2, "1.00")}}};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before InstallTopology reads it.
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    // A failure here ends SetUp, and GoogleTest then skips the test body but still calls TearDown.
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    bool off = false;
    Interface::NIMBMod::Initialize(off, off);
  }
  void TearDown() override {
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ArrayController>::sm_operations.clear();
  }
  // Changes the machine's topology file while no poll runs.
  void ChangeMachine(const std::function<void(Sim::Topology&)>& change) {
    auto mutex = Core::EventSourceNIMBModTreeDelta::GetMutex();
    mutex->lock();
    std::string error;
    // EXPECT rather than ASSERT: a failed ASSERT would return from the function at once and leave
    // the mutex locked.
    EXPECT_TRUE(m_port->ChangeTopology(change, error)) << error;
    mutex->unlock();
  }
};

TEST_F(TreeDeltaSimulationTest, ASubscriberIsToldWhatChangedOnTheMachineBetweenTwoPolls) {
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  shared_ptr<BeforeReenumerate> before(new BeforeReenumerate());
  // Subscribed before Reenumerate, since the announcement is made in the course of that call.
  ASSERT_TRUE(Core::Device::SubscribeDeviceEvent(Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, before));
  Core::Device::ReenumeratePredicate full;
  root->Reenumerate(full);
  ASSERT_EQ(TestChildCount(root), 2u);
  {
    std::lock_guard<std::mutex> lock(before->mutex);
    // An empty list must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(before->seen.empty());
    EXPECT_EQ(before->seen.back(), root->GetUniqueId());
  }

  Core::EventSubscription::SourceMap sources;
  sources[TreeDelta::EVENT_SOURCE_NIMBMOD_TREE_DELTA][TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] =
      Core::AttributeValue("10");
  shared_ptr<Core::EventSubscription> subscription = Core::EventSubscription::Create(sources);
  ASSERT_TRUE(subscription->IsSupported(root));
  shared_ptr<Recorder> recorder(new Recorder());
  subscription->Subscribe(root, recorder, shared_ptr<Core::EventSubscriberTag>());

  // Both edits are made under one lock. Index 0 is qmra0 and index 1 is qmra1, as SetUp listed
  // them, so qmra0 stays with new firmware and qmra1 goes.
  ChangeMachine([](Sim::Topology& topology) {
    topology.controllers[0].firmwareVersion = "2.50";
    topology.controllers.erase(topology.controllers.begin() + 1);
  });
  EXPECT_TRUE(recorder->WaitFor(std::string(Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE) + " AC:qmra0 " +
                                kFirmware + " 1.00->2.50"));
  EXPECT_TRUE(recorder->WaitFor(std::string(Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE) + " AC:qmra1"));

  // The new controller is parsed from a topology of its own, so that it is built from the same
  // JSON as those in SetUp, and is then appended behind qmra0.
  ChangeMachine([](Sim::Topology& topology) {
    Sim::Topology added;
    std::string ignored;
    Sim::ParseTopology(nlohmann::json({{"name", "x"}, {"controllers", {Controller("qmra2", 3, "3.00")}}}).dump(),
                       added, ignored);
    topology.controllers.push_back(added.controllers[0]);
  });
  // The whole line is compared, so this matches the event for the new device itself and not one
  // that also names an attribute.
  EXPECT_TRUE(recorder->WaitFor(std::string(Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE) + " AC:qmra2"));

  subscription = shared_ptr<Core::EventSubscription>();
  // The live tree is the poller's source, never its target.
  EXPECT_EQ(TestChildCount(root), 2u);
}

}  // namespace
