// The running tasks: on a copy of logical-drive-states.json with the
// application layer started as the tool starts it, and the rules one
// drive shape at a time on in-memory drives.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/active_tasks.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using VLKSAL::ActiveTask;
using namespace VLKSAL_PRIVATE;
// Null when a lookup finds nothing, so the tests assert on handles before they dereference them.
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

// "id type progress-or-dash" one task a line.
std::string TaskListing(const Common::vector<ActiveTask>& tasks) {
  // Keeps the order of the tasks, so comparing two listings also compares their order.
  std::string out;
  for (auto it = tasks.begin(); it != tasks.end(); ++it) {
    // The flag decides, not the text: a task without progress prints "-" whatever m_progress
    // holds.
    out += it->m_deviceId + " " + it->m_taskType + " " + (it->m_hasProgress ? it->m_progress : "-") + "\n";
  }
  return out;
}

// Binds the topology the tests below count on: logical drives 0, 1 and 2 are its rebuilding,
// expanding and initialising drives.
class ActiveTasksTopologyTest : public ViewsTopologyTest {
 protected:
  ActiveTasksTopologyTest() : ViewsTopologyTest("logical-drive-states.json") {}

  // Both the type and the named attribute go into the search. A drive that is not found gives a
  // null handle, which callers must check.
  static Handle Drive(const char* type, const char* name, const char* value) {
    return Find({{"ATTR_NAME_TYPE", type}, {name, value}});
  }
};

// Follows the walk from the master controller down to the three busy drives, then checks the
// message and overlay icon made from the first task. Listing tasks has to be a pure read: no
// command sent and the topology file unchanged.
TEST_F(ActiveTasksTopologyTest, MasterWalkFindsRebuildExpansionAndInitialisationWithoutCommands) {
  // Taken before the controllers are selected, so the comparison at the end covers the selection
  // as well as the listing.
  const std::string original = ReadFile(TopologyPath());
  SelectEveryController();
  // Reset only after the selection, so commands sent while selecting are not held against the task
  // listing.
  m_port->GetCounters().Reset();
  const Common::vector<ActiveTask> tasks = VLKSAL::GetActiveTasks();
  // The indexes 0 to 2 below rely on this count. On failure the listing shows which tasks were
  // found instead.
  ASSERT_EQ(3u, tasks.size()) << TaskListing(tasks);
  const Handle rebuilding = Drive("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "0");
  const Handle expanding = Drive("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1");
  const Handle initialising = Drive("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "2");
  // Id and GetValueFor work on the device behind the handle, so a missing drive must end the test
  // here.
  ASSERT_TRUE(rebuilding && expanding && initialising);
  EXPECT_EQ(Id(rebuilding), tasks[0].m_deviceId);
  EXPECT_EQ("SALTaskTypeRebuild", tasks[0].m_taskType);
  EXPECT_TRUE(tasks[0].m_hasProgress);
  // Two decimals of the drive's own percentage.
  EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE").empty(), false);
  // Counts the characters behind the point: for "41.07" that is 5 - 2 - 1 = 2.
  EXPECT_EQ(2u, tasks[0].m_progress.size() - tasks[0].m_progress.find('.') - 1) << tasks[0].m_progress;
  EXPECT_EQ(Id(expanding), tasks[1].m_deviceId);
  EXPECT_EQ("SALTaskTypeExpansion", tasks[1].m_taskType);
  EXPECT_EQ(Id(initialising), tasks[2].m_deviceId);
  EXPECT_EQ("SALTaskTypeInitialization", tasks[2].m_taskType);
  // The message is its string key followed by its arguments, parted by "|". The progress text goes
  // in exactly as the task carries it.
  EXPECT_EQ("STR_MSG_DEVICE_REBUILDING_WITH_PROGRESS|LABEL|" + Id(rebuilding) + "|" + tasks[0].m_progress,
            GetActiveTaskMessage(tasks[0]));
  EXPECT_EQ("ICON_OVERLAY_ACTIVITY_REBUILD", GetActivityOverlayIcon(tasks[0]));
  // Covers everything since the reset, including the attribute reads and the message and icon
  // texts.
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

// The entry point that takes a recurse argument works from the global selection. It gives tasks
// only when exactly one known device is selected, and looks below that device only when asked to.
TEST_F(ActiveTasksTopologyTest, SelectedDeviceEntryPoint) {
  SelectEveryController();
  const Handle controller = Manager().GetMasterDevice();
  ASSERT_TRUE(controller);
  const Handle rebuilding = Drive("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "0");
  const Handle expanding = Drive("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1");
  ASSERT_TRUE(rebuilding && expanding);
  // The selection holds ids, not devices, so both drives are registered under their ids before
  // either is selected.
  Manager().AddDevice(Id(rebuilding), rebuilding);
  Manager().AddDevice(Id(expanding), expanding);

  // The selection is global state and is written directly here, so each step clears it first and
  // does not depend on the one before.
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_selectedDeviceIds.push_back(Id(rebuilding));
  const Common::vector<ActiveTask> one = VLKSAL::GetActiveTasks(0);
  ASSERT_EQ(1u, one.size());
  // The progress is taken from the result itself, so this line checks the id, the type and that
  // there is a progress, but not its value.
  EXPECT_EQ(Id(rebuilding) + " SALTaskTypeRebuild " + one[0].m_progress + "\n", TaskListing(one));

  // The controller selected alone: without recurse nothing, with it all three.
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_selectedDeviceIds.push_back(Id(controller));
  // The controller has no task of its own, so without recursion the list is empty although three
  // drives below it are busy.
  EXPECT_EQ(0u, VLKSAL::GetActiveTasks(0).size());
  EXPECT_EQ(3u, VLKSAL::GetActiveTasks(1).size());
  // Its cache id is never descended.
  Manager().AddDevice(Id(controller) + ":CC", controller);
  // This is the same controller under a second id, and the call is the one that just gave three
  // tasks. Only the ":CC" ending of the id can account for the empty result.
  SALGlobals.m_selectedDeviceIds[0] = Id(controller) + ":CC";
  EXPECT_EQ(0u, VLKSAL::GetActiveTasks(1).size());

  // Nothing selected, two drives that would each give a task if selected alone, and an id nobody
  // registered. All are tried with recursion on, so the selection alone causes the empty list. The
  // sizes 0, 2 and 1 in the failure message tell the cases apart.
  for (const std::vector<std::string>& selection :
       std::vector<std::vector<std::string> >{{}, {Id(rebuilding), Id(expanding)}, {"no-such-device"}}) {
    SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : selection) SALGlobals.m_selectedDeviceIds.push_back(id);
    EXPECT_EQ(0u, VLKSAL::GetActiveTasks(1).size()) << selection.size();
  }
}

// ---- The rules on in-memory drives.

struct TaskCase {
  // Only names the case in failure messages.
  const char* what;
  const char* type;
  Attributes attributes;
  const char* expected;  // "type progress", "type -" without progress, "" for none
  const char* message;   // with "@" for the drive's id
};

// Builds a drive or container that is not registered anywhere; the rules under test get the handle
// directly. The unique id is also set as an attribute because the walk test reads its expected ids
// from there.
Handle Make(const std::string& type, const std::string& key, const Attributes& attributes) {
  Handle device(new SalTest::Node(type, key));
  device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:" + key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

// Runs each row through AddDeviceActiveTask and compares the task and its message. A missing
// percentage is handled by kind of task: expansion then gives no task, rebuild and initialisation
// give one without progress, and an erase reads 0.00 on a logical drive but has no progress on a
// physical one.
TEST(ActiveTaskRules, OneDriveShapeAtATime) {
  const char* const LD = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
  const char* const PD = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
  // Percentages are cut to two decimals, so 12.345 gives 12.34 and 55.555 gives 55.55. Both
  // initialisation rows with percentages carry 10 and 55.555 to show which one is picked: the
  // extended one under the rapid status, the plain one otherwise. The finished erase also has a
  // parity initialisation in progress, which must not surface as a task.
  const std::vector<TaskCase> cases = {
      {"expanding without percentage", LD, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}}, "", ""},
      {"expanding 12.5",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.5"}},
       "SALTaskTypeExpansion 12.50",
       "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|@|12.50"},
      {"rekeying is shown as expansion",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "100"}},
       "SALTaskTypeExpansion 100.00",
       "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|@|100.00"},
      {"migrating to encryption",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.345"}},
       "SALTaskTypeExpansion 12.34",
       "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|@|12.34"},
      {"recovering without percentage",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}},
       "SALTaskTypeRebuild -",
       "STR_MSG_DEVICE_REBUILDING|LABEL|@"},
      {"recovering 41.07",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
        {"ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "41.07"}},
       "SALTaskTypeRebuild 41.07",
       "STR_MSG_DEVICE_REBUILDING_WITH_PROGRESS|LABEL|@|41.07"},
      {"erase finished stops the rules",
       LD,
       {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETE"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
       "",
       ""},
      {"logical erasing without percentage reads 0.00",
       LD,
       {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
       "SALTaskTypeErasing 0.00",
       "STR_MSG_DEVICE_ERASING_WITH_PROGRESS|LABEL|@|0.00"},
      {"rapid initialisation takes the extended percentage",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "55.555"}},
       "SALTaskTypeInitialization 55.55",
       "STR_MSG_DEVICE_INITIALIZING_WITH_PROGRESS|LABEL|@|55.55"},
      {"plain initialisation takes the plain percentage",
       LD,
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "55.555"}},
       "SALTaskTypeInitialization 10.00",
       "STR_MSG_DEVICE_INITIALIZING_WITH_PROGRESS|LABEL|@|10.00"},
      {"initialisation without percentage",
       LD,
       {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
       "SALTaskTypeInitialization -",
       "STR_MSG_DEVICE_INITIALIZING|LABEL|@"},
      {"physical erasing without percentage",
       PD,
       {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
       "SALTaskTypeErasing -",
       "STR_MSG_DEVICE_ERASING|LABEL|@"},
      {"physical erasing 7",
       PD,
       {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "7"}},
       "SALTaskTypeErasing 7.00",
       "STR_MSG_DEVICE_ERASING_WITH_PROGRESS|LABEL|@|7.00"},
      {"controllers never have a task",
       "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
       {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
       "",
       ""},
      {"arrays never have a task", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}}, "", ""},
  };
  for (const TaskCase& c : cases) {
    const Handle device = Make(c.type, "d", c.attributes);
    // A new list for each case, since the rule appends to the list it is given.
    Common::vector<ActiveTask> tasks;
    AddDeviceActiveTask("given-id", device, tasks);
    std::string got;
    std::string message;
    // Without a task both texts stay empty, which is what the rows with "" expect.
    if (!tasks.empty()) {
      // One drive gives one task at most. As an ASSERT it also ends the whole test, so the rows
      // after a failing one are not run.
      ASSERT_EQ(1u, tasks.size()) << c.what;
      got = tasks[0].m_taskType + " " + (tasks[0].m_hasProgress ? tasks[0].m_progress : "-");
      message = GetActiveTaskMessage(tasks[0]);
      // The drive's own id is "TN:d", so finding "given-id" here shows that the task takes the id
      // passed by the caller.
      EXPECT_EQ("given-id", tasks[0].m_deviceId) << c.what;
    }
    EXPECT_EQ(c.expected, got) << c.what;
    std::string expectedMessage = c.message;
    const std::string::size_type at = expectedMessage.find('@');
    // Rows without a message have no "@", and replacing at npos would throw, hence the check.
    // "STR_MSG_DEVICE_ERASING|LABEL|@" becomes "STR_MSG_DEVICE_ERASING|LABEL|given-id".
    if (at != std::string::npos) expectedMessage.replace(at, 1, "given-id");
    EXPECT_EQ(expectedMessage, message) << c.what;
  }
  Common::vector<ActiveTask> none;
  // A null device is accepted and adds nothing.
  AddDeviceActiveTask("x", Handle(), none);
  EXPECT_TRUE(none.empty());
}

// The tree is c with a and l2 below it, l1 below a and p1 below l1. Depth first gives l1, p1, l2;
// a walk level by level would reach l2 first, so the two orders cannot be confused.
TEST(ActiveTaskRules, WalkIsDepthFirstUnderUniqueIds) {
  const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c", {});
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", "a", {});
  const Handle first = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l1", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}});
  const Handle disk = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p1", {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}});
  const Handle second = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l2",
                             {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.5"}});
  controller->AddChild(array);
  array->AddChild(first);
  first->AddChild(disk);
  controller->AddChild(second);
  Common::vector<ActiveTask> tasks;
  // "caller-id" stands for the controller, which has no task, so it must not appear in the result.
  // The drives below are reported under their own unique ids.
  CollectActiveTasks("caller-id", controller, tasks, true);
  std::string expected;
  for (const Handle& d : {first, disk, second}) expected += d->GetValueFor("ATTR_NAME_UNIQUE_ID") + " ";
  std::string got;
  for (const ActiveTask& t : tasks) got += t.m_deviceId + " ";
  EXPECT_EQ(expected, got);
  ASSERT_EQ(3u, tasks.size());
  // The last task is l2, the expanding drive, and its "37.5" is filled up to two decimals.
  EXPECT_EQ("37.50", tasks[2].m_progress);
  EXPECT_EQ("ICON_OVERLAY_ACTIVITY_EXPANDING", GetActivityOverlayIcon(tasks[2]));
  EXPECT_EQ("ICON_OVERLAY_ACTIVITY_ERASING", GetActivityOverlayIcon(tasks[1]));
  // The start device keeps the caller's id; a cache id is not descended.
  Common::vector<ActiveTask> own;
  // l1 has the erasing disk p1 below it, so one task instead of two proves that the walk stopped
  // at the start device although recursion was asked for.
  CollectActiveTasks("caller-id:CC", first, own, true);
  ASSERT_EQ(1u, own.size());
  EXPECT_EQ("caller-id:CC", own[0].m_deviceId);
  Common::vector<ActiveTask> shortId;
  // "CC" is shorter than the ":CC" ending and so is not a cache id. The walk goes down from the
  // array and finds l1 and p1.
  CollectActiveTasks("CC", array, shortId, true);
  EXPECT_EQ(2u, shortId.size());
}

TEST(ActiveTaskRules, UnknownTypeAndRekeyTexts) {
  ActiveTask task;
  task.m_deviceId = "d";
  // A type the tables do not know gives the neutral icon and an empty message rather than an
  // error.
  task.m_taskType = "SALTaskTypeQueued";
  EXPECT_EQ("ICON_OVERLAY_ACTIVITY_NONE", GetActivityOverlayIcon(task));
  EXPECT_EQ("", GetActiveTaskMessage(task));
  // The type is set by hand because a drive with the rekeying status is reported as an expansion,
  // as the table above shows. No progress has been set yet, so the message is the short form.
  task.m_taskType = "SALTaskTypeRekey";
  EXPECT_EQ("ICON_OVERLAY_ACTIVITY_REKEY", GetActivityOverlayIcon(task));
  EXPECT_EQ("STR_MSG_DEVICE_REKEYING|LABEL|d", GetActiveTaskMessage(task));
  // Cut, not rounded; blanks, signs and trailing text as a decimal number
  // reads them: hexadecimal, infinity and not-a-number forms read as 0.
  const std::vector<std::pair<std::string, std::string> > numbers = {
      {"99.999", "99.99"}, {"  5", "5.00"}, {"abc", "0.00"}, {"3.1x", "3.10"}, {"1e1", "10.00"},
      {".5", "0.50"},      {"2e", "2.00"},  {"0x10", "0.00"}, {"inf", "0.00"}, {"nan", "0.00"}};
  for (const auto& n : numbers) {
    // The same task is reused, so each call must replace the progress left by the one before. "2e"
    // reads as 2 because its exponent has no digits, while "1e1" is a full number and gives 10.00.
    SetActiveTaskProgress(task, n.first);
    EXPECT_EQ(n.second, task.m_progress) << n.first;
  }
  // With no decimals wanted the point goes too, and 37.56 is still cut to 37, not rounded to 38.
  TruncateDecimalText(task, "37.56", 0);
  EXPECT_EQ("37", task.m_progress);
}

}  // namespace
