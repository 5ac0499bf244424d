// The command line's start-up of the application layer on a bundled
// topology: the operation sets of "qmvlkcli", the layer's own copy of the
// root, the discovery mask and cache settings, the top-level
// re-enumeration, the rescan with its time rule, the application
// information and the shutdown. The layer starts once per process, so the
// steps run in order in one test.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/read_cache.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/device_factory.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/registration/operation_creators.h"
#include "sal/application_info.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sal/tests/sal_log_capture.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/controller_discovery_mask.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
namespace AC = Interface::StorageMod::ArrayController;

class StartUpTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(BundledTopology("two-controllers.json"), error)) << error;
    VLKSAL_PRIVATE::SetSecondsClock(&SalTest::TestClock);
  }
  void TearDown() override {
    VLKSAL_PRIVATE::SetSecondsClock(nullptr);
    SalTest::ShutdownAndForget();
  }

  static std::vector<std::string> Operations(const char* type) {
    std::vector<std::string> names;
    Core::OperationRegistry::OperationList* list = Operations::FindDeviceTypeOperations(type);
    for (auto it = list->begin(); it != list->end(); ++it) names.push_back((*it)->name());
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
      if (n == name) return true;
    }
    return false;
  }
};

TEST_F(StartUpTest, CommandLineStartUpRescanAndShutdown) {
  SalTest::LogCapture log;
  EXPECT_FALSE(Interface::CommandMod::IsCommandCacheEnabled());
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  VLKSAL::Initialize("qmvlkcli", false, false, false);

  // The top level is rebuilt with bus rescans off: the block-driver
  // controller is not asked to register new disks, no SCSI host is
  // rescanned; afterwards both switches are on again.
  constexpr unsigned long kRegisterNewDisks = 0x420E;
  EXPECT_EQ(counters->Ioctls(kRegisterNewDisks), 0u);
  EXPECT_EQ(counters->HostRescans("/sys/class/scsi_host/host0") + counters->HostRescans("/sys/class/scsi_host/host1") +
                counters->HostRescans("/sys/class/scsi_host/host2") + counters->HostRescans("/sys/class/scsi_host/host3"),
            0u);
  EXPECT_TRUE(Operations::WriteBusRescanType::IsBusRescanEnabled());
  EXPECT_TRUE(Operations::WriteBusRescanType::IsDiscoveryRescanEnabled());

  // The sets of "qmvlkcli", not offline.
  const std::vector<std::string> rootOps = Operations("ATTR_VALUE_TYPE_MOD_ROOT");
  EXPECT_TRUE(Has(rootOps, "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY"));
  EXPECT_TRUE(Has(rootOps, "OPERATION_WRITE_CACHE_SETTINGS"));
  EXPECT_FALSE(Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport);

  // The layer's own copy of the root, registered as its own master.
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  DevicePtr root = manager.GetRootDevice();
  ASSERT_TRUE(root);
  EXPECT_NE(Core::DeviceFactory().GetRootDevice().get(), root.get());
  EXPECT_EQ(root.get(), manager.GetDevice("MR:0").get());
  EXPECT_EQ("MR:0", manager.GetMasterId("MR:0"));

  // The discovery mask and the caches.
  EXPECT_TRUE(IsControllerDiscoveryAllowed(AC::ATTR_VALUE_CONTROLLER_NAME_C400I));
  EXPECT_FALSE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_OF_NO_MODEL"));
  EXPECT_TRUE(Interface::CommandMod::IsCommandCacheEnabled());
  EXPECT_TRUE(Interface::CommandMod::IsDeviceCacheDefaultEnabled());

  EXPECT_EQ((std::vector<std::string>{"SAL: Register Operations", "SAL: Register supported controllers",
                                      "SAL: Reenumerate top level devices"}),
            log.Take());

  // Every controller the top level found is registered as its own master,
  // with nothing below it yet.
  size_t controllers = 0;
  for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    const std::string id = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    EXPECT_EQ(it->get(), manager.GetDevice(id).get()) << id;
    EXPECT_EQ(id, manager.GetMasterId(id));
    EXPECT_EQ((*it)->ChildrenBegin(), (*it)->ChildrenEnd()) << id;
    if ((*it)->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      ++controllers;
    }
  }
  // Both controllers of the topology.
  EXPECT_TRUE(Has(rootOps, "OPERATION_DISCOVER_ARRAY_CONTROLLERS"));
  EXPECT_EQ(2u, controllers);

  // A second start changes nothing.
  VLKSAL::Initialize("qmvlk", true, true, true);
  EXPECT_EQ("qmvlkcli", SALGlobals.m_applicationName);
  EXPECT_FALSE(SALGlobals.m_offline);
  EXPECT_FALSE(manager.m_discoveryRescanDisabled);
  EXPECT_TRUE(log.Take().empty());

  // "rescan" within three seconds gives up the master device only.
  SalTest::ClockNow() += 2;
  manager.RescanTopLevelDevices();
  EXPECT_EQ(root.get(), manager.GetMasterDevice().get());
  EXPECT_EQ((std::vector<std::string>{"SAL: Device Selection Cleared", "SAL: Master Device Changed"}), log.Take());
  SalTest::ClockNow() += 1;
  manager.RescanTopLevelDevices();
  EXPECT_EQ("SAL: Reenumerate top level devices", log.Take().back());

  const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
  ASSERT_EQ(15u, info.size());
  EXPECT_EQ(std::make_pair(std::string("OperationMode"), std::string("Online")), info[2]);
  EXPECT_EQ(std::make_pair(std::string("Version"), std::string("2.40.13.0")), info[3]);
  EXPECT_EQ(std::make_pair(std::string("NIMBAPIVersion"), Schema::ModRoot::VersionText()), info[4]);
  EXPECT_EQ(std::make_pair(std::string("SanitizeSupport"), std::string("YES")), info[14]);

  // The shutdown ends the blinks and nothing else: the layer stays
  // started with its tree and its registry, the caches stay on, and a
  // start after it changes nothing.
  VLKSAL::Shutdown();
  EXPECT_TRUE(log.Take().empty());
  EXPECT_TRUE(SALGlobals.m_initialized);
  EXPECT_EQ("qmvlkcli", SALGlobals.m_applicationName);
  EXPECT_EQ(root.get(), manager.GetRootDevice().get());
  EXPECT_EQ(root.get(), manager.GetDevice("MR:0").get());
  EXPECT_TRUE(Interface::CommandMod::IsCommandCacheEnabled());
  VLKSAL::Initialize("qmvlk", false, true, false);
  EXPECT_FALSE(SALGlobals.m_offline);
  EXPECT_EQ(root.get(), manager.GetRootDevice().get());
  EXPECT_TRUE(log.Take().empty());
}

}  // namespace
