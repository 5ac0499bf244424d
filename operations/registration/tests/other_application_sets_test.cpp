// An application other than the configuration ones registers the StorageMod
// set alone, here after the offline set (which makes the StorageMod
// creators itself).

#include <gtest/gtest.h>

#include "operations/registration/registration_entry_points.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using namespace RegistrationTest;

TEST(OtherApplicationSetsTest, OfflineFirstThenStorageGivesTheStorageListsOnly) {
  Operations::RegisterOfflineOperations();
  const TypeLists afterOffline = Registered();
  // Only what is enabled as it is recorded so far: controller and adapter
  // discovery, no root write yet.
  EXPECT_EQ((Names{"OPERATION_DISCOVER_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"}),
            afterOffline.at("ATTR_VALUE_TYPE_MOD_ROOT"));

  Operations::RegisterStorageModOperations();
  TypeLists expected = Empty();
  Append(expected, StorageModResult());
  EXPECT_EQ(expected, Registered());
}

}  // namespace
