// The cache-settings write on the root and on a controller changes which
// controller reads reach the controller and which are answered from the
// command layer's read cache.

#include <vector>

#include <gtest/gtest.h>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/read_cache.h"
#include "command/tests/fake_controller.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_cache_settings.h"
#include "schema/array_controller.h"

namespace {

using Core::DeviceOperation;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;

class ReadCacheSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
  }
  void TearDown() override { Interface::CommandMod::SetCommandCacheEnabled(false); }

  // The controller exchanges that two identical reads cause.
  std::size_t ExchangesOfTwoReads() {
    const std::size_t before = scope.controller->exchanges.size();
    for (int i = 0; i < 2; ++i) {
      SenseControllerCommand<IdentifyControllerTrait> identify;
      EXPECT_TRUE(identify.Execute(controller.get()));
    }
    return scope.controller->exchanges.size() - before;
  }

  void Write(const Common::shared_ptr<Core::Device>& device,
             std::vector<std::pair<const char*, const char*> > arguments) {
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteCacheSettings());
    ASSERT_TRUE(write->pFilter()->Apply(device).IsAvailable());
    for (const auto& argument : arguments) {
      Core::SetExplicitArgument(*write, argument.first, argument.second);
    }
    EXPECT_TRUE(device->Perform(write).IsSuccess());
  }

  qmvlk_test::FakeControllerScope scope;
  Common::shared_ptr<Core::Device> root;
  Common::shared_ptr<Schema::ArrayController> controller;
};

TEST_F(ReadCacheSwitchesTest, RootAndControllerSwitchesDecideWhatIsAnsweredFromMemory) {
  // At start the cache is off: every read reaches the controller.
  EXPECT_EQ(2u, ExchangesOfTwoReads());

  Write(root, {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED},
               {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
  // The adapter discovery gives each controller it lists a cache state,
  // enabled by the root's default.
  Interface::CommandMod::CreateControllerCacheState(qmvlk_test::FakeAddress());
  EXPECT_EQ(1u, ExchangesOfTwoReads());
  EXPECT_EQ(0u, ExchangesOfTwoReads());

  // Emptying the controller's cache sends the next read again.
  Write(controller, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED},
                     {AC::ATTR_NAME_CLEAR_DEVICE_CACHE, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}});
  EXPECT_EQ(1u, ExchangesOfTwoReads());

  Write(controller, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_DISABLED}});
  EXPECT_EQ(2u, ExchangesOfTwoReads());

  Write(controller, {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}});
  EXPECT_EQ(1u, ExchangesOfTwoReads());

  Write(root, {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED}});
  EXPECT_EQ(2u, ExchangesOfTwoReads());

  // With the default off, a controller's new cache state keeps nothing.
  Write(root, {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED},
               {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED}});
  Interface::CommandMod::CreateControllerCacheState(qmvlk_test::FakeAddress());
  EXPECT_EQ(2u, ExchangesOfTwoReads());
}

}  // namespace
