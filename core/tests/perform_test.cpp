#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/debug_log.h"
#include "common/output_stream.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device.h"
#include "core/module_switches.h"
#include "core/tests/test_schema.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Common::shared_ptr;
using Core::OperationReturn;
using TestSchema::Arg;
typedef shared_ptr<Core::Device> Handle;
typedef shared_ptr<Core::DeviceOperation> OperationHandle;

class CapturingStream : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    text.append(static_cast<const char*>(data), count);
  }
  std::string text;
};

// A controller with drives A and B, and the debug log captured.
class PerformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller->AddChild(driveA);
    controller->AddChild(driveB);
    Common::DebugLog::AddOutputStream(Common::DebugLog::kGeneral, log);
  }
  void TearDown() override {
    Common::DebugLog::RemoveAllOutputStreams();
    Interface::NIMBMod::m_enableProfiling = false;
  }
  std::string Log() const { return dynamic_cast<CapturingStream&>(*log).text; }

  shared_ptr<Common::OutputStream> log{new CapturingStream()};
  Handle controller{new TestSchema::Controller("1")};
  Handle driveA{new TestSchema::Drive("A")};
  Handle driveB{new TestSchema::Drive("B")};
  shared_ptr<TestSchema::WriteDriveLabel> label{
      new TestSchema::WriteDriveLabel()};
};

TEST_F(PerformTest, RunsAndStampsTheResult) {
  label->SetArgument(Arg(TestSchema::ATTR_NAME_LABEL, "alpha"));
  OperationReturn result = driveA->Perform(label);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(label->runs, 1);
  EXPECT_EQ(driveA->GetValueFor(TestSchema::ATTR_NAME_LABEL), "alpha");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_UNIQUE_ID), "TD:A");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_NAME),
            TestSchema::OPERATION_WRITE_DRIVE_LABEL);
  EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_PERFORM_TIME));
  EXPECT_FALSE(label->HasArgument(TestSchema::ATTR_NAME_LABEL));

  EXPECT_NE(
      Log().find("] Performing Operation:  OPERATION_WRITE_DRIVE_LABEL\n"),
      std::string::npos);
  EXPECT_EQ(Log().find(" = "), std::string::npos);  // a success is not dumped
}

TEST_F(PerformTest, RefusalsAndFailuresAreResultsAndAreLogged) {
  struct Case {
    const char* what;
    Handle device;
    bool deleted;
    bool withArgument;
    const char* status;
    int runs;
  } cases[] = {
      {"deleted device", driveA, true, true,
       Ret::ATTR_VALUE_STATUS_DEVICE_DELETED, 0},
      {"type not handled", controller, false, true,
       Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE, 0},
      {"operation's own failure", driveB, false, false,
       Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, 1},
  };
  for (const Case& c : cases) {
    dynamic_cast<CapturingStream&>(*log).text.clear();
    label->runs = 0;
    if (c.deleted)
      dynamic_cast<TestSchema::Drive&>(*c.device).MarkDeleted(true);
    if (c.withArgument)
      label->SetArgument(Arg(TestSchema::ATTR_NAME_LABEL, "beta"));

    OperationReturn result = c.device->Perform(label);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status) << c.what;
    EXPECT_EQ(label->runs, c.runs) << c.what;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_UNIQUE_ID),
              c.device->GetUniqueId())
        << c.what;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_NAME),
              TestSchema::OPERATION_WRITE_DRIVE_LABEL)
        << c.what;
    EXPECT_FALSE(label->HasArgument(TestSchema::ATTR_NAME_LABEL)) << c.what;
    EXPECT_FALSE(c.device->HasAttribute(TestSchema::ATTR_NAME_LABEL)) << c.what;
    // The dump: one line per attribute, in name order, then an empty line.
    const std::string dump =
        "] ATTR_NAME_OPERATION_NAME = OPERATION_WRITE_DRIVE_LABEL\n";
    EXPECT_NE(Log().find(dump), std::string::npos) << c.what << "\n" << Log();
    EXPECT_NE(
        Log().find(std::string("] ATTR_NAME_STATUS = ") + c.status + "\n"),
        std::string::npos)
        << c.what << "\n"
        << Log();
    EXPECT_NE(Log().find("] ATTR_NAME_UNIQUE_ID = " + c.device->GetUniqueId() +
                         "\n\n"),
              std::string::npos)
        << c.what << "\n"
        << Log();
    // Announced whenever the device is still in the tree.
    EXPECT_EQ(Log().find("Performing Operation") != std::string::npos,
              !c.deleted)
        << c.what;
  }
  EXPECT_EQ(label->lastLabelSeen, "");

  OperationReturn nothing = driveB->Perform(OperationHandle());
  EXPECT_FALSE(nothing.IsSuccess());
}

TEST_F(PerformTest, ProfilingTimesAndDumpsEveryResult) {
  Interface::NIMBMod::m_enableProfiling = true;
  label->SetArgument(Arg(TestSchema::ATTR_NAME_LABEL, "alpha"));
  OperationReturn result = driveA->Perform(label);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_TRUE(std::regex_match(result.GetValueFor(Ret::ATTR_NAME_PERFORM_TIME),
                               std::regex(R"(\d+\.\d{6})")))
      << result.GetValueFor(Ret::ATTR_NAME_PERFORM_TIME);
  EXPECT_NE(Log().find("] ATTR_NAME_STATUS = ATTR_VALUE_STATUS_SUCCESS\n"),
            std::string::npos);
}

// Labels a controller's drives by performing itself on each of them, then
// labels the controller with what its own argument says afterwards.
class LabelAll : public TestSchema::TestOperation,
                 public TestSchema::VisitorController,
                 public TestSchema::VisitorDrive {
 public:
  LabelAll()
      : TestOperation("OPERATION_WRITE_LABEL_ALL", KIND_WRITE, kMaskOnDemand) {}

  Core::OperationReturn visit(TestSchema::Controller& controller) override {
    for (Core::Device::ChildIterator it = controller.ChildrenBegin();
         it != controller.ChildrenEnd(); ++it) {
      (*it)->Perform(*self);
    }
    controller.SetAttribute(Core::Attribute(
        TestSchema::ATTR_NAME_LABEL, GetArgument(TestSchema::ATTR_NAME_LABEL)));
    return Core::OperationReturn();
  }
  Core::OperationReturn visit(TestSchema::Drive& drive) override {
    drive.SetAttribute(Core::Attribute(
        TestSchema::ATTR_NAME_LABEL, GetArgument(TestSchema::ATTR_NAME_LABEL)));
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

  OperationHandle* self = nullptr;  // the handle the test holds
};

TEST_F(PerformTest, ANestedRunOfTheSameOperationKeepsTheCallersArguments) {
  OperationHandle labelAll(new LabelAll());
  dynamic_cast<LabelAll&>(*labelAll).self = &labelAll;
  labelAll->SetArgument(Arg(TestSchema::ATTR_NAME_LABEL, "x"));

  EXPECT_TRUE(controller->Perform(labelAll).IsSuccess());
  EXPECT_EQ(driveA->GetValueFor(TestSchema::ATTR_NAME_LABEL), "x");
  EXPECT_EQ(driveB->GetValueFor(TestSchema::ATTR_NAME_LABEL), "x");
  EXPECT_EQ(controller->GetValueFor(TestSchema::ATTR_NAME_LABEL), "x");
  // The outermost run still clears them.
  EXPECT_FALSE(labelAll->HasArgument(TestSchema::ATTR_NAME_LABEL));
}

TEST_F(PerformTest, DispatchReachesTheTypedVisitOfEachType) {
  TestSchema::FakeHardware hw;
  hw.AddController("1").attributes["ATTR_NAME_MODEL"] = "Corvex C100";
  OperationHandle read(new TestSchema::ReadControllerInfo(hw));
  EXPECT_TRUE(controller->Perform(read).IsSuccess());
  EXPECT_EQ(controller->GetValueFor("ATTR_NAME_MODEL"), "Corvex C100");
  EXPECT_EQ(driveA->Perform(read).GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
  EXPECT_EQ(dynamic_cast<TestSchema::TestOperation&>(*read).runs, 1);
}

}  // namespace
