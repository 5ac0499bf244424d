// The controller cache writes refuse what they cannot apply as asked
// before anything reaches the controller: an unreadable ratio or one
// outside 0 to 100, a logical drive the accelerator write does not offer,
// a flag value or a flag the controller cannot take, and an acceleration
// mode other than its two. The flush sends its flag byte for whatever cache
// flag it is given.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_flush_disable_cache.h"
#include "operations/config/write_manage_array_accelerator.h"
#include "operations/config/write_manage_logical_drive_acceleration.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

using Core::DeviceOperation;
namespace AC = Interface::StorageMod::ArrayController;
namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace CAC = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using Handle = Common::shared_ptr<Core::Device>;
using Operation = Common::shared_ptr<DeviceOperation>;

class CacheWriteRefusalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
    root->AddChild(controller);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
                                             AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE));
    array = Handle(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                     PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    controller->AddChild(array);
    for (const char* id : {"data", "cache"}) {
      Handle drive(new Schema::LogicalDrive(id == std::string("data") ? 0 : 1, id));
      array->AddChild(drive);
      drive->SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, id));
      drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, id == std::string("data") ? "0" : "1"));
      drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED));
      drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, id == std::string("data")
                                                                                ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA
                                                                                : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE));
    }
  }

  static void Set(const Operation& operation, const char* name, const std::string& value,
                  DeviceOperation::EnAction action = DeviceOperation::ACTION_EXPLICIT) {
    Core::SetActionArgument(*operation, action, name, value);
  }

  qmvlk_test::FakeControllerScope scope;
  Handle root, controller, array;
};

TEST_F(CacheWriteRefusalsTest, EachRefusalNamesItsArgumentAndSendsNothing) {
  const struct {
    const char* what;
    std::function<Operation()> make;
    bool onArray;
    const char* argument;
  } cases[] = {
      {"ratio text too short",
       [] {
         Operation o(new Operations::WriteManageArrayAccelerator());
         Set(o, AC::ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO");
         return o;
       },
       false, AC::ATTR_NAME_CACHE_RATIO},
      {"write share above 100",
       [] {
         Operation o(new Operations::WriteManageArrayAccelerator());
         Set(o, AC::ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_0_150");
         return o;
       },
       false, AC::ATTR_NAME_CACHE_RATIO},
      {"read percentage above 100",
       [] {
         Operation o(new Operations::WriteManageArrayAccelerator());
         Set(o, AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT, "250");
         return o;
       },
       false, AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT},
      {"read percentage not a number",
       [] {
         Operation o(new Operations::WriteManageArrayAccelerator());
         Set(o, AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT, "half");
         return o;
       },
       false, AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT},
      {"acceleration mode of neither kind",
       [] {
         Operation o(new Operations::WriteManageLogicalDriveAcceleration());
         Set(o, A::ATTR_NAME_ACCELERATION_MODE, "ATTR_VALUE_ACCELERATION_MODE_SOMETIMES");
         return o;
       },
       true, A::ATTR_NAME_ACCELERATION_MODE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = scope.controller->exchanges.size();
    const Core::OperationReturn result = (c.onArray ? array : controller)->Perform(c.make());
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_EQ(c.argument, result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
    EXPECT_EQ(before, scope.controller->exchanges.size());
  }
}

// Arguments the accelerator change does not refuse: an id that names no
// logical drive still counts as named and sets no bit; a named cache
// volume ends off; a flag the controller does not take, or of another
// value, is ignored. Each sends the sensed structure back with the map
// the named drives leave: the data drive's accelerator off when it was
// not named with an absolute set, the cache volume's always.
TEST_F(CacheWriteRefusalsTest, ArgumentsThatChangeNothingOfTheirOwnAreNotRefused) {
  const struct {
    const char* what;
    const char* name;
    const char* value;
    DeviceOperation::EnAction action;
    std::uint8_t disabledMap;  // byte 0 of the structure sent
    std::uint8_t allOff;       // byte 8
  } cases[] = {
      {"id of no logical drive, disabled keeping the others", Dev::ATTR_NAME_UNIQUE_ID, "nothing",
       DeviceOperation::ACTION_RELATIVE_OTHER, 0xFE, 0},
      {"id of no logical drive, the only one enabled", Dev::ATTR_NAME_UNIQUE_ID, "nothing",
       DeviceOperation::ACTION_EXPLICIT, 0xFF, 1},
      {"the cache volume enabled", Dev::ATTR_NAME_UNIQUE_ID, "cache", DeviceOperation::ACTION_EXPLICIT, 0xFF, 1},
      {"unknown no-battery write cache value", LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE,
       "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_MAYBE", DeviceOperation::ACTION_EXPLICIT, 0, 0},
      {"wait for cache room on a controller without it", AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM,
       AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE, DeviceOperation::ACTION_EXPLICIT, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> sent;
    scope.controller->respond = [&sent](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (e.cdb[6] == 0xC0 && data != nullptr) sent.assign(data, data + e.length);
      return qmvlk_test::Answer{};
    };
    Operation o(new Operations::WriteManageArrayAccelerator());
    Set(o, c.name, c.value, c.action);
    const Core::OperationReturn result = controller->Perform(o);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    ASSERT_EQ(512u, sent.size());
    EXPECT_EQ(c.disabledMap, sent[0]);
    EXPECT_EQ(c.allOff, sent[8]);
    EXPECT_EQ(0, sent[15]) << "no flag set";
  }
}

// The read-share class holds the current share, then the default one;
// the same share twice is one instance, flagged default only.
TEST_F(CacheWriteRefusalsTest, TheReadShareClassHoldsTheCurrentThenTheDefaultShare) {
  for (const auto& [name, value] : {std::pair{AC::ATTR_NAME_HAS_SPLITCACHE, AC::ATTR_VALUE_HAS_SPLITCACHE_FALSE},
                                    std::pair{AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE},
                                    std::pair{AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"},
                                    std::pair{AC::ATTR_NAME_DEFAULT_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_25_75"}})
    controller->SetAttribute(Core::Attribute(name, value));
  const struct {
    const char* current;
    std::vector<std::string> instances;  // value, then "d" default and "c" current
  } cases[] = {
      {"ATTR_VALUE_CACHE_RATIO_25_75", {"25 d"}},
      {"ATTR_VALUE_CACHE_RATIO_50_50", {"50 c", "25 d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CACHE_RATIO, c.current));
    Operation o(new Operations::WriteManageArrayAccelerator());
    const Common::shared_ptr<Core::Capability> root = o->pCapabilities(controller);
    ASSERT_NE(root->Begin(), root->End());
    const Common::shared_ptr<Core::Capability> ratio = *root->Begin();
    ASSERT_EQ(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT, ratio->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    std::vector<std::string> seen;
    for (auto it = ratio->Begin(); it != ratio->End(); ++it) {
      std::string text = (*it)->GetValueFor(AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT) + " ";
      if ((*it)->GetValueFor("ATTR_NAME_DEFAULT_VALUE") == "ATTR_VALUE_DEFAULT_VALUE_TRUE") text += "d";
      if ((*it)->GetValueFor("ATTR_NAME_CURRENT_VALUE") == "ATTR_VALUE_CURRENT_VALUE_TRUE") text += "c";
      seen.push_back(text);
    }
    EXPECT_EQ(c.instances, seen);
  }
}

// The flush request (0xC2) carries 01 00 for the disable flag and 512 zero
// bytes for the flush flag and for any other text, which the flush does
// not refuse.
TEST_F(CacheWriteRefusalsTest, TheFlushSendsItsDisableFlagForEveryCacheFlag) {
  const struct {
    const char* flag;
    std::uint8_t first;
  } cases[] = {
      {CAC::ATTR_VALUE_CACHE_FLAG_DISABLE, 1},
      {CAC::ATTR_VALUE_CACHE_FLAG_FLUSH, 0},
      {"ATTR_VALUE_CACHE_FLAG_SOMETIMES", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    std::vector<std::uint8_t> sent;
    scope.controller->respond = [&sent](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (e.cdb[6] == 0xC2 && data != nullptr) sent.assign(data, data + e.length);
      return qmvlk_test::Answer{};
    };
    Operation o(new Operations::WriteFlushDisableCache());
    Set(o, CAC::ATTR_NAME_CACHE_FLAG, c.flag);
    scope.controller->exchanges.clear();
    EXPECT_TRUE(controller->Perform(o).IsSuccess());
    EXPECT_EQ(1u, scope.controller->exchanges.size());
    std::vector<std::uint8_t> expected(512, 0);
    expected[0] = c.first;
    EXPECT_EQ(expected, sent);
  }
}

// From independent to independent the drives' records are neither read
// nor written: only the accelerator choice goes out.
TEST_F(CacheWriteRefusalsTest, IndependentToIndependentSendsNoDriveRecord) {
  Operation o(new Operations::WriteManageLogicalDriveAcceleration());
  Set(o, A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
  scope.controller->exchanges.clear();
  array->Perform(o);
  std::size_t records = 0, caches = 0;
  for (const qmvlk_test::Exchange& e : scope.controller->exchanges) {
    if (e.cdb[6] == 0x50 || e.cdb[6] == 0x51) ++records;
    else ++caches;
  }
  EXPECT_EQ(0u, records);
  EXPECT_LT(0u, caches);
}

// The bypass on an array whose drive is a cached primary: its cache pair
// is not destroyed (nobody named the cache drive, whose lines may not be
// written yet); a failure, and nothing reaches the controller.
TEST_F(CacheWriteRefusalsTest, TheBypassDoesNotTakeACachePairApart) {
  Handle data;
  for (Core::Device::ChildIterator it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it)
    if ((*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == "data") data = *it;
  ASSERT_TRUE(data);
  data->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN));
  Operation o(new Operations::WriteManageLogicalDriveAcceleration());
  Set(o, A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
  scope.controller->exchanges.clear();
  EXPECT_FALSE(array->Perform(o).IsSuccess());
  EXPECT_TRUE(scope.controller->exchanges.empty());
}

// A refused mode leaves the array's own mode as it was.
TEST_F(CacheWriteRefusalsTest, ARefusedModeKeepsTheArraysMode) {
  auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
  ASSERT_NE(nullptr, schemaArray);
  schemaArray->SetAcceleratedIOPath(true);
  Operation o(new Operations::WriteManageLogicalDriveAcceleration());
  Set(o, A::ATTR_NAME_ACCELERATION_MODE, "ATTR_VALUE_ACCELERATION_MODE_SOMETIMES");
  array->Perform(o);
  EXPECT_TRUE(schemaArray->IsAcceleratedIOPath());
}

}  // namespace
