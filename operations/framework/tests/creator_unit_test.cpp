#include "operations/framework/creator_unit.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/device_operation.h"

namespace {

using OperationList = Core::OperationRegistry::OperationList;

// An operation whose name is fixed by its tag; counts the live objects.
template <typename Tag>
class TagOperation : public Core::DeviceOperation {
 public:
  TagOperation() : Core::DeviceOperation(kMaskDefault) { ++alive; }
  ~TagOperation() override { --alive; }
  std::string nameImpl() const override { return Tag::kName; }
  unsigned int typeImpl() const override { return KIND_READ; }
  static inline int alive = 0;
};

// Another class with the same operation name as TagOperation<Tag>.
template <typename Tag>
class TwinOperation : public TagOperation<Tag> {};

// An operation whose name is given at run time.
class NamedOperation : public Core::DeviceOperation {
 public:
  explicit NamedOperation(const std::string& name)
      : Core::DeviceOperation(kMaskDefault), m_name(name) {}
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return KIND_WRITE; }

 private:
  std::string m_name;
};

class NamedCreator : public DeviceOperationCreatorBase {
 public:
  explicit NamedCreator(const std::string& name) : m_name(name) { ++alive; }
  ~NamedCreator() override { --alive; }
  Common::shared_ptr<Core::DeviceOperation> Create() override {
    return Common::shared_ptr<Core::DeviceOperation>(new NamedOperation(m_name));
  }
  static inline int alive = 0;

 private:
  std::string m_name;
};

#define OPERATION_TAG(id) \
  struct id {             \
    static constexpr const char* kName = "OPERATION_" #id; \
  }

// Device types of the tests; each test has types of its own, since the
// registration tables are process-wide.
struct ArrayType {};
struct LogicalDriveType {};
struct OrderType {};
struct TwinType {};
struct TwinFirstType {};

std::vector<std::string> Names(const OperationList& list) {
  std::vector<std::string> names;
  for (auto it = list.begin(); it != list.end(); ++it) names.push_back((*it)->name());
  return names;
}

OPERATION_TAG(FIRST_LIST_STAYS);
OPERATION_TAG(SECOND_ROW);

TEST(CreatorUnitTest, TypeKeepsTheFirstListRegisteredForItsName) {
  Operations::RegisterCreatorRow<ArrayType, TagOperation<FIRST_LIST_STAYS> >(
      "TEST_TYPE_ARRAY", true);
  Operations::RegisterCreatorRow<LogicalDriveType, TagOperation<SECOND_ROW> >(
      "TEST_TYPE_ARRAY", true);
  EXPECT_EQ((std::vector<std::string>{"OPERATION_FIRST_LIST_STAYS",
                                      "OPERATION_SECOND_ROW"}),
            Names(DeviceOperationRegistry<ArrayType>::sm_operations));
  EXPECT_TRUE(DeviceOperationRegistry<LogicalDriveType>::sm_operations.empty());
}

OPERATION_TAG(ORDER_A);
OPERATION_TAG(ORDER_B);
OPERATION_TAG(ORDER_C);

TEST(CreatorUnitTest, ListFollowsEnablingOrderAndHoldsOneObjectPerName) {
  Operations::RegisterCreatorRow<OrderType, TagOperation<ORDER_A> >("TEST_TYPE_ORDER", false);
  Operations::RegisterCreatorRow<OrderType, TagOperation<ORDER_B> >("TEST_TYPE_ORDER", false);
  Operations::RegisterCreatorRow<OrderType, TagOperation<ORDER_C> >("TEST_TYPE_ORDER", false);
  const OperationList& list = DeviceOperationRegistry<OrderType>::sm_operations;
  EXPECT_TRUE(list.empty());

  Core::EnableDeviceOperation("TEST_TYPE_ORDER", "OPERATION_ORDER_C");
  Core::EnableDeviceOperation("TEST_TYPE_ORDER", "OPERATION_ORDER_A");
  // Again, and through a text built elsewhere: still one object.
  Core::EnableDeviceOperation("TEST_TYPE_ORDER", std::string("OPERATION_") + "ORDER_C");
  Core::EnableDeviceOperation("TEST_TYPE_ORDER", "OPERATION_ORDER_B");
  EXPECT_EQ((std::vector<std::string>{"OPERATION_ORDER_C", "OPERATION_ORDER_A",
                                      "OPERATION_ORDER_B"}),
            Names(list));

  // A recorded pair registered again with enable set changes nothing.
  Operations::RegisterCreatorRow<OrderType, TagOperation<ORDER_A> >("TEST_TYPE_ORDER", true);
  EXPECT_EQ(3u, Names(list).size());
  // The throw-away objects made to learn names are all gone; the three
  // listed ones stay.
  EXPECT_EQ(1, TagOperation<ORDER_A>::alive);
  EXPECT_EQ(1, TagOperation<ORDER_C>::alive);
}

OPERATION_TAG(TWIN);

TEST(CreatorUnitTest, SecondCreatorOfAPooledName) {
  // First type: records the name with the original class, not enabled.
  Operations::RegisterCreatorRow<TwinFirstType, TagOperation<TWIN> >("TEST_TYPE_TWIN_A", false);
  // Another type, another class of the same name, enabled at once: the
  // object comes from the creator given, not from the pooled one.
  Operations::RegisterCreatorRow<TwinType, TwinOperation<TWIN> >("TEST_TYPE_TWIN_B", true);
  const OperationList& list = DeviceOperationRegistry<TwinType>::sm_operations;
  ASSERT_EQ(1u, Names(list).size());
  EXPECT_NE(nullptr, dynamic_cast<TwinOperation<TWIN>*>(list.begin()->get()));

  // Enabling through the pool uses the first creator of the name.
  Core::EnableDeviceOperation("TEST_TYPE_TWIN_A", "OPERATION_TWIN");
  const OperationList& first = DeviceOperationRegistry<TwinFirstType>::sm_operations;
  bool found = false;
  for (auto it = first.begin(); it != first.end(); ++it) {
    if ((*it)->name() != "OPERATION_TWIN") continue;
    found = true;
    EXPECT_EQ(nullptr, dynamic_cast<TwinOperation<TWIN>*>(it->get()));
  }
  EXPECT_TRUE(found);
}

TEST(CreatorUnitTest, CreatorNotPooledDiesWithTheUnitsReference) {
  static OperationList list;
  Core::RegisterDeviceType("TEST_TYPE_CREATORS", &list);
  const int before = NamedCreator::alive;
  {
    Common::shared_ptr<DeviceOperationCreatorBase> first(new NamedCreator("OPERATION_POOLED_ONCE"));
    Core::RegisterDeviceOperation("TEST_TYPE_CREATORS", first, false);
  }
  EXPECT_EQ(before + 1, NamedCreator::alive);  // kept by the pool
  {
    Common::shared_ptr<DeviceOperationCreatorBase> second(new NamedCreator("OPERATION_POOLED_ONCE"));
    Core::RegisterDeviceOperation("TEST_TYPE_CREATORS_OTHER", second, false);
  }
  EXPECT_EQ(before + 1, NamedCreator::alive);  // the second one is gone
}

TEST(CreatorUnitTest, EnablingAPairNeverRecordedDoesNothing) {
  static OperationList list;
  Core::RegisterDeviceType("TEST_TYPE_UNRECORDED", &list);
  Common::shared_ptr<DeviceOperationCreatorBase> creator(new NamedCreator("OPERATION_ELSEWHERE"));
  Core::RegisterDeviceOperation("TEST_TYPE_SOMEWHERE_ELSE", creator, false);
  Core::EnableDeviceOperation("TEST_TYPE_UNRECORDED", "OPERATION_ELSEWHERE");
  Core::EnableDeviceOperation("TEST_TYPE_NEVER_REGISTERED", "OPERATION_ELSEWHERE");
  EXPECT_TRUE(list.empty());
}

TEST(CreatorUnitTest, TablesTakeMoreTypesPairsAndLongerNamesThanEverUsed) {
  // Far beyond what the operation sets use (18 types, 240 pairs, 55
  // characters): every row must be kept, and nothing may spill.
  const int kTypes = 40;
  const int kOperationsPerType = 30;
  const std::string longTail(120, 'X');
  std::deque<OperationList> lists(kTypes);
  for (int t = 0; t < kTypes; ++t) {
    const std::string type = "TEST_TYPE_MANY_" + std::to_string(t) + "_" + longTail;
    Core::RegisterDeviceType(type, &lists[t]);
    for (int o = 0; o < kOperationsPerType; ++o) {
      const std::string name = "OPERATION_MANY_" + std::to_string(o) + "_" + longTail;
      Core::RegisterDeviceOperation(
          type, Common::shared_ptr<DeviceOperationCreatorBase>(new NamedCreator(name)),
          false);
      Core::EnableDeviceOperation(type, name);
    }
  }
  for (int t = 0; t < kTypes; ++t) {
    SCOPED_TRACE(t);
    std::vector<std::string> names = Names(lists[t]);
    ASSERT_EQ(static_cast<std::size_t>(kOperationsPerType), names.size());
    EXPECT_EQ("OPERATION_MANY_29_" + longTail, names.back());
  }
}

}  // namespace
