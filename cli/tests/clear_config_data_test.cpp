// "modify clearconfigdata" through the dispatcher on an in-memory tree
// whose controller and drive offer a stand-in clearing operation: which
// targets it takes, that it runs once on the one device named, and that a
// failed clearing is reported with a non-zero exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/targets/target.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/run_command.h"
#include "cli/words/cli_error.h"
#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Add;
using DeviceTree::Handle;
using DeviceTree::Make;

// Stands in for the clearing operation: counts its runs and answers the
// status it is given.
class StandInClearRis : public TestSchema::TestOperation, public TestSchema::VisitorController {
 public:
  // The status pointer is kept as given, not copied, so it must outlive the operation; the tests
  // pass string literals.
  explicit StandInClearRis(const char* status)
      : TestSchema::TestOperation("OPERATION_WRITE_CLEAR_RIS", KIND_WRITE, kMaskDefault), m_status(status) {}
  using Core::VisitorDevice::visit;
  // Each visit adds one to the count before answering, so a run that answers a failure is counted
  // like one that succeeds.
  Core::OperationReturn visit(TestSchema::Controller&) override {
    ++runs;
    return Core::OperationReturn(m_status);
  }

 private:
  const char* m_status;
};

// Every test gets its own two-controller tree, but the target root, the refresh switch, the lock
// prefix and the error code are globals, so what SetUp changes TearDown must put back for later
// tests in the same process.
class ClearConfigDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart: process 4321 takes its locks
    // under qmvlk_clear_ris_test_4321, in files whose names begin with "lock.".
    m_lockDir = std::filesystem::temp_directory_path() / ("qmvlk_clear_ris_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_lockDir);
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = (m_lockDir / "lock.").string();
    m_root = Handle(new TestSchema::Root());
    m_root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    // Slot "1" becomes id C1 with serial SC1, slot "2" becomes C2 with SC2, so the two controllers
    // share no identifying value.
    for (const char* slot : {"1", "2"}) {
      const std::string id = std::string("C") + slot;
      Add(m_root, Make(id, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                       {{"ATTR_NAME_SLOT", slot}, {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "S" + id},
                        {"ATTR_NAME_UNIQUE_ID", id}}));
    }
    // The first child is the controller of slot 1; the array and its logical drive hang under it,
    // and slot 2 stays empty.
    m_controller = *m_root->ChildrenBegin();
    m_array = Add(m_controller, Make("A1", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}}));
    Add(m_array, Make("LD1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}}));
    SetTargetRootForTesting(m_root);
    SetControllerRefreshForTesting(false);
    CError::m_nErrorCode = 0;
  }
  // The locks are released while the prefix still names the scratch directory, and only then is
  // that directory removed.
  void TearDown() override {
    SetTargetRootForTesting(Handle());
    SetControllerRefreshForTesting(true);
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
    std::filesystem::remove_all(m_lockDir);
    CError::m_nErrorCode = 0;
  }

  // The operation is shared between the device and the caller, so a test can read the run count
  // after the command. The cast is unchecked: the device must be a DeviceTree::Node.
  Common::shared_ptr<StandInClearRis> Offer(const Handle& device, const char* status) {
    Common::shared_ptr<StandInClearRis> operation(new StandInClearRis(status));
    static_cast<DeviceTree::Node&>(*device).ListOperation(operation);
    return operation;
  }

  static std::string Run(const std::string& command) { return qmvlk_test::RunCommandLine(command); }

  std::filesystem::path m_lockDir;
  std::string m_savedPrefix;
  Handle m_root, m_controller, m_array;
};

TEST_F(ClearConfigDataTest, ClearsTheOneDeviceNamedAndReportsAFailure) {
  const auto clearing = Offer(m_controller, "ATTR_VALUE_STATUS_SUCCESS");
  std::string output = Run("controller slot=1 modify clearconfigdata forced");
  EXPECT_EQ(0, CError::m_nErrorCode) << output;
  EXPECT_EQ(1, clearing->runs);

  // The second child is the controller of slot 2.
  const auto failing = Offer(*std::next(m_root->ChildrenBegin()), "ATTR_VALUE_STATUS_FAILURE");
  output = Run("controller slot=2 modify clearconfigdata forced");
  EXPECT_EQ(1, CError::m_nErrorCode);
  EXPECT_NE(output.find("This command did not complete properly"), std::string::npos) << output;
  // One run shows that the failure came from the operation's own answer, not from a refusal ahead
  // of it.
  EXPECT_EQ(1, failing->runs);
}

TEST_F(ClearConfigDataTest, RefusesOtherTargetsAndSeveralDevices) {
  // The controller above array A does offer the operation, so a command that fell back from the
  // array to its parent would show in the count.
  const auto clearing = Offer(m_controller, "ATTR_VALUE_STATUS_SUCCESS");
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {
      {"controller slot=1 array A modify clearconfigdata forced",
       "The specified target must be a controller or physical drive."},
      {"controller all modify clearconfigdata forced", "The specified target must be a single device."},
  };
  for (const Case& c : cases) {
    const std::string output = Run(c.command);
    EXPECT_EQ(1, CError::m_nErrorCode) << c.command;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  // The count covers both refused commands together.
  EXPECT_EQ(0, clearing->runs);
}

}  // namespace
