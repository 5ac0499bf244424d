// "remove drives=" (the array shrink) on a copy of two-arrays.json after
// the tool's own start-up, with a stand-in for the shrink operation that
// publishes the shrink types and the removable drives of array B and
// records every run: the drive, shrink-type and count checks, and that a
// query or a refused list runs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/encryption_stand_ins.h"
#include "cli/tests/simulated_app_fixture.h"
#include "schema/array.h"

namespace {

using qmvlk_test::Arguments;
using qmvlk_test::CapabilityHandle;
using qmvlk_test::Value;
namespace Cap = Interface::NIMBMod::Capability;

const char kShrink[] = "OPERATION_WRITE_SHRINK_ARRAY";
const char kShrinkType[] = "ATTR_NAME_SHRINK_TYPE";

// The shrink operation's tree for array B: the original layout may lose
// drives 1I:1:5 and 1I:1:6 (in steps of increment, one to two of them);
// removing parity groups offers no drive class.
class Offered : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

class ShrinkStandIn : public Core::DeviceOperation, public Schema::VisitorArray, public Core::CapabilityPublisher {
 public:
  explicit ShrinkStandIn(std::vector<qmvlk_test::Arguments>& runs) : Core::DeviceOperation(kMaskOnDemand), m_runs(runs) {}

  std::string increment = "1";

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array&) override {
    qmvlk_test::Arguments arguments;
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
      arguments.emplace_back(it->second.first, it->second.second.GetText());
    m_runs.push_back(arguments);
    return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  }
  CapabilityHandle pCapabilitiesImpl(Common::shared_ptr<Core::Device> array) override {
    CapabilityHandle types = qmvlk_test::Parameter(kShrinkType, true);
    CapabilityHandle original = Value("ATTR_VALUE_SHRINK_TYPE_ORIGINAL");
    types->AddChild(original);
    types->AddChild(Value("ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS"));
    CapabilityHandle drives(new Core::CapabilityClass(
        Core::AttributeValue("ATTR_NAME_UNIQUE_ID"), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT, increment));
    drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, "2"));
    drives->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, "1"));
    if (array && array->HasAssociation("ASSOCIATION_DATA_DRIVE")) {
      const auto data = array->GetAssociation("ASSOCIATION_DATA_DRIVE");
      for (auto it = data->Begin(); it != data->End(); ++it) {
        const std::string bay = (*it)->GetValueFor("ATTR_NAME_BAY");
        if (bay == "5" || bay == "6") drives->AddChild(Value((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID")));
      }
    }
    original->AddChild(drives);
    return qmvlk_test::Root({types});
  }
  std::string nameImpl() const override { return kShrink; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override { return Common::shared_ptr<Core::Filter>(new Offered()); }

 private:
  std::vector<qmvlk_test::Arguments>& m_runs;
};

class RemoveDrivesTest : public SimulatedAppTest {
 protected:
  RemoveDrivesTest() : SimulatedAppTest("two-arrays.json") {}

  void SetUp() override {
    m_shrink = new ShrinkStandIn(m_runs);
    m_operation = Common::shared_ptr<Core::DeviceOperation>(m_shrink);
    DeviceOperationRegistry<Schema::Array>::sm_operations.push_back(m_operation);
    SimulatedAppTest::SetUp();
  }
  void TearDown() override {
    SimulatedAppTest::TearDown();
    auto& list = DeviceOperationRegistry<Schema::Array>::sm_operations;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == m_operation.get()) {
        list.erase(it);
        break;
      }
    }
  }

  // The unique ids of the drives the stand-in was given in its one run.
  std::vector<std::string> DrivesOfTheRun() const {
    std::vector<std::string> drives;
    for (const auto& argument : m_runs.at(0))
      if (argument.first == "ATTR_NAME_UNIQUE_ID") drives.push_back(argument.second);
    return drives;
  }

  std::vector<Arguments> m_runs;
  ShrinkStandIn* m_shrink = nullptr;
  Common::shared_ptr<Core::DeviceOperation> m_operation;
};

bool Has(const std::string& output, const std::string& text) { return qmvlk_test::ShowsUnwrapped(output, text); }

TEST_F(RemoveDrivesTest, AnOfferedDriveIsHandedOnWithTheShrinkType) {
  const std::string output = RunCommand("controller slot=2 array B remove drives=1I:1:6");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_EQ(1u, m_runs.size()) << output;
  EXPECT_EQ((std::pair<std::string, std::string>{kShrinkType, "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"}), m_runs[0].at(0));
  EXPECT_EQ(1u, DrivesOfTheRun().size());
}

TEST_F(RemoveDrivesTest, AQueryListsTheRemovableDrivesAndRunsNothing) {
  const std::string output = RunCommand("controller slot=2 array B remove drives=?");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_TRUE(Has(output, "Available options are:\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6")) << output;
  EXPECT_TRUE(m_runs.empty()) << output;
}

TEST_F(RemoveDrivesTest, RefusedListsRunNothing) {
  const struct {
    const char* command;
    const char* increment;
    const char* message;
  } cases[] = {
      // 1I:1:3 is a data drive of B the operation does not offer: the
      // whole list is refused, not shrunk by the others.
      {"controller slot=2 array B remove drives=1I:1:6,1I:1:3", "1", "could not be removed because they were either invalid"},
      {"controller slot=2 array B remove drives=1I:1:6", "2",
       "To shrink this array the number of physical drives must be a multiple of 2."},
      {"controller slot=2 array B remove drives=1I:1:6", "0", "Error:"},
      {"controller slot=2 array B remove drives=1I:1:5,1I:1:6,1I:1:5", "1", "Error:"},
      {"controller slot=2 array B remove drives=1I:1:6 modifyparitygroups=yes", "1",
       "could not be removed because they were either invalid"},
      {"controller slot=2 logicaldrive 2 remove drives=1I:1:6", "1", "The specified target must be an array."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_shrink->increment = c.increment;
    CError::m_nErrorCode = 0;
    const std::string output = RunCommand(c.command);
    EXPECT_EQ(1, CError::GetErrorCode()) << output;
    EXPECT_TRUE(Has(output, c.message)) << output;
    EXPECT_TRUE(m_runs.empty()) << output;
  }
}

}  // namespace
