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
#include "operations/flash/sep_flash_method.h"
#include "operations/flash/write_flash_sep_firmware.h"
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
    Operations::SortDevicesByAttribute<unsigned short>(devices.begin(), devices.end(),
                                                       Operations::DeviceSortKey{"ATTR_NAME_BOX", c.descending});
    EXPECT_EQ(Keys(devices), c.sorted);
  }
}

TEST(SepFlashHelpersTest, EqualValuesChangePlaces) {
  Devices devices = Make({{"first", "4"}, {"second", "4"}});
  Core::Device* first = devices.begin()->get();
  Operations::SortDevicesByAttribute<unsigned short>(devices.begin(), devices.end(),
                                                     Operations::DeviceSortKey{"ATTR_NAME_BOX", 0});
  EXPECT_EQ(std::next(devices.begin())->get(), first);
  // Only the range given is sorted.
  Devices three = Make({{"a", "3"}, {"b", "2"}, {"c", "1"}});
  Operations::SortDevicesByAttribute<unsigned short>(three.begin(), std::next(three.begin(), 2),
                                                     Operations::DeviceSortKey{"ATTR_NAME_BOX", 0});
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

// Whether a mode E then F flash goes on to the reset after its download:
// a refused download goes on only for the products that take a refused
// image all the same, and a list of results only when every entry is such
// a refusal.
TEST(ShouldResetAfterFlash, GoesOnAfterASuccessOrARefusalTheProductAccepts) {
  const char* ok = Ret::ATTR_VALUE_STATUS_SUCCESS;
  const char* refused = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
  const char* failed = Ret::ATTR_VALUE_STATUS_FAILURE;
  const auto list = [&](std::initializer_list<const char*> statuses) {
    Common::list<Core::OperationReturn> entries;
    for (const char* status : statuses) entries.push_back(Core::OperationReturn(status));
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue::Of(entries)));
    return result;
  };
  FlashProductInfo takesRefused;
  takesRefused.m_ResetAfterFlashError = 1;
  FlashProductInfo strict;
  FlashProductInfo modeE;
  modeE.m_Mode = 0x0E;
  modeE.m_ResetAfterFlashError = 1;
  const struct {
    const char* name;
    FlashProductInfo info;
    Core::OperationReturn result;
    bool reset;
  } kCases[] = {
      {"success", strict, Core::OperationReturn(ok), true},
      {"refusal, strict product", strict, Core::OperationReturn(refused), false},
      {"refusal, product takes it", takesRefused, Core::OperationReturn(refused), true},
      {"other failure", takesRefused, Core::OperationReturn(failed), false},
      {"not mode E then F", modeE, Core::OperationReturn(ok), false},
      {"list of refusals", takesRefused, list({refused, refused}), true},
      {"list with another failure", takesRefused, list({refused, failed}), false},
      {"list, strict product", strict, list({refused}), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Operations::ShouldResetAfterFlash(c.info, c.result), c.reset);
  }
}

// The flash object follows the product's mode alone: a mode E product gets
// the mode E download with the row's chunk length, whatever that length;
// a mode outside 7, E and E then F gets none.
TEST(MakeSEPFlash, BuildsTheFlashOfTheProductsMode) {
  const struct {
    std::uint8_t mode;
    std::uint32_t chunk;
    const char* made;  // "7", "E" or "none"
  } kCases[] = {{0x0E, 256, "E"}, {0x0E, 4096, "E"}, {0x0E, 0, "E"}, {0x07, 0, "7"}, {0x05, 4096, "none"}};
  const std::uint8_t image[4] = {1, 2, 3, 4};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.chunk));
    FlashProductInfo info;
    info.m_Mode = c.mode;
    info.m_ChunkSize = c.chunk;
    const std::unique_ptr<Operations::SEPFlashThreadable> flash =
        Operations::MakeSEPFlash(info, Common::shared_ptr<Core::Device>(), "CVX EPE 3G      ", image, 4, true);
    const std::string made = dynamic_cast<Operations::ModeESEPFlashThreadable*>(flash.get()) != nullptr  ? "E"
                             : dynamic_cast<Operations::Mode7SEPFlashThreadable*>(flash.get()) != nullptr ? "7"
                             : flash                                                                  ? "other"
                                                                                                      : "none";
    EXPECT_EQ(c.made, made);
  }
}

}  // namespace
