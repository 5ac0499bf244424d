// The topology file as several runs of the tool share it: two runs at the
// same moment each keep their change or are refused saying so, never lose
// one silently; a change the simulated controller cannot save is not in
// force afterwards and the run says why; a link names its file once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/tests/command_server.h"
#include "sim/topology_write.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::CommandWords;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

// The controller lock file beside the topology (not its marker), or empty.
std::string LockFileNextTo(const std::string& topology);

class SharedTopologyTest : public ::testing::Test {
 protected:
  void UseTopology(const std::string& name) {
    json topology = json::parse(ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    qmvlk_test::WriteFile(m_topology, topology.dump(2));
  }

  // Starts the tool on the topology (or on another name for it).
  Child Start(const std::string& line, const std::string& topology = "") const {
    return Child(QMVLKCLI_PATH, CommandWords(line),
                 {"QMVLK_SIMULATION=" + (topology.empty() ? m_topology : topology), "OZTCLI="}, "", m_dir.path());
  }

  // The saved controller in slot.
  json Controller(unsigned slot) const {
    const json saved = json::parse(ReadFile(m_topology));
    for (const json& controller : saved["controllers"])
      if (controller.value("slot", 0u) == slot) return controller;
    return json();
  }

  // Leaves what a run killed outright in the middle of a change on slot 2
  // leaves: the topology put back as it was (before) and the controller's
  // lock file beside it, whose path is returned.
  std::string LeaveTheLockOfAKilledRun(const std::string& before) {
    json faulted = json::parse(before);
    faulted["controllers"][0]["faults"] = json::array({{{"opcode", "0x63"}, {"signal", "SIGKILL"}}});
    qmvlk_test::WriteFile(m_topology, faulted.dump(2));
    Child killed = Start("ctrl slot=2 modify rebuildpriority=high");
    EXPECT_EQ(killed.Wait(), 128 + SIGKILL) << killed.output();
    qmvlk_test::WriteFile(m_topology, before);
    return LockFileNextTo(m_topology);
  }

  ScratchDir m_dir;
  std::string m_topology = m_dir.file("topology.json");
};

// A run that ended with 0 left its change in the file; one that did not
// said why.
struct Outcome {
  int status;
  std::string output;
  bool saved;
};

void ExpectKeptOrRefused(const Outcome& run, const char* what) {
  SCOPED_TRACE(what);
  if (run.status == 0) {
    EXPECT_TRUE(run.saved) << run.output;
  } else {
    EXPECT_FALSE(run.saved) << run.output;
    EXPECT_NE(run.output.find("Error: "), std::string::npos) << run.output;
  }
}

TEST_F(SharedTopologyTest, RunsOnTwoControllersAtOnceKeepBothChanges) {
  for (int pair = 0; pair < 3; ++pair) {
    SCOPED_TRACE(pair);
    UseTopology("large-8x128.json");
    Child first = Start("ctrl slot=1 modify rebuildpriority=high");
    Child second = Start("ctrl slot=2 modify expandpriority=high");
    const int firstStatus = first.Wait();
    const int secondStatus = second.Wait();
    ASSERT_EQ(firstStatus, 0) << first.output();
    ASSERT_EQ(secondStatus, 0) << second.output();
    EXPECT_EQ(Controller(1)["information"]["parameters"]["rebuildPriority"], 118);
    EXPECT_EQ(Controller(2)["information"]["parameters"]["expandPriority"], 118);
  }
}

TEST_F(SharedTopologyTest, RunsOnOneControllerAtOnceNeverLoseAChangeSilently) {
  for (int pair = 0; pair < 5; ++pair) {
    SCOPED_TRACE(pair);
    UseTopology("two-arrays.json");
    Child priority = Start("ctrl slot=2 modify rebuildpriority=high");
    Child spares = Start("ctrl slot=2 array B add spares=1I:1:7");
    const int priorityStatus = priority.Wait();
    const int sparesStatus = spares.Wait();
    const json controller = Controller(2);
    const json parameters = controller.value("information", json::object()).value("parameters", json::object());
    ExpectKeptOrRefused({priorityStatus, priority.output(), parameters.value("rebuildPriority", 0) == 118},
                        "rebuildpriority");
    ExpectKeptOrRefused({sparesStatus, spares.output(), controller["arrays"][1]["spares"] == json::array({"1I:1:7"})},
                        "add spares");
  }
}

// A save that fails (here: the file may not grow past 1 KiB) leaves the
// file as it was, the model as the file holds it for the rest of the run,
// and names the file and the reason.
TEST_F(SharedTopologyTest, AFailedSaveIsNotInForceAndSaysWhy) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  Child run("/bin/sh",
            {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", QMVLKCLI_PATH,
             "ctrl", "slot=2", "modify", "rebuildpriority=high", ";", "ctrl", "slot=2", "show", "detail"},
            {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
  // The run's status is its last command's: the show.
  EXPECT_EQ(run.Wait(), 0) << run.output();
  EXPECT_NE(run.output().find("Error: cannot write the topology file " + m_topology + ": File too large"),
            std::string::npos)
      << run.output();
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(run.output(), "Rebuild Priority: Low")) << run.output();
  EXPECT_EQ(ReadFile(m_topology), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"topology.json"});
}

// The refusal of a controller whose lock file exists: its message alone,
// closed by its blank line.
const char kLockedMessage[] = "configuration utility.\n\n";

std::string LockFileNextTo(const std::string& topology) {
  const std::filesystem::path path(topology);
  const std::string prefix = path.filename().string() + ".lock.";
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.find(".locked") == std::string::npos) return entry.path().string();
  }
  return std::string();
}

// A run killed outright (SIGKILL, no clean-up of its own) in the middle of
// a change leaves the file whole and its controller's lock file behind:
// the next change on that controller is refused; once the file is deleted
// the change goes through.
TEST_F(SharedTopologyTest, ARunKilledMidChangeLeavesTheFileWholeAndTheControllerLocked) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  json faulted = json::parse(before);
  faulted["controllers"][0]["faults"] = json::array({{{"opcode", "0x63"}, {"signal", "SIGKILL"}}});
  qmvlk_test::WriteFile(m_topology, faulted.dump(2));
  const std::string armed = ReadFile(m_topology);
  Child killed = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_EQ(killed.Wait(), 128 + SIGKILL) << killed.output();
  EXPECT_EQ(ReadFile(m_topology), armed);

  qmvlk_test::WriteFile(m_topology, before);
  Child refused = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_NE(refused.Wait(), 0) << refused.output();
  const std::string& said = refused.output();
  EXPECT_NE(said.find(kLockedMessage), std::string::npos) << said;
  EXPECT_EQ(said.find("Lock file"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(m_topology), before);

  const std::string lockFile = LockFileNextTo(m_topology);
  ASSERT_FALSE(lockFile.empty());
  std::filesystem::remove(lockFile);
  std::filesystem::remove(lockFile + ".locked");
  Child freed = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_EQ(freed.Wait(), 0) << freed.output();
  EXPECT_EQ(Controller(2)["information"]["parameters"]["rebuildPriority"], 118);
}

// "first" and "index=" lock their controller for a change as a slot does:
// while another run's lock file stands, the change is refused when its lock
// is taken and nothing is sent.
TEST_F(SharedTopologyTest, AChangeThroughFirstOrIndexIsRefusedWhileAnotherRunHoldsTheLock) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  ASSERT_FALSE(LeaveTheLockOfAKilledRun(before).empty());
  for (const char* command : {"ctrl first modify rebuildpriority=high", "ctrl index=1 modify rebuildpriority=high"}) {
    SCOPED_TRACE(command);
    Child refused = Start(command);
    EXPECT_EQ(refused.Wait(), 1) << refused.output();
    EXPECT_NE(refused.output().find("is locked by another instance of QMVLK or\n       QMVLKCLI.\n\n"),
              std::string::npos)
        << refused.output();
    EXPECT_EQ(ReadFile(m_topology), before);
  }
}

// A refusal says the same whether a running process holds the lock file
// open or the run that took it has ended.
TEST_F(SharedTopologyTest, ALockRefusalIsTheSameWhetherTheFileIsHeldOrLeft) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  const std::string lockFile = LeaveTheLockOfAKilledRun(before);
  ASSERT_FALSE(lockFile.empty());

  // A process of its own holds the file open, as the run that made it does.
  Child holder("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 600", lockFile});
  const std::string descriptor = "/proc/" + std::to_string(holder.pid()) + "/fd/3";
  std::error_code error;
  while (std::filesystem::read_symlink(descriptor, error) != lockFile && ::kill(holder.pid(), 0) == 0)
    std::this_thread::yield();
  ASSERT_EQ(std::filesystem::read_symlink(descriptor, error), lockFile);
  Child held = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_NE(held.Wait(), 0);
  ::kill(holder.pid(), SIGKILL);
  holder.Wait();
  Child left = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_NE(left.Wait(), 0);
  EXPECT_NE(held.output().find(kLockedMessage), std::string::npos) << held.output();
  EXPECT_EQ(held.output(), left.output());
  EXPECT_EQ(ReadFile(m_topology), before);
}

// Of two runs on one controller at once, the one refused finds the other's
// lock file and says its message alone (either refusal); the run that took
// the lock goes through.
TEST_F(SharedTopologyTest, RefusalsOfRunsAtOnceSayTheMessageAlone) {
  for (int pair = 0; pair < 12; ++pair) {
    SCOPED_TRACE(pair);
    UseTopology("two-arrays.json");
    Child one = Start("ctrl slot=2 modify rebuildpriority=high");
    Child other = Start("ctrl slot=2 modify rebuildpriority=high");
    const int oneStatus = one.Wait();
    const int otherStatus = other.Wait();
    EXPECT_TRUE(oneStatus == 0 || otherStatus == 0) << one.output() << other.output();
    for (const Child* run : {&one, &other}) {
      const std::string& said = run->output();
      if (said.find("is locked by another instance") == std::string::npos) continue;
      // Refused as it is selected, or as it is locked when the other run
      // took the lock in between.
      EXPECT_TRUE(said.find(kLockedMessage) != std::string::npos ||
                  said.find("is locked by another instance of QMVLK or\n       QMVLKCLI.\n\n") != std::string::npos)
          << said;
      EXPECT_EQ(said.find("Lock file"), std::string::npos) << said;
    }
    EXPECT_EQ(Controller(2)["information"]["parameters"]["rebuildPriority"], 118);
  }
}

// What a save finds beside the topology: only a temporary file a killed
// save left, by its name and by what it holds (nothing, the marker, or a
// whole topology text), is removed. The user's
// backups, whatever they are named, a file named like a temporary that
// does not hold one, a link, and the temporary of a save still running
// stay as they were.
TEST_F(SharedTopologyTest, ASaveRemovesOnlyTheTemporaryFilesOfKilledSaves) {
  UseTopology("two-arrays.json");
  const std::string before = ReadFile(m_topology);
  Child ended("/bin/true", {});
  const std::string gone = std::to_string(ended.pid());
  ended.Wait();
  const std::string running = std::to_string(::getpid());
  const std::string marker = Sim::kSaveInProgressMarker;
  const std::string half = before.substr(0, before.size() / 2);
  struct Neighbour {
    std::string name;  // beside topology.json
    std::string content;
    bool removed;
  };
  const Neighbour neighbours[] = {
      {"topology.json.2024-before", before, false},
      {"topology.json.1999-backup", before, false},
      {"topology.json." + gone + "-Ab12Cd", half, false},
      {"topology.json.qmvlk-save-" + gone + "-Ab12Cd.tmp", before, true},
      {"topology.json.qmvlk-save-" + gone + "-Ab12Cd.tmp.orig", half + marker, false},
      {"topology.json.qmvlk-save-" + gone + "-Ef56Gh.tmp", marker.substr(1) + before, false},
      {"topology.json.qmvlk-save-" + running + "-Xy34Zw.tmp", half + marker, false},
      // A whole text: killed after the marker was cut off, before the
      // rename; a live save's own stays.
      {"topology.json.qmvlk-save-" + running + "-Kl56Mn.tmp", before, false},
      {"other.json.qmvlk-save-" + gone + "-Ab12Cd.tmp", half + marker, false},
      {"topology.json.qmvlk-save-" + gone + "-Ij78Kl.tmp", half + marker, true},
      {"topology.json.qmvlk-save-" + gone + "-Mn90Op.tmp", std::string(before.size(), '\0') + marker, true},
      {"topology.json.qmvlk-save-" + gone + "-Qr12St.tmp", "", true},
  };
  for (const Neighbour& n : neighbours) qmvlk_test::WriteFile(m_dir.file(n.name), n.content);
  // A link named like a temporary, to a file that ends in the marker.
  const std::string linked = m_dir.file("kept");
  qmvlk_test::WriteFile(linked, half + marker);
  const std::string link = m_dir.file("topology.json.qmvlk-save-" + gone + "-Uv34Wx.tmp");
  std::filesystem::create_symlink("kept", link);
  // A FIFO named like a temporary is never opened or removed.
  const std::string fifo = m_dir.file("topology.json.qmvlk-save-" + gone + "-Fi12Fo.tmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  Child run = Start("ctrl slot=2 modify rebuildpriority=high");
  EXPECT_EQ(run.Wait(), 0) << run.output();
  EXPECT_EQ(Controller(2)["information"]["parameters"]["rebuildPriority"], 118);
  for (const Neighbour& n : neighbours) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(std::filesystem::exists(m_dir.file(n.name)), !n.removed);
    if (!n.removed) {
      EXPECT_EQ(ReadFile(m_dir.file(n.name)), n.content);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(linked), half + marker);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // The save's own temporary is gone, and the file holds no marker.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) files += entry.is_regular_file() && !entry.is_symlink();
  const auto removed = std::count_if(std::begin(neighbours), std::end(neighbours), [](const Neighbour& n) { return n.removed; });
  EXPECT_EQ(files, 1 + std::size(neighbours) - removed + 1);  // the topology, those kept, and "kept"
  EXPECT_EQ(ReadFile(m_topology).find("unfinished save"), std::string::npos);
}

// A link is followed for the load and the save alike: the change lands in
// the file it points to, and the link stays a link.
TEST_F(SharedTopologyTest, ARunThroughALinkSavesTheFileItPointsTo) {
  UseTopology("two-arrays.json");
  const std::string link = m_dir.file("link.json");
  std::filesystem::create_symlink("topology.json", link);
  Child run = Start("ctrl slot=2 modify rebuildpriority=high ; ctrl slot=2 show detail", link);
  EXPECT_EQ(run.Wait(), 0) << run.output();
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(run.output(), "Rebuild Priority: High")) << run.output();
  EXPECT_EQ(Controller(2)["information"]["parameters"]["rebuildPriority"], 118);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
