// The product-id lookup: variants fold into their family's id, texts are
// compared whole, and expander boards are named by the controller above.

#include <gtest/gtest.h>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/mod_root.h"
#include "operations/framework/product_id.h"
#include "schema/sep.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using DevicePtr = Common::shared_ptr<Core::Device>;

DevicePtr Device(const char* product) {
  DevicePtr device(new Schema::SEP(""));
  if (product != nullptr) device->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", product));
  return device;
}

TEST(ProductId, TableRowsAndUnknownTexts) {
  struct Case {
    const char* product;
    std::string id;
  };
  const Case cases[] = {
      {nullptr, ""},
      {"CVX HD900 SRV 2 ", Operations::PRODUCT_ID_SERVER_ENCLOSURE},
      {"CVX B1200 BLADE ", Operations::PRODUCT_ID_BLADE_ENCLOSURE},
      {"CVX E2224-P2240 ", Operations::PRODUCT_ID_DISK_ENCLOSURE},
      {"CVX M3400 12G   ", Operations::PRODUCT_ID_SAS_SWITCH},
      {"CVX X6000 SASX  ", Operations::PRODUCT_ID_INTERNAL_EXPANDER},
      {"CVX X6100 SASX  ", Operations::PRODUCT_ID_EXTERNAL_EXPANDER},
      // Both form-factor models come back as their family.
      {Operations::PRODUCT_ID_LFF_ENCLOSURE, Operations::PRODUCT_ID_FORM_FACTOR_FAMILY},
      {Operations::PRODUCT_ID_SFF_ENCLOSURE, Operations::PRODUCT_ID_FORM_FACTOR_FAMILY},
      // One trailing blank fewer is another text.
      {"CVX HD900 SRV 2", "CVX HD900 SRV 2"},
      {"cvx hd900 srv 2 ", "cvx hd900 srv 2 "},
      {"CVX Q9999       ", "CVX Q9999       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product == nullptr ? "(none)" : c.product);
    EXPECT_EQ(c.id, Operations::GetProductID(Device(c.product)));
  }
}

TEST(ProductId, ExpanderBoardsAreNamedByTheControllerAbove) {
  struct Case {
    const char* family;
    const char* product;
    std::string id;
  };
  const Case cases[] = {
      {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR, "IE BOARD 7      ", Operations::PRODUCT_ID_INTERNAL_EXPANDER},
      {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR, "EE BOARD 7      ", Operations::PRODUCT_ID_EXTERNAL_EXPANDER},
      {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, "IE BOARD 7      ", "IE BOARD 7      "},
      {nullptr, "IE BOARD 7      ", "IE BOARD 7      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family == nullptr ? "no controller" : c.family);
    DevicePtr root = (new Schema::ModRoot())->GetSelf();
    DevicePtr top = root;
    if (c.family != nullptr) {
      DevicePtr controller(new Schema::SEP(""));
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, "C400i"));
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family));
      root->AddChild(controller);
      top = controller;
    }
    DevicePtr board = Device(c.product);
    top->AddChild(board);
    EXPECT_EQ(c.id, Operations::GetProductID(board));
  }
}

}  // namespace
