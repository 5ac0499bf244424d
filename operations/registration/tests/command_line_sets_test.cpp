// The command-line program's registration ("qmvlkcli"): ConfigMod, then
// DiagnosticMod, then StorageMod, then, offline, the offline set; and the
// start-up writes that it performs on the root afterwards.

#include <gtest/gtest.h>

#include "command/read_cache.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_global_capability_mask_class.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/root_settings.h"
#include "operations/registration/registration_entry_points.h"
#include "operations/registration/tests/registration_test_support.h"
#include "sysmod/controller_discovery_mask.h"

namespace {

using namespace RegistrationTest;

class CommandLineSetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }
};

TEST_F(CommandLineSetsTest, ListsHoldConfigThenDiagnosticThenStorageOperationsRepeatsAddNothingAndOfflineAddsRemoteVolumeDiscovery) {
  TypeLists expected = Empty();
  Append(expected, StepResult(Operations::ConfigModSet()));
  Append(expected, StepResult(Operations::DiagnosticModSet()));
  Append(expected, StorageModResult());
  EXPECT_EQ(expected, Registered());
  // The operations that exist today.
  EXPECT_EQ((Names{"OPERATION_DISCOVER_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS",
                   "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY", "OPERATION_WRITE_BUS_RESCAN_TYPE",
                   "OPERATION_WRITE_SET_CAPABILITY_MASK", "OPERATION_WRITE_CACHE_SETTINGS"}),
            Registered()["ATTR_VALUE_TYPE_MOD_ROOT"]);

  // The registries are the process's own and the offline set's entries
  // stay once added: the rest of the sequence runs here, after the lists
  // above, in whatever order the tests run.
  const TypeLists before = Registered();
  Operations::RegisterStorageModOperations();
  Operations::RegisterConfigModOperations();
  Operations::RegisterDiagnosticModOperations();
  EXPECT_EQ(before, Registered());
  // Offline, the controller's remote-volume discovery joins the end of its
  // list; the bootable-status read is there already; a second call adds
  // nothing.
  TypeLists offline = before;
  offline["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"].push_back("OPERATION_DISCOVER_REMOTE_VOLUMES");
  Operations::RegisterOfflineOperations();
  EXPECT_EQ(offline, Registered());
  Operations::RegisterOfflineOperations();
  EXPECT_EQ(offline, Registered());
}

class StartUpWritesTest : public CommandLineSetsTest {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    root->Refresh();  // lists the root's on-demand operations
  }
  void TearDown() override {
    Core::SysMod::SetControllerDiscoveryMask(Core::SysMod::kMaskTypeDisabled, {});
    Interface::CommandMod::SetCommandCacheEnabled(false);
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
  }
  Common::shared_ptr<Core::Device> root;
};

TEST_F(StartUpWritesTest, DiscoveryMaskAndCachesAreWrittenThroughTheRoot) {
  namespace AC = Interface::StorageMod::ArrayController;
  ASSERT_TRUE(root->HasOperation(Interface::StorageMod::ModRoot::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY));
  // Until start-up writes the mask every name is admitted.
  EXPECT_TRUE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_OF_NO_MODEL"));
  VLKCOMMON::WriteAllowedControllerDiscovery(root);
  EXPECT_TRUE(IsControllerDiscoveryAllowed(AC::ATTR_VALUE_CONTROLLER_NAME_C400I));
  EXPECT_FALSE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_OF_NO_MODEL"));

  EXPECT_FALSE(Interface::CommandMod::IsCommandCacheEnabled());
  VLKCOMMON::EnableModRootCaches(root);
  EXPECT_TRUE(Interface::CommandMod::IsCommandCacheEnabled());
  EXPECT_TRUE(Interface::CommandMod::IsDeviceCacheDefaultEnabled());

  // The flush drops every controller's cache state and leaves the cache on.
  Interface::CommandMod::CreateControllerCacheState("a\r\nb\r\nc\r\nqmra0");
  VLKCOMMON::FlushDeviceCache(root);
  EXPECT_FALSE(Interface::CommandMod::HasControllerCacheState("a\r\nb\r\nc\r\nqmra0"));
  EXPECT_TRUE(Interface::CommandMod::IsCommandCacheEnabled());
  EXPECT_TRUE(Interface::CommandMod::IsDeviceCacheDefaultEnabled());
}

TEST_F(StartUpWritesTest, OfflineFlagIsSetThroughTheRoot) {
  namespace Flag = Interface::StorageMod::GlobalCapabilityMask;
  Common::shared_ptr<Core::DeviceOperation> write =
      root->GetOperation(Interface::StorageMod::ModRoot::OPERATION_WRITE_SET_CAPABILITY_MASK);
  ASSERT_TRUE(write);
  Core::SetExplicitArgument(*write, Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE);
  EXPECT_TRUE(root->Perform(write).IsSuccess());
  EXPECT_TRUE(Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport);
}

}  // namespace
