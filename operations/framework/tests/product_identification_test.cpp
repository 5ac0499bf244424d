// The canonical product ids: the table's groups, the exact whole-text
// comparison, and the expander texts decided by the firmware family of the
// controller above.

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "operations/framework/product_identification.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using FrameworkTest::AddNode;
using FrameworkTest::MakeNode;
using FrameworkTest::TestNode;

Common::shared_ptr<Core::Device> WithProduct(const Common::shared_ptr<Core::Device>& parent, const std::string& key,
                                             const std::string& product) {
  auto device = AddNode<TestNode>(parent, "ATTR_VALUE_TYPE_SEP", key);
  device->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", product));
  return device;
}

TEST(ProductIdentificationTest, KnownModelsFoldIntoTheirFamilyId) {
  auto controller = MakeNode<TestNode>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
  struct Case {
    const char* product;
    std::string id;
  };
  const Case cases[] = {
      {"CVX-EXP-12G-A   ", PRODUCT_ID_INTERNAL_EXPANDER},
      {"CVX-EXP-12G-X   ", PRODUCT_ID_EXTERNAL_EXPANDER},
      {"CORLUND 9-3     ", PRODUCT_ID_CORLUND},
      {"SELVEN BLADE S2 ", PRODUCT_ID_SELVEN},
      {"MORRAST-Q7A25   ", PRODUCT_ID_MORRAST},
      {"PARDEW 12G MOD B", PRODUCT_ID_PARDEW_LINK},
      // Both form factors give one family text.
      {PRODUCT_ID_FENNORY_LFF, "FENNORY N       "},
      {PRODUCT_ID_FENNORY_SFF, "FENNORY N       "},
      // Whole texts only: one trailing blank fewer, or another case, is
      // another product, returned as read.
      {"CORLUND 9-3    ", "CORLUND 9-3    "},
      {"corlund 9-3     ", "corlund 9-3     "},
      {"CVX-OTHER       ", "CVX-OTHER       "},
      // An expander text is not looked up in the table.
      {"IE CORLUND 9-1  ", "IE CORLUND 9-1  "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    EXPECT_EQ(GetProductID(WithProduct(controller, std::string("d").append(std::to_string(n++)), c.product)), c.id);
  }
  EXPECT_EQ(GetProductID(AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_SEP", "none")), "");
  EXPECT_EQ(GetProductID(Common::shared_ptr<Core::Device>()), "");
}

TEST(ProductIdentificationTest, ExpanderTextsFollowTheControllersFirmwareFamily) {
  auto root = MakeNode<TestNode>("ATTR_VALUE_TYPE_ROOT", "root");
  auto controller = AddNode<TestNode>(root, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_C400I"));
  auto enclosure = AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e");
  auto internal = WithProduct(enclosure, "ie", "IE 24-BAY       ");
  auto external = WithProduct(enclosure, "ee", "EE 24-BAY       ");

  EXPECT_EQ(GetProductID(internal), "IE 24-BAY       ");
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR));
  EXPECT_EQ(GetProductID(internal), PRODUCT_ID_INTERNAL_EXPANDER);
  EXPECT_EQ(GetProductID(external), PRODUCT_ID_EXTERNAL_EXPANDER);

  // The walk stops at the nearest device with a controller name: a family
  // further up does not count.
  auto inner = AddNode<TestNode>(controller, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "inner");
  inner->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_C400I"));
  EXPECT_EQ(GetProductID(WithProduct(inner, "ie2", "IE 24-BAY       ")), "IE 24-BAY       ");
  // No controller above and no family: the text as read.
  auto lone = MakeNode<TestNode>("ATTR_VALUE_TYPE_ROOT", "lone");
  auto box = AddNode<TestNode>(lone, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "box");
  EXPECT_EQ(GetProductID(WithProduct(box, "ee2", "EE 24-BAY       ")), "EE 24-BAY       ");
}

}  // namespace
