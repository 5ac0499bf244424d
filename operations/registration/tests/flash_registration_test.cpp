// The firmware-flash registration: the pairs are recorded at the common
// set-up but offered by no device until a caller enables one by name, and
// then only by the devices of that pair's type. Its own program, since the
// registration tables are process-wide.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "command/scsi_status.h"
#include "core/operation_registration.h"
#include "operations/registration/module_setup.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using RegistrationTest::Names;
using RegistrationTest::Registered;

constexpr char kControllerFlash[] = "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE";
constexpr char kBackgroundActivity[] = "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE";

long Count(const Names& names, const std::string& name) { return std::count(names.begin(), names.end(), name); }

// Every flash operation name of every type's list.
long FlashOperationsOffered() {
  long n = 0;
  for (const auto& [type, names] : Registered())
    for (const std::string& name : names)
      n += name == kControllerFlash || name == kBackgroundActivity || name.find("FLASH") != std::string::npos;
  return n;
}

TEST(FlashRegistrationTest, PairsAreOfferedOnlyOnceEnabledAndOnlyByTheirType) {
  Operations::CreateFlashOperationCreators();
  EXPECT_TRUE(AreFlashStatusDescriptionsRegistered());
  EXPECT_EQ(FlashOperationsOffered(), 0);

  // Twice, and the reduced form after the full one: nothing more.
  Operations::CreateFlashOperationCreators();
  Operations::CreateControllerFlashOperationCreators();
  EXPECT_EQ(FlashOperationsOffered(), 0);

  // Pairs that were not recorded enable nothing, whether or not a class
  // exists for the name.
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_HBA", "OPERATION_WRITE_FLASH_SES_FIRMWARE");
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_HBA", kBackgroundActivity);
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", kBackgroundActivity);
  EXPECT_EQ(FlashOperationsOffered(), 0);

  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", kControllerFlash);
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", kControllerFlash);
  EXPECT_EQ(Count(Registered()["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"], kControllerFlash), 1);
  EXPECT_EQ(FlashOperationsOffered(), 1);

  // The background-activity pairs of SEPs and non-controller-family drives.
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_SEP", kBackgroundActivity);
  Core::EnableDeviceOperation("ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", kBackgroundActivity);
  EXPECT_EQ(Count(Registered()["ATTR_VALUE_TYPE_SEP"], kBackgroundActivity), 1);
  EXPECT_EQ(Count(Registered()["ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE"], kBackgroundActivity), 1);
  EXPECT_EQ(Count(Registered()["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"], kBackgroundActivity), 0);
  EXPECT_EQ(FlashOperationsOffered(), 3);
}

TEST(FlashRegistrationTest, EveryFlashRowNamesAFlashTypeOnce) {
  std::set<std::pair<std::string, std::string>> pairs;
  for (const Operations::OperationSetRow& row : Operations::FlashModSet().rows) {
    EXPECT_TRUE(pairs.insert({row.typeName, row.operationName}).second) << row.typeName << " " << row.operationName;
    EXPECT_FALSE(row.enableAtRegistration) << row.operationName;
  }
  EXPECT_EQ(pairs.size(), 20u);
}

}  // namespace
