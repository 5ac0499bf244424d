#include "operations/framework/operation_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/attribute_source.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

namespace Names = Interface::NIMBMod::OperationReturn;

TEST(ByteToStringTest, PlainUnsignedDecimal) {
  const struct {
    std::uint8_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {36, "36"}, {255, "255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, Operations::ByteToString(c.value)) << int(c.value);
  }
}

TEST(NumberToStringTest, SixteenBitFieldsInPlainDecimal) {
  const struct {
    unsigned short value;
    const char* text;
  } cases[] = {{0, "0"}, {60, "60"}, {1440, "1440"}, {65535, "65535"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, Operations::NumberToString<unsigned short>(c.value)) << c.value;
}

TEST(PublishAttributeTest, EmptyValueIsSkippedUnlessForced) {
  Core::AttributeSource set;
  set.SetAttribute(Core::Attribute(Names::ATTR_NAME_SCSI_ASC, "older"));

  // "0" is a value, not an empty one.
  Operations::PublishAttribute(set, Core::Attribute(Names::ATTR_NAME_SCSI_ASCQ, "0"));
  EXPECT_EQ("0", set.GetValueFor(Names::ATTR_NAME_SCSI_ASCQ));

  // An empty text neither writes nor replaces.
  Operations::PublishAttribute(set, Core::Attribute(Names::ATTR_NAME_SCSI_ASC, ""));
  EXPECT_EQ("older", set.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
  Operations::PublishAttribute(set, Core::Attribute("ATTR_NAME_NEW", ""));
  EXPECT_FALSE(set.HasAttribute("ATTR_NAME_NEW"));
  // Nor does a value that holds nothing.
  Operations::PublishAttribute(
      set, Core::Attribute(Names::ATTR_NAME_SCSI_ASC, Core::AttributeValue(
                                                          static_cast<Common::Any::ValueInterface*>(nullptr))));
  EXPECT_EQ("older", set.GetValueFor(Names::ATTR_NAME_SCSI_ASC));

  // Forced, the empty value replaces the older one.
  Operations::PublishAttribute(set, Core::Attribute(Names::ATTR_NAME_SCSI_ASC, ""), true);
  EXPECT_TRUE(set.HasAttribute(Names::ATTR_NAME_SCSI_ASC));
  EXPECT_EQ("", set.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
}

// A list of fewer than two items has no text: unforced, it is not
// written; forced, it is, with its items.
TEST(PublishAttributeTest, AListNeedsTwoItemsUnlessForced) {
  typedef Common::list<Core::AttributeValue> ValueList;
  const auto listOf = [](const std::vector<const char*>& items) {
    ValueList list;
    for (const char* item : items) list.push_back(Core::AttributeValue(item));
    return Core::AttributeValue::Of(list);
  };
  const struct {
    std::vector<const char*> items;
    bool unforced;
  } cases[] = {{{}, false}, {{"a"}, false}, {{"a", "b"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.size());
    Core::AttributeSource set;
    Operations::PublishAttribute(set, Core::Attribute("ATTR_NAME_PATHS", listOf(c.items)));
    EXPECT_EQ(c.unforced, set.HasAttribute("ATTR_NAME_PATHS"));
    Operations::PublishAttribute(set, Core::Attribute("ATTR_NAME_PATHS", listOf(c.items)), true);
    ASSERT_TRUE(set.HasAttribute("ATTR_NAME_PATHS"));
    const Core::AttributeValue value = set.GetValue("ATTR_NAME_PATHS");
    const auto* held = dynamic_cast<const Common::Any::Value<ValueList>*>(value.GetHolder());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(c.items.size(), held->value().size());
  }
}

}  // namespace
