#include "core/operation_return.h"

#include <gtest/gtest.h>

#include <string>

#include "common/convertible.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Core::Attribute;
using Core::OperationReturn;

int Count(const OperationReturn& r) {
  int n = 0;
  for (Core::AttributeSource::ConstIterator it = r.Begin(); it != r.End(); ++it)
    ++n;
  return n;
}

TEST(OperationReturnTest, SuccessIsExactlyTheSuccessStatus) {
  OperationReturn fresh;
  EXPECT_TRUE(fresh.IsSuccess());
  EXPECT_EQ(Count(fresh), 1);
  EXPECT_EQ(fresh.GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_SUCCESS);

  const std::string longer =
      std::string(Ret::ATTR_VALUE_STATUS_SUCCESS) + "_NOT";
  struct Case {
    std::string status;
    bool success;
  } cases[] = {
      {Ret::ATTR_VALUE_STATUS_SUCCESS, true},
      {Ret::ATTR_VALUE_STATUS_FAILURE, false},
      {Ret::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST, false},
      {longer, false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OperationReturn(c.status).IsSuccess(), c.success) << c.status;
  }

  fresh.RemoveAttribute(Ret::ATTR_NAME_STATUS);
  EXPECT_FALSE(fresh.IsSuccess());
}

TEST(OperationReturnTest, AssignmentReplacesEveryAttribute) {
  OperationReturn three(Ret::ATTR_VALUE_STATUS_FAILURE);
  three.SetAttribute(Attribute(Ret::ATTR_NAME_OPERATION_NAME, "OPERATION_X"));
  three.SetAttribute(Attribute(Ret::ATTR_NAME_UNIQUE_ID, "TC:1"));
  OperationReturn five;
  for (const char* n : {"A", "B", "C", "D"})
    five.SetAttribute(Attribute(n, "v"));
  ASSERT_EQ(Count(five), 5);

  five = three;
  EXPECT_EQ(Count(five), 3);
  EXPECT_FALSE(five.HasAttribute("A"));
  EXPECT_EQ(five.GetValueFor(Ret::ATTR_NAME_UNIQUE_ID), "TC:1");

  five = five;
  EXPECT_EQ(Count(five), 3);

  OperationReturn copy(three);
  copy.SetAttribute(
      Attribute(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_SUCCESS));
  EXPECT_FALSE(three.IsSuccess());

  // A result stands wherever a convertible value is expected; its text is "".
  const Common::Convertible& asValue = three;
  EXPECT_EQ(asValue.toString(), "");
}

TEST(OperationReturnTest, SetReturnStatusNamesTheArgument) {
  OperationReturn result;
  Operations::SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                              "ATTR_NAME_LABEL", result);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME),
            "ATTR_NAME_LABEL");

  // Empty texts are never written: the earlier values stay.
  Operations::SetReturnStatus("", "ATTR_NAME_OTHER", result);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_OTHER");
  Operations::SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_OTHER");
}

}  // namespace
