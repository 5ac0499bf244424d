// The pieces a controller-wide SEP flash orders and reports with: the
// sort by a numeric attribute and the list of results as one value.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/attribute_value.h"
#include "operations/flash/operation_return_list.h"
#include "operations/flash/sort_devices_by_attribute.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

using FrameworkTest::MakeNode;
using FrameworkTest::TestNode;
using Devices = Common::list<Common::shared_ptr<Core::Device> >;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Devices named by key, each with ATTR_NAME_BOX = its value (none for "").
Devices Make(const std::vector<std::pair<const char*, const char*> >& entries) {
  Devices devices;
  for (const auto& [key, box] : entries) {
    Common::shared_ptr<Core::Device> d = MakeNode<TestNode>("ATTR_VALUE_TYPE_SEP", key);
    if (*box != '\0') d->SetAttribute(Core::Attribute("ATTR_NAME_BOX", std::string(box)));
    devices.push_back(d);
  }
  return devices;
}

std::string Keys(const Devices& devices) {
  std::string keys;
  for (const auto& d : devices) keys.append(d->GetValueFor("ATTR_NAME_BOX").empty() ? "-" : d->GetValueFor("ATTR_NAME_BOX")).append(" ");
  return keys;
}

TEST(SepFlashHelpersTest, SortByAttributeTakesTheNumberNotTheText) {
  const struct {
    std::vector<std::pair<const char*, const char*> > boxes;
    std::uint32_t descending;
    const char* sorted;
  } kCases[] = {
      {{{"a", "3"}, {"b", "1"}, {"c", "2"}}, 0, "1 2 3 "},
      {{{"a", "3"}, {"b", "1"}, {"c", "2"}}, 1, "3 2 1 "},
      // Numbers, not texts: 10 after 9; no attribute sorts as 0.
      {{{"a", "10"}, {"b", "9"}, {"c", ""}}, 0, "- 9 10 "},
      // 65537 is read in 16 bits, as 1.
      {{{"a", "2"}, {"b", "65537"}}, 0, "65537 2 "},
      {{{"a", "5"}}, 0, "5 "},
  };
  for (const auto& c : kCases) {
    Devices devices = Make(c.boxes);
    Operations::SortDevicesByAttribute<unsigned short>(devices.begin(), devices.end(), {"ATTR_NAME_BOX", c.descending});
    EXPECT_EQ(Keys(devices), c.sorted);
  }
}

TEST(SepFlashHelpersTest, EqualValuesChangePlaces) {
  Devices devices = Make({{"first", "4"}, {"second", "4"}});
  Core::Device* first = devices.begin()->get();
  Operations::SortDevicesByAttribute<unsigned short>(devices.begin(), devices.end(), {"ATTR_NAME_BOX", 0});
  EXPECT_EQ(std::next(devices.begin())->get(), first);
  // Only the range given is sorted.
  Devices three = Make({{"a", "3"}, {"b", "2"}, {"c", "1"}});
  Operations::SortDevicesByAttribute<unsigned short>(three.begin(), std::next(three.begin(), 2), {"ATTR_NAME_BOX", 0});
  EXPECT_EQ(Keys(three), "2 3 1 ");
}

TEST(SepFlashHelpersTest, AListOfResultsShowsBlanksAndComparesBySuccess) {
  using Results = Common::list<Core::OperationReturn>;
  using Holder = Common::Any::Value<Results>;
  const auto make = [](std::initializer_list<const char*> statuses) {
    Results results;
    for (const char* status : statuses) results.push_back(Core::OperationReturn(status));
    return results;
  };
  const char* ok = Ret::ATTR_VALUE_STATUS_SUCCESS;
  const char* failed = Ret::ATTR_VALUE_STATUS_FAILURE;
  const char* missing = Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING;
  const Holder three(make({failed, ok, missing}));
  EXPECT_EQ(three.toString(), "  ");
  EXPECT_EQ(Holder(Results()).toString(), "");
  EXPECT_EQ(Core::AttributeValue::Of(make({failed, ok, missing})).GetText(), "  ");

  const struct {
    Results other;
    bool equal;
  } kCases[] = {
      {make({ok, failed, failed}), true},   // order and the kind of failure do not count
      {make({ok, failed}), false},          // shorter
      {make({ok, ok, ok}), false},          // no failure to match
      {make({failed, failed, failed}), false},
  };
  for (const auto& c : kCases) {
    const Holder other(c.other);
    EXPECT_EQ(three.equals(&other), c.equal);
  }
  const Common::Any::Value<std::string> text("  ");
  EXPECT_FALSE(three.equals(&text));
  std::unique_ptr<Common::Any::ValueInterface> copy(three.clone());
  EXPECT_TRUE(three.equals(copy.get()));
}

}  // namespace
