#include "sysmod/controller_discovery_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/storagemod_array_controller_models.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;

TEST(ControllerDiscoveryMask, TypesAndNames) {
  using Core::SysMod::kMaskTypeDisabled;
  using Core::SysMod::kMaskTypeEnabled;
  using Core::SysMod::SetControllerDiscoveryMask;
  const std::string a = AC::ATTR_VALUE_CONTROLLER_NAME_C400I;
  const std::string b = AC::ATTR_VALUE_CONTROLLER_NAME_C800E;
  // Before any write every name is admitted.
  EXPECT_TRUE(IsControllerDiscoveryAllowed(a));
  EXPECT_TRUE(IsControllerDiscoveryAllowed("no such model"));

  SetControllerDiscoveryMask(kMaskTypeEnabled, {a, a});
  EXPECT_TRUE(IsControllerDiscoveryAllowed(a));
  EXPECT_FALSE(IsControllerDiscoveryAllowed(b));
  EXPECT_FALSE(IsControllerDiscoveryAllowed("attr_value_controller_name_c400i"));
  SetControllerDiscoveryMask(kMaskTypeEnabled, {});
  EXPECT_FALSE(IsControllerDiscoveryAllowed(a));
  SetControllerDiscoveryMask(kMaskTypeDisabled, {b});
  EXPECT_TRUE(IsControllerDiscoveryAllowed(a));
  EXPECT_FALSE(IsControllerDiscoveryAllowed(b));
  SetControllerDiscoveryMask("", {a});
  EXPECT_FALSE(IsControllerDiscoveryAllowed(a));
  SetControllerDiscoveryMask(kMaskTypeDisabled, {});
}

}  // namespace
