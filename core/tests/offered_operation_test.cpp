#include "core/offered_operation.h"

#include <gtest/gtest.h>

#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;
using Core::DeviceOperation;
using TestSchema::ChildById;

class DeferWrites : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldDeferWriteOperations() override { return true; }
};

// A shelf with a read, and three writes: two answering to one name (the
// first refusing) and one other; the writes are left pending, as the tool's
// own enumeration leaves them.
class OfferedOperationTest : public ReenumFixture {
 protected:
  void SetUp() override {
    ReenumFixture::SetUp();
    Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER, DeviceOperation::kMaskDefault,
             DiscoverShelves(hardware));
    read = Add<Shelf>("READ_SHELF", DeviceOperation::KIND_READ, DeviceOperation::kMaskPerformOnly);
    refusing = Add<Shelf>("ASKED", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand);
    refusing->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
    asked = Add<Shelf>("ASKED", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand);
    other = Add<Shelf>("OTHER_WRITE", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand);
    hardware.AddController("1");
    DeferWrites predicate;
    box->Reenumerate(predicate);
    shelf = ChildById(box, "SH:1");
  }

  int WriteFilterCalls() const { return refusing->filterCalls + asked->filterCalls + other->filterCalls; }

  ScriptOpPtr read, refusing, asked, other;
  Common::shared_ptr<Core::Device> shelf;
};

TEST_F(OfferedOperationTest, AnswersFromTheNamedFiltersAloneAndLeavesTheWritesPending) {
  struct Case {
    const char* name;
    const DeviceOperation* expected;
    int refusingCalls, askedCalls, otherCalls;
  };
  const Case cases[] = {
      {"READ_SHELF", read.get(), 0, 0, 0},  // listed by the enumeration: no filter asked
      {"ASKED", asked.get(), 1, 1, 0},      // the first admitted of its name
      {"OTHER_WRITE", other.get(), 0, 0, 1},
      {"NO_SUCH", nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    refusing->filterCalls = asked->filterCalls = other->filterCalls = 0;
    EXPECT_EQ(c.expected, Core::OfferedOperation(*shelf, c.name).get()) << c.name;
    EXPECT_EQ(c.refusingCalls, refusing->filterCalls) << c.name;
    EXPECT_EQ(c.askedCalls, asked->filterCalls) << c.name;
    EXPECT_EQ(c.otherCalls, other->filterCalls) << c.name;
  }
  // Nothing was registered or recorded: the first list access registers
  // every write, each filter asked once, the refusal recorded once.
  refusing->filterCalls = asked->filterCalls = other->filterCalls = 0;
  EXPECT_EQ("READ_SHELF ASKED OTHER_WRITE", Listed(shelf));
  EXPECT_EQ(3, WriteFilterCalls());
  int refusals = 0;
  for (auto it = shelf->UnavailableOperationsBegin(); it != shelf->UnavailableOperationsEnd(); ++it) ++refusals;
  EXPECT_EQ(1, refusals);
}

TEST_F(OfferedOperationTest, AnswerFollowsTheFilterEachTimeUntilTheWritesAreRegistered) {
  other->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  EXPECT_FALSE(Core::OfferedOperation(*shelf, "OTHER_WRITE"));
  other->refusal.clear();  // what the filter reads has changed: no kept answer
  EXPECT_EQ(other.get(), Core::OfferedOperation(*shelf, "OTHER_WRITE").get());

  // Once registered, the list answers and no filter runs again.
  EXPECT_TRUE(shelf->HasOperation("OTHER_WRITE"));
  const int registered = WriteFilterCalls();
  other->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  EXPECT_EQ(other.get(), Core::OfferedOperation(*shelf, "OTHER_WRITE").get());
  EXPECT_FALSE(Core::OfferedOperation(*shelf, "NO_SUCH"));
  EXPECT_EQ(registered, WriteFilterCalls());
}

TEST_F(OfferedOperationTest, AnOfferedWriteIsHandedOutWithoutArguments) {
  asked->SetArgument(TestSchema::Arg("ATTR_NAME_LEFT_OVER", "1"));
  const Common::shared_ptr<DeviceOperation> found = Core::OfferedOperation(*shelf, "ASKED");
  ASSERT_EQ(asked.get(), found.get());
  EXPECT_FALSE(found->HasArgument("ATTR_NAME_LEFT_OVER"));
}

// A filter that asks the device for its operations registers them all; the
// answer then comes from the list, as GetOperation's would.
TEST_F(OfferedOperationTest, FilterThatRegistersTheWritesLeavesTheListToAnswer) {
  class AskingFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      if (device) device->HasOperation("OTHER_WRITE");
      return Core::FilterReturn();
    }
  };
  class AskingWrite : public ScriptOp {
   public:
    AskingWrite() : ScriptOp("ASKING", KIND_WRITE, kMaskOnDemand), m_filter(new AskingFilter()) {}
    Common::shared_ptr<Core::Filter> pFilterImpl() const override { return m_filter; }

   private:
    Common::shared_ptr<Core::Filter> m_filter;
  };
  const Common::shared_ptr<DeviceOperation> asking(new AskingWrite());
  DeviceOperationRegistry<Shelf>::sm_operations.push_back(asking);
  EXPECT_EQ(asking.get(), Core::OfferedOperation(*shelf, "ASKING").get());
  EXPECT_EQ("READ_SHELF ASKED OTHER_WRITE ASKING", Listed(shelf));
}

}  // namespace
