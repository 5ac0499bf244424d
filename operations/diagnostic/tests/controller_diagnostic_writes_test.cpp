// The performance-monitoring start and stop and the cache module recovery
// on a controller of the fake transport: when each is offered, what it
// sends and how a refusal is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/diagnostic/write_recover_cache_module.h"
#include "operations/diagnostic/write_set_pms_state.h"
#include "schema/array_controller.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;

const char kState[] = "ATTR_NAME_PMS_STATE";
const char kEnabled[] = "ATTR_VALUE_PMS_STATE_ENABLED";
const char kDisabled[] = "ATTR_VALUE_PMS_STATE_DISABLED";
const char kFamily[] = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
const char kCount[] = "ATTR_NAME_LOGICAL_DRIVE_COUNT";
const char kReason[] = "ATTR_NAME_OPERATION_FAILURE_REASON";
const char kNotApplicable[] = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
const char kNotConfigured[] = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED";

class ControllerDiagnosticWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "corvex-0"));
    root->AddChild(controller);
    scope.controller->respond = [this](const qmvlk_test::Exchange&, std::uint8_t*) { return answer; };
  }

  // "" when available, else its unavailable reason.
  std::string Offered(Core::DeviceOperation* operation) {
    Common::shared_ptr<Core::DeviceOperation> held(operation);
    const Core::FilterReturn filter = held->pFilter()->Apply(controller);
    return filter.IsAvailable() ? "" : filter.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
  }

  Core::OperationReturn Perform(Core::DeviceOperation* operation, const char* state) {
    Common::shared_ptr<Core::DeviceOperation> held(operation);
    if (state != nullptr) Core::SetExplicitArgument(*held, kState, state);
    return controller->Perform(held);
  }

  qmvlk_test::FakeControllerScope scope;
  qmvlk_test::Answer answer;
  Handle root;
  Handle controller;
};

TEST_F(ControllerDiagnosticWritesTest, MonitoringIsOfferedOnConfiguredControllersOfItsFamilies) {
  const struct {
    const char* family;  // null: no attribute
    const char* count;   // null: no attribute
    const char* reason;
  } cases[] = {
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS", "2", ""},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA", " +3", ""},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELTROS", "1x", ""},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS", "0", kNotConfigured},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS", nullptr, kNotConfigured},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS", "x2", kNotConfigured},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX", "2", kNotApplicable},
      {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN", "2", kNotApplicable},
      {nullptr, "2", kNotApplicable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family ? c.family : "-") + " / " + (c.count ? c.count : "-"));
    controller->RemoveAttribute(kFamily);
    controller->RemoveAttribute(kCount);
    if (c.family != nullptr) controller->SetAttribute(Core::Attribute(kFamily, Core::AttributeValue(c.family)));
    if (c.count != nullptr) controller->SetAttribute(Core::Attribute(kCount, Core::AttributeValue(c.count)));
    EXPECT_EQ(Offered(new Operations::WriteSetPMSState()), c.reason);
  }
}

TEST_F(ControllerDiagnosticWritesTest, MonitoringSendsStartOrStopAndTellsARunningStart) {
  const struct {
    const char* state;  // null: no argument
    qmvlk_test::Answer answer;
    int opcode;  // -1: nothing sent
    const char* status;
    const char* reason;  // null: none published
  } cases[] = {
      {kEnabled, {}, 0xA7, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {kDisabled, {}, 0xA9, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {kEnabled, {2, 0, 5, 0x20}, 0xA7, nullptr, "ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED"},
      {kEnabled, {2, 0, 5, 0x24}, 0xA7, nullptr, "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
      {kEnabled, {0, 4}, 0xA7, nullptr, "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
      {kDisabled, {2, 0, 5, 0x20}, 0xA9, nullptr, nullptr},
      {"attr_value_pms_state_enabled", {}, -1, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
      {nullptr, {}, -1, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state ? c.state : "-") + " / asc " + std::to_string(c.answer.asc));
    scope.controller->exchanges.clear();
    answer = c.answer;
    const Core::OperationReturn result = Perform(new Operations::WriteSetPMSState(), c.state);
    if (c.status != nullptr) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    } else {
      EXPECT_FALSE(result.IsSuccess());
    }
    EXPECT_EQ(result.HasAttribute(kReason), c.reason != nullptr);
    if (c.reason != nullptr) {
      EXPECT_EQ(result.GetValueFor(kReason), c.reason);
    }
    if (c.status != nullptr && std::string(c.status) != Ret::ATTR_VALUE_STATUS_SUCCESS) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), kState);
    }
    EXPECT_EQ(scope.controller->CountOpcode(0xA7), c.opcode == 0xA7 ? 1u : 0u);
    EXPECT_EQ(scope.controller->CountOpcode(0xA9), c.opcode == 0xA9 ? 1u : 0u);
    for (const auto& e : scope.controller->exchanges) EXPECT_EQ(e.length, 0u);
  }
}

// The enabled value before the disabled one, neither current nor default.
TEST_F(ControllerDiagnosticWritesTest, MonitoringListsBothStatesAndKnowsNeither) {
  Common::shared_ptr<Core::DeviceOperation> held(new Operations::WriteSetPMSState());
  const Common::shared_ptr<Core::Capability> tree = held->pCapabilities(controller);
  std::vector<std::string> instances;
  for (auto c = tree->Begin(); c != tree->End(); ++c)
    for (auto i = (*c)->Begin(); i != (*c)->End(); ++i)
      instances.push_back((*i)->GetValueFor(kState) + ((*i)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE) ? ":d" : "") +
                          ((*i)->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE) ? ":c" : ""));
  EXPECT_EQ(instances, (std::vector<std::string>{kEnabled, kDisabled}));
}

TEST_F(ControllerDiagnosticWritesTest, CacheRecoveryIsOfferedWhereTheFirmwareAllowsIt) {
  const char kAllows[] = "ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE";
  const struct {
    const char* value;  // null: no attribute
    const char* reason;
  } cases[] = {
      {"ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE", ""},
      {"ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE", kNotApplicable},
      {nullptr, kNotApplicable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "-");
    controller->RemoveAttribute(kAllows);
    if (c.value != nullptr) controller->SetAttribute(Core::Attribute(kAllows, Core::AttributeValue(c.value)));
    EXPECT_EQ(Offered(new Operations::WriteRecoverCacheModule()), c.reason);
  }
  // A run sends 0xC3 without data.
  ASSERT_TRUE(Perform(new Operations::WriteRecoverCacheModule(), nullptr).IsSuccess());
  ASSERT_EQ(scope.controller->CountOpcode(0xC3), 1u);
  EXPECT_EQ(scope.controller->exchanges.back().length, 0u);
}

}  // namespace
