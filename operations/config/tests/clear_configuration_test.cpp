// Clearing configuration on a fake controller: a volume the operating
// system has in use stops the whole-controller clear unless it is forced,
// while the plain clear of one drive goes ahead whatever the drive is;
// what is sent when they go ahead, and when the plain clear is offered.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_association.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/tests/test_schema.h"
#include "operations/config/write_clear_configuration.h"
#include "operations/config/write_clear_controller_config_bmic.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace {

using Core::DeviceOperation;
using Handle = Common::shared_ptr<Core::Device>;
namespace Ret = Interface::NIMBMod::OperationReturn;

const char kForced[] = "ATTR_NAME_CLEAR_CONFIGURATION_FORCED";
const char kMounted[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES";

class ClearConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
    Set(controller, "ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED", "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE");
    // Every read answers a zeroed buffer; every command is taken.
    scope.controller->respond = [](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (data != nullptr) std::memset(data, 0, e.length);
      return qmvlk_test::Answer{};
    };
  }

  static void Set(const Handle& device, const char* name, const char* value) {
    device->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
  }

  // A logical drive of the controller with storage volumes, the one at
  // mounted (of count) in use.
  Handle AddMountedLogicalDrive(int count = 1, int mounted = 0) {
    Handle drive(new TestSchema::Controller("ld"));
    drive->RemoveAttribute("ATTR_NAME_SLOT");
    Set(drive, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    controller->AddChild(drive);
    Common::shared_ptr<Core::DeviceAssociation> association(
        new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
    for (int i = 0; i < count; ++i) {
      Handle volume(new TestSchema::Controller("sv" + std::to_string(i)));
      Set(volume, "ATTR_NAME_VOLUME_IN_USE",
          i == mounted ? "ATTR_VALUE_VOLUME_IN_USE_TRUE" : "ATTR_VALUE_VOLUME_IN_USE_FALSE");
      association->AddDevice(volume);
      m_keep.push_back(volume);
    }
    drive->AddAssociation(association);
    return drive;
  }

  Core::OperationReturn Perform(const Handle& device, DeviceOperation* operation, bool forced) {
    Common::shared_ptr<DeviceOperation> held(operation);
    if (forced)
      Core::SetExplicitArgument(*held, kForced, "true");
    return device->Perform(held);
  }

  // The 0x6E records sent: action bits and drive specifier.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Clears() const { return m_clears; }

  qmvlk_test::FakeControllerScope scope;
  Handle root;
  Handle controller;
  std::vector<Handle> m_keep;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_clears;

  void RecordClears() {
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (e.cdb[0] == 0x27 && e.cdb[6] == 0x6E && data != nullptr) {
        std::uint32_t action = 0, drive = 0;
        std::memcpy(&action, data, 4);
        std::memcpy(&drive, data + 4, 4);
        m_clears.emplace_back(action, drive);
      } else if (data != nullptr) {
        std::memset(data, 0, e.length);
      }
      return qmvlk_test::Answer{};
    };
  }
};

TEST_F(ClearConfigurationTest, AMountedVolumeStopsTheClearUnlessForced) {
  AddMountedLogicalDrive();
  RecordClears();
  const Core::OperationReturn refused = Perform(controller, new Operations::WriteClearConfiguration(), false);
  EXPECT_FALSE(refused.IsSuccess());
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON), kMounted);
  EXPECT_TRUE(scope.controller->exchanges.empty());

  const Core::OperationReturn forced = Perform(controller, new Operations::WriteClearConfiguration(), true);
  EXPECT_TRUE(forced.IsSuccess());
  EXPECT_EQ(Clears(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0}}));
}

// A drive's volumes past the first count too: a mounted second volume
// would otherwise be cleared away under the system.
TEST_F(ClearConfigurationTest, AnyMountedVolumeOfADriveStopsTheClear) {
  const struct {
    int count;
    int mounted;
  } cases[] = {{2, 0}, {2, 1}, {3, 2}};
  RecordClears();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " volumes, mounted " + std::to_string(c.mounted));
    const Handle drive = AddMountedLogicalDrive(c.count, c.mounted);
    const Core::OperationReturn refused = Perform(controller, new Operations::WriteClearConfiguration(), false);
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON), kMounted);
    EXPECT_TRUE(scope.controller->exchanges.empty());
    EXPECT_TRUE(Clears().empty());
    controller->RemoveChild(drive);
  }
}

// The plain clear of one drive tests nothing of the drive: a data drive,
// a spare and an unassigned drive each have their configuration data
// cleared (action 2, drive number 258), with or without the forced
// argument, which this operation does not read.
TEST_F(ClearConfigurationTest, ThePlainClearOfADriveClearsWhateverTheDriveIs) {
  RecordClears();
  const struct {
    const char* label;
    std::int32_t kind;  // Schema::PhysicalDrive drive kind
    bool forced;
  } cases[] = {
      {"data drive", Schema::PhysicalDrive::kKindData, false},
      {"spare", Schema::PhysicalDrive::kKindSpare, false},
      {"unassigned", Schema::PhysicalDrive::kKindUnassigned, false},
      {"data drive, forced", Schema::PhysicalDrive::kKindData, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_clears.clear();
    Handle drive(new Schema::PhysicalDrive(qmvlk_test::FakeAddress("KVSI:0000000000000102"), 258, c.kind));
    controller->AddChild(drive);
    const Core::OperationReturn result = Perform(drive, new Operations::WriteClearControllerConfigBMIC(), c.forced);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(Clears(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 258}}));
    controller->RemoveChild(drive);
  }
}

// The plain clear of the controller sends the one record, action 1 and no
// drive, with nothing before it; a refused record fails the result.
TEST_F(ClearConfigurationTest, ThePlainClearOfTheControllerSendsActionOne) {
  RecordClears();
  const Core::OperationReturn result = Perform(controller, new Operations::WriteClearControllerConfigBMIC(), false);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(Clears(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0}}));
  EXPECT_EQ(scope.controller->exchanges.size(), 1u);

  scope.controller->respond = [](const qmvlk_test::Exchange&, std::uint8_t*) {
    qmvlk_test::Answer refused;
    refused.commandStatus = 4;
    return refused;
  };
  EXPECT_FALSE(Perform(controller, new Operations::WriteClearControllerConfigBMIC(), false).IsSuccess());
}

// Whether the plain clear is offered, asked of the controller and of one
// of its drives (whose controller is examined): the controller's lock by
// a missing boot password is told first, then the support bit (BIT3).
TEST_F(ClearConfigurationTest, ThePlainClearIsOfferedWhereTheControllerSupportsIt) {
  const char kNotSupported[] = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED";
  const char kLocked[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED";
  const char kBit3[] =
      "The controller reports it does not support clearing the config - pIDControllerBuffer->dwExtraControllerFlags "
      "& BIT3)";
  Set(controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
  Handle drive(new Schema::PhysicalDrive(qmvlk_test::FakeAddress("KVSI:0000000000000102"), 258,
                                         Schema::PhysicalDrive::kKindUnassigned));
  controller->AddChild(drive);
  const struct {
    const char* label;
    bool onDrive;
    bool supported;
    bool locked;
    const char* reason;  // empty: offered
    const char* comment;
    const char* advice;
  } cases[] = {
      {"controller", false, true, false, "", "", ""},
      {"drive", true, true, false, "", "", ""},
      {"controller without BIT3", false, false, false, kNotSupported, kBit3, "Upgrade the controller or its FW"},
      {"drive of a controller without BIT3", true, false, false, kNotSupported, kBit3,
       "Upgrade the controller or its FW"},
      {"locked controller without BIT3", false, false, true, kLocked,
       "The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus & BIT1)", ""},
      {"drive of a locked controller without BIT3", true, false, true, kLocked,
       "The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus & BIT1)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Set(controller, "ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED",
        c.supported ? "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE" : "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_FALSE");
    if (c.locked)
      Set(controller, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE");
    else
      controller->RemoveAttribute("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED");
    Operations::WriteClearControllerConfigBMIC operation;
    const Core::FilterReturn offered = operation.pFilter()->Apply(c.onDrive ? drive : controller);
    EXPECT_EQ(offered.IsAvailable(), std::string(c.reason).empty());
    EXPECT_EQ(offered.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
    EXPECT_EQ(offered.GetValueFor(Core::FilterReturn::kCommentName), c.comment);
    EXPECT_EQ(offered.GetValueFor(Core::FilterReturn::kFixAdviceName), c.advice);
  }
}

}  // namespace
