// When one SEP may be flashed: the SEP's own product and revision, the
// adapter it hangs on, and the firmware of the controller it reaches the
// host through.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/global_capability_mask.h"
#include "core/filter.h"
#include "operations/flash/write_flash_sep_firmware.h"
#include "operations/flash/write_reset_sep.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

using FrameworkTest::AddNode;
using FrameworkTest::MakeNode;
using FrameworkTest::TestNode;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

const std::string kAvailable;
const std::string kUpgrade = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
const std::string kBelow = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
const std::string kNotFlashable = Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE;
const std::string kNotApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;

struct Controller {
  const char* name;     // ATTR_NAME_CONTROLLER_NAME
  const char* family;   // ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY
  const char* version;  // ATTR_NAME_FIRMWARE_VERSION; null: none
};

// A controller found above a device is one of the tree: it hangs below a root.
Common::shared_ptr<Core::Device> Root() { return MakeNode<TestNode>("ATTR_VALUE_TYPE_ROOT", "root"); }

std::string ReasonBelow(const Controller& c, const char* product, const char* revision) {
  auto root = Root();
  auto controller = AddNode<TestNode>(root, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_STATUS, std::string(AC::ATTR_VALUE_STATUS_OK)));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, std::string(c.name)));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, std::string(c.family)));
  if (c.version != nullptr)
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_VERSION, std::string(c.version)));
  auto sep = AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_SEP", "s");
  sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", std::string(product)));
  sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", std::string(revision)));
  return Operations::SEPFlashUnavailableReason(sep);
}

TEST(SepFlashAvailabilityTest, TheControllerFirmwareGateByModelAndFamily) {
  const char* mode7 = "CVX EP7 12G     ";
  const struct {
    Controller controller;
    const std::string& reason;
  } kCases[] = {
      {{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, "1.93"}, kUpgrade},
      {{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, "1.94"}, kAvailable},
      // The model's row asks more than its family's.
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C200I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, "1.53"}, kUpgrade},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C200I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, "1.60"}, kAvailable},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C800E, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "2.48"}, kUpgrade},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C800E, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "2.49"}, kAvailable},
      {{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, "0.02"}, kAvailable},
      {{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, nullptr}, kUpgrade},  // no version: 0
      {{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS, "9.99"}, kUpgrade},       // a family of no row
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.controller.name) + " " + c.controller.family + " " +
                 (c.controller.version ? c.controller.version : "(none)"));
    EXPECT_EQ(ReasonBelow(c.controller, mode7, "2.00"), c.reason);
  }
}

// The SEP reset holds each controller model to its own minimum: the 1.72
// model is not let through by the lower minimum of other models.
TEST(SepFlashAvailabilityTest, TheResetGateHoldsEachModelToItsOwnMinimum) {
  const struct {
    Controller controller;
    const std::string& reason;
  } kCases[] = {
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C200I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "1.60"}, kUpgrade},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C200I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "1.72"}, kAvailable},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C220I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "1.53"}, kUpgrade},
      {{AC::ATTR_VALUE_CONTROLLER_NAME_C220I, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, "1.54"}, kAvailable},
  };
  const char* reasonName = Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.controller.name) + " " + c.controller.version);
    auto root = Root();
    auto controller = AddNode<TestNode>(root, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_STATUS, std::string(AC::ATTR_VALUE_STATUS_OK)));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, std::string(c.controller.name)));
    controller->SetAttribute(
        Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, std::string(c.controller.family)));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_VERSION, std::string(c.controller.version)));
    auto sep = AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_SEP", "s");
    sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", std::string("CVX EPF 12G     ")));
    sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", std::string("2.00")));
    const Core::FilterReturn answer = Operations::WriteResetSEP().pFilterImpl()->Apply(sep);
    EXPECT_EQ(answer.IsAvailable(), c.reason.empty());
    EXPECT_EQ(answer.GetValueFor(reasonName), c.reason);
  }
}

TEST(SepFlashAvailabilityTest, TheSepsOwnReasonComesBeforeTheControllers) {
  struct Restore {
    bool kept = Mask::m_EnableAnySEPFlash;
    ~Restore() { Mask::m_EnableAnySEPFlash = kept; }
  } restore;
  const Controller old{"OTHER", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, "1.00"};
  EXPECT_EQ(ReasonBelow(old, "CVX JBOD 12     ", "1.19"), kBelow);
  Mask::m_EnableAnySEPFlash = false;
  EXPECT_EQ(ReasonBelow(old, "CVX UNLISTED    ", "1.00"), kNotFlashable);
  Mask::m_EnableAnySEPFlash = true;
  EXPECT_EQ(ReasonBelow(old, "CVX UNLISTED    ", "1.00"), kUpgrade);  // generic, then the gate
}

TEST(SepFlashAvailabilityTest, BehindAHostBusAdapterOnlyACsmiOneApplies) {
  for (const char* adapterType : {HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, "ATTR_VALUE_ADAPTER_TYPE_OTHER"}) {
    SCOPED_TRACE(adapterType);
    auto root = Root();
    auto adapter = AddNode<TestNode>(root, HBA::ATTR_VALUE_TYPE_HBA, "h");
    adapter->SetAttribute(Core::Attribute(HBA::ATTR_NAME_ADAPTER_TYPE, std::string(adapterType)));
    auto sep = AddNode<TestNode>(adapter, "ATTR_VALUE_TYPE_SEP", "s");
    sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", std::string("CVX EP7 12G     ")));
    sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", std::string("2.00")));
    // No array controller's firmware is asked behind an adapter.
    EXPECT_EQ(Operations::SEPFlashUnavailableReason(sep),
              std::string(adapterType) == HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA ? kAvailable : kNotApplicable);
  }
  // Neither a SEP nor a controller or adapter the SEPs of which it flashes.
  EXPECT_EQ(Operations::SEPFlashUnavailableReason(MakeNode<TestNode>("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d")),
            kNotApplicable);
}

// A controller flashes the SEPs below it: offered while one of them may be
// flashed, and then only with firmware the gate passes.
TEST(SepFlashAvailabilityTest, AControllerIsOfferedTheFlashOfTheSepsBelowIt) {
  const auto controllerWith = [](const char* version, std::initializer_list<const char*> revisions) {
    auto root = Root();
    auto controller = AddNode<TestNode>(root, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_STATUS, std::string(AC::ATTR_VALUE_STATUS_OK)));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, std::string("OTHER")));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                             std::string(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS)));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_VERSION, std::string(version)));
    int k = 0;
    for (const char* revision : revisions) {
      auto sep = AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_SEP", "s" + std::to_string(k++));
      sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", std::string("CVX JBOD 12     ")));
      sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", std::string(revision)));
    }
    return Operations::SEPFlashUnavailableReason(controller);
  };
  EXPECT_EQ(controllerWith("1.94", {"1.19", "1.20"}), kAvailable);  // one of them may be flashed
  EXPECT_EQ(controllerWith("1.94", {"1.19"}), kBelow);
  EXPECT_EQ(controllerWith("1.94", {}), kBelow);  // no SEP at all
  EXPECT_EQ(controllerWith("1.93", {"1.20"}), kUpgrade);
}

}  // namespace
