// The set tables against the operation classes that exist: every class in
// the creator table answers the name it is filed under and the kind and
// pass mask of every row that names it, and the table names without a
// class are exactly the expected-missing list below.
//
// An operation class added to the creator table must leave this list: the
// test names each operation whose state differs from the list.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/device.h"
#include "core/device_operation.h"
#include "operations/registration/operation_creators.h"
#include "operations/registration/operation_set_tables.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using Operations::OperationSetRow;
using Operations::OperationSetTable;

std::vector<const OperationSetTable*> Sets() {
  return {&Operations::StorageModSet(), &Operations::DiagnosticModSet(),
          &Operations::ConfigModSet(), &Operations::FlashModSet()};
}

TEST(SetTablesTest, EveryOperationTheSetsNameHasAClass) {
  std::set<std::string> named;
  for (const OperationSetTable* set : Sets()) {
    for (const OperationSetRow& row : set->rows) named.insert(row.operationName);
  }
  for (const std::string& name : named) EXPECT_TRUE(Operations::MakeOperationCreator(name)) << name << " has no class";
  EXPECT_FALSE(Operations::MakeOperationCreator("OPERATION_NAMED_BY_NO_ROW"));
  EXPECT_FALSE(Operations::MakeOperationCreator(""));
  // Every class of the creator table serves some row.
  for (const std::string& name : Operations::CreatorTableNames()) {
    EXPECT_EQ(1u, named.count(name)) << name << " is in no set";
  }
}

TEST(SetTablesTest, ClassesAnswerTheirRowsNameKindAndMask) {
  for (const OperationSetTable* set : Sets()) {
    for (const OperationSetRow& row : set->rows) {
      Common::shared_ptr<DeviceOperationCreatorBase> creator =
          Operations::MakeOperationCreator(row.operationName);
      if (!creator) continue;
      Common::shared_ptr<Core::DeviceOperation> operation = creator->Create();
      EXPECT_EQ(row.operationName, operation->name());
      EXPECT_EQ(row.kind, operation->type()) << row.operationName;
      EXPECT_EQ(row.passMask, operation->GetPassMask()) << row.operationName;
    }
  }
}

TEST(SetTablesTest, RowsNameKnownTypesAndStepsNameRecordedPairs) {
  for (const OperationSetTable* set : Sets()) {
    std::set<std::pair<std::string, std::string> > pairs;
    for (const OperationSetRow& row : set->rows) {
      EXPECT_NE(nullptr, Operations::FindDeviceTypeOperations(row.typeName)) << row.typeName;
      EXPECT_TRUE(pairs.insert({row.typeName, row.operationName}).second)
          << row.typeName << " " << row.operationName << " recorded twice";
    }
    for (const Operations::EnableStep& step : set->steps) {
      EXPECT_EQ(1u, pairs.count({step.typeName, step.operationName}))
          << step.typeName << " " << step.operationName << " is enabled but never recorded";
    }
  }
  EXPECT_EQ(nullptr, Operations::FindDeviceTypeOperations("ATTR_VALUE_TYPE_PHY"));
}

// The lists a set's rows and steps give once every class exists: the pairs
// enabled as they are recorded, in row order, then each step's operation
// unless its type's list holds it already.
RegistrationTest::TypeLists Resulting(const OperationSetTable& set) {
  RegistrationTest::TypeLists lists;
  auto add = [&lists](const std::string& type, const std::string& name) {
    RegistrationTest::Names& list = lists[type];
    const std::string shortName = name.substr(std::string("OPERATION_").size());
    if (std::find(list.begin(), list.end(), shortName) == list.end()) list.push_back(shortName);
  };
  for (const OperationSetRow& row : set.rows) {
    if (row.enableAtRegistration) add(row.typeName, row.operationName);
  }
  for (const Operations::EnableStep& step : set.steps) add(step.typeName, step.operationName);
  return lists;
}

TEST(SetTablesTest, RowsAndStepsGiveEachTypesDocumentedList) {
  EXPECT_EQ(76u, Operations::StorageModSet().rows.size());
  EXPECT_EQ(53u, Operations::StorageModSet().steps.size());
  EXPECT_EQ(24u, Operations::DiagnosticModSet().rows.size());
  EXPECT_EQ(23u, Operations::DiagnosticModSet().steps.size());
  EXPECT_EQ(120u, Operations::ConfigModSet().rows.size());
  EXPECT_EQ(81u, Operations::ConfigModSet().steps.size());

  EXPECT_EQ(RegistrationTest::StorageModResult(), Resulting(Operations::StorageModSet()));

  // ConfigMod and DiagnosticMod enable nothing as they record, and every
  // step adds an operation.
  const RegistrationTest::TypeLists config = Resulting(Operations::ConfigModSet());
  EXPECT_EQ(RegistrationTest::StepResult(Operations::ConfigModSet()), config);
  const std::map<std::string, size_t> configCounts = {
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", 39}, {"ATTR_VALUE_TYPE_ARRAY", 19},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", 14},    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", 4},
      {"ATTR_VALUE_TYPE_SEP", 4},               {"ATTR_VALUE_TYPE_PORT", 1}};
  EXPECT_EQ(configCounts.size(), config.size());
  for (const auto& count : configCounts) EXPECT_EQ(count.second, config.at(count.first).size()) << count.first;
  EXPECT_EQ("WRITE_SET_PORT_MODE", config.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").back());

  const RegistrationTest::TypeLists diagnostic = Resulting(Operations::DiagnosticModSet());
  EXPECT_EQ(RegistrationTest::StepResult(Operations::DiagnosticModSet()), diagnostic);
  EXPECT_EQ((RegistrationTest::Names{"READ_DEVICE_DIAGNOSTIC_INFO", "READ_CONFIGURATION_DATA", "READ_DEBUG_LOG",
                                     "READ_PMS_DATA", "WRITE_SET_PMS_STATE", "WRITE_RESCAN_PHYSICAL_DEVICES",
                                     "WRITE_RECOVER_CACHE_MODULE"}),
            diagnostic.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  EXPECT_EQ(0u, diagnostic.count("ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"));
}

}  // namespace
