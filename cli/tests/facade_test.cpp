// The operation facade and the perform road: which targets get an
// operation, how a failed result is reported, and the device-type and
// attribute-text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/targets/perform_op.h"
#include "cli/words/cli_error.h"
#include "common/output_stream.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/operation_arguments.h"
#include "core/tests/test_schema.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using Operation = Common::shared_ptr<Core::DeviceOperation>;

const char kFailed[] =
    "\nError: This command did not complete properly. Please check your configuration \n"
    "       for possible hardware or configuration problems. Use the \"show\" command \n"
    "       on devices to show additional details about the configuration.\n\n";

// A write on a controller that fails where the controller carries
// ATTR_NAME_FAILED; it records the slots it ran on.
class FakeWrite : public TestSchema::TestOperation, public TestSchema::VisitorController {
 public:
  FakeWrite() : TestOperation("OPERATION_WRITE_FAKE", KIND_WRITE, kMaskOnDemand) {}
  Core::OperationReturn visit(TestSchema::Controller& controller) override {
    visited.push_back(controller.GetValueFor(TestSchema::ATTR_NAME_SLOT));
    if (controller.HasAttribute(TestSchema::ATTR_NAME_FAILED))
      return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;
  std::vector<std::string> visited;
};

// A command object that asks for the fake write on every controller whose
// slot is not "skip", recording each device it was asked about.
class FakeCommand : public CPerformOp {
 public:
  FakeCommand(const CLIPrinter& printer, const Common::shared_ptr<FakeWrite>& write, std::vector<std::string>* asked)
      : CPerformOp(printer), m_write(write), m_asked(asked) {}
  bool Perform(Handle device, Operation& operation) override {
    const std::string slot = device->GetValueFor(TestSchema::ATTR_NAME_SLOT);
    m_asked->push_back(slot);
    operation = m_write;
    Core::SetExplicitArgument(*m_write, "ATTR_NAME_LABEL", slot);
    // Prepared, then refused: nothing runs and nothing stays set.
    return slot != "skip";
  }

 private:
  Common::shared_ptr<FakeWrite> m_write;
  std::vector<std::string>* m_asked;
};

Handle Controller(const std::string& slot, bool failing = false) {
  Handle device(new TestSchema::Controller(slot));
  if (failing) device->SetAttribute(Core::Attribute(TestSchema::ATTR_NAME_FAILED, TestSchema::ATTR_VALUE_FAILED_TRUE));
  return device;
}

class PerformRoadTest : public ::testing::Test {
 protected:
  void SetUp() override { CError::m_nErrorCode = 0; }
  void TearDown() override { CError::m_nErrorCode = 0; }
  std::string Output() { return std::string(m_output.getData()); }

  Common::OutputStreamToBuffer m_output;
  CLIPrinter m_printer{&m_output};
  Common::shared_ptr<FakeWrite> m_write{new FakeWrite()};
  std::vector<std::string> m_asked;
};

TEST_F(PerformRoadTest, RunsOnEachTargetInOrderAndReportsEachFailureWithoutStopping) {
  const TargetSelection targets = {{Controller("1", true), false}, {Controller("skip"), true}, {Controller("3"), false}};
  FakeCommand command(m_printer, m_write, &m_asked);
  for (const TargetEntry& entry : targets) command.ExecuteOnTarget(entry);
  EXPECT_EQ(m_asked, (std::vector<std::string>{"1", "skip", "3"}));
  EXPECT_EQ(m_write->visited, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Output(), kFailed);  // once, for slot 1 only
  EXPECT_EQ(CError::m_nErrorCode, 1);
}

TEST_F(PerformRoadTest, SuccessOrNothingToRunPrintsNothingAndKeepsTheErrorCode) {
  CError::m_nErrorCode = 7;
  FakeCommand command(m_printer, m_write, &m_asked);
  command.Execute(Controller("2"));
  command.Execute(Controller("skip"));
  EXPECT_EQ(m_write->visited, (std::vector<std::string>{"2"}));
  EXPECT_FALSE(m_write->HasArgument("ATTR_NAME_LABEL"));
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(CError::m_nErrorCode, 7);
}

TEST_F(PerformRoadTest, AnAnswerOfTrueWithoutAnOperationIsReportedAsAFailure) {
  // The base's own answer: the device is asked to perform no operation,
  // answers with a failure, and the failure block and code 1 follow.
  CError::m_nErrorCode = 0;
  CPerformOp base(m_printer);
  base.Execute(Controller("4"));
  EXPECT_EQ(Output(), kFailed);
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // No device at all: nothing to run on, nothing printed.
  m_output.clear();
  CError::m_nErrorCode = 0;
  base.Execute(Handle());
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(PerformRoadTest, PerformOnTargetOnlyAsks) {
  FakeCommand command(m_printer, m_write, &m_asked);
  Operation operation;
  EXPECT_TRUE(command.PerformOnTarget({Controller("5", true), false}, operation));
  EXPECT_TRUE(operation);
  Operation none;
  EXPECT_FALSE(command.PerformOnTarget({Controller("skip"), false}, none));
  EXPECT_TRUE(m_write->visited.empty());
  EXPECT_EQ(Output(), "");
}

TEST_F(PerformRoadTest, CopiesPrintIntoTheSameOutput) {
  FakeCommand command(m_printer, m_write, &m_asked);
  FakeCommand copy = command;
  copy.Execute(Controller("6", true));
  CMFacade facade(m_printer);
  CMFacade facadeCopy(facade);
  facadeCopy = facade;
  facadeCopy.CheckOperationReturn(Core::OperationReturn(std::string()));  // no status: no success
  EXPECT_EQ(Output(), std::string(kFailed) + kFailed);
}

TEST(FacadeResultTest, OnlyASuccessStatusPassesTheCheck) {
  namespace Status = Interface::NIMBMod::OperationReturn;
  struct Case {
    const char* what;
    Core::OperationReturn result;
    bool reported;
  };
  Core::OperationReturn noStatus;
  noStatus.RemoveAttribute(Status::ATTR_NAME_STATUS);
  const std::vector<Case> cases = {
      {"success", Core::OperationReturn(), false},
      {"failure", Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE), true},
      {"missing argument", Core::OperationReturn(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING), true},
      {"success as a prefix", Core::OperationReturn(std::string(Status::ATTR_VALUE_STATUS_SUCCESS) + "X"), true},
      {"no status", noStatus, true},
  };
  for (const Case& c : cases) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CError::m_nErrorCode = 3;
    CMFacade(printer).CheckOperationReturn(c.result);
    EXPECT_EQ(std::string(output.getData()), c.reported ? kFailed : "") << c.what;
    EXPECT_EQ(CError::m_nErrorCode, c.reported ? 1 : 3) << c.what;
  }
  CError::m_nErrorCode = 0;
}

TEST(FacadeDeviceTest, TypeIsComparedWholeAndAttributeTextsAreTrimmed) {
  Common::OutputStreamToBuffer output;
  const CMFacade facade{CLIPrinter(&output)};
  Handle drive(new TestSchema::Controller("1"));
  drive->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"));
  drive->SetAttribute(Core::Attribute("ATTR_NAME_SERIAL_NUMBER", "  ZX81  "));
  EXPECT_TRUE(facade.IsDeviceOfType(drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"));
  EXPECT_FALSE(facade.IsDeviceOfType(drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  EXPECT_FALSE(facade.IsDeviceOfType(drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KNX"));
  EXPECT_FALSE(facade.IsDeviceOfType(Handle(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"));
  drive->RemoveAttribute("ATTR_NAME_TYPE");
  EXPECT_FALSE(facade.IsDeviceOfType(drive, ""));

  // A device without the delete operation is not deleted.
  CMFacade deleter{CLIPrinter(&output)};
  EXPECT_FALSE(deleter.DeleteArray(drive));
  EXPECT_FALSE(deleter.DeleteArray(Handle()));

  EXPECT_EQ(GetFormattedAttributeValue(drive, "ATTR_NAME_SERIAL_NUMBER"), "ZX81");
  // The text is the attribute's as held, only trimmed (device texts are
  // made printable when they are read).
  drive->SetAttribute(Core::Attribute("ATTR_NAME_SERIAL_NUMBER", " ZX\xE9" "81 "));
  EXPECT_EQ(GetFormattedAttributeValue(drive, "ATTR_NAME_SERIAL_NUMBER"), "ZX\xE9" "81");
  EXPECT_EQ(GetFormattedAttributeValue(drive, "ATTR_NAME_MODEL"), "");
  EXPECT_EQ(GetFormattedAttributeValue(Handle(), "ATTR_NAME_MODEL"), "");
}

}  // namespace
