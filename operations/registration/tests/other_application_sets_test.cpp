// An application other than the configuration ones registers the StorageMod
// set alone, here after the offline set (which makes the StorageMod
// creators itself and enables the controller's remote-volume discovery).

#include <algorithm>

#include <gtest/gtest.h>

#include "operations/registration/registration_entry_points.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using namespace RegistrationTest;

TEST(OtherApplicationSetsTest, OfflineFirstThenStorageGivesTheStorageListsOnly) {
  Operations::RegisterOfflineOperations();
  const TypeLists afterOffline = Registered();
  // Only what is enabled as it is recorded so far: controller and adapter
  // discovery, no root write yet; on the controller the offline set's
  // remote-volume discovery comes last.
  EXPECT_EQ((Names{"OPERATION_DISCOVER_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"}),
            afterOffline.at("ATTR_VALUE_TYPE_MOD_ROOT"));
  EXPECT_EQ("OPERATION_DISCOVER_REMOTE_VOLUMES", afterOffline.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").back());

  // The StorageMod lists, with the remote-volume discovery between the
  // controller operations enabled as they were recorded and those of the
  // set's steps.
  Operations::RegisterStorageModOperations();
  TypeLists expected = Empty();
  Append(expected, StorageModResult());
  Names& controller = expected["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"];
  const auto recorded =
      std::find(controller.begin(), controller.end(), "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE");
  ASSERT_NE(controller.end(), recorded);
  controller.insert(recorded + 1, "OPERATION_DISCOVER_REMOTE_VOLUMES");
  EXPECT_EQ(expected, Registered());
}

}  // namespace
