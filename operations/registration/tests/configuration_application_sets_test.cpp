// The configuration application ("qmvlk"): ConfigMod, then StorageMod; no
// diagnostic operation is on any device.

#include <gtest/gtest.h>

#include "operations/registration/registration_entry_points.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using namespace RegistrationTest;

TEST(ConfigurationApplicationSetsTest, ConfigThenStorage) {
  Operations::RegisterConfigModOperations();
  Operations::RegisterStorageModOperations();
  TypeLists expected = Empty();
  Append(expected, StepResult(Operations::ConfigModSet()));
  Append(expected, StorageModResult());
  EXPECT_EQ(expected, Registered());
}

}  // namespace
